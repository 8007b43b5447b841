# Read by ctest, not by cmake: registers a test program's tests one test
# suite at a time ("Suite.*"), each suite in a process of its own.
#
# A unit test takes milliseconds, but a sanitized process takes about half a
# second of processor time to start and, checking for leaks, to end, and a
# GUI test program one and a half, opening the display and the toolkit: run
# one test a process, the programs spent most of a two-core run starting.
# A suite shares its process (a failure still names the test that failed in
# the output), and the suites still run in parallel.
#
# Set before including: kv_program (the built program), kv_directory (where
# it runs), kv_label, kv_test_milliseconds (what one of its tests costs; a
# suite costs the sum, in seconds). The suites are listed again only when
# the program is newer than the list.

if(NOT EXISTS "${kv_program}")
  get_filename_component(kv_name "${kv_program}" NAME)
  add_test("${kv_name}_NOT_BUILT" "${kv_name}_NOT_BUILT")
  return()
endif()

set(kv_suites_file "${kv_program}.suites")
if(NOT EXISTS "${kv_suites_file}" OR "${kv_program}" IS_NEWER_THAN "${kv_suites_file}")
  execute_process(COMMAND "${kv_program}" --gtest_list_tests
                  WORKING_DIRECTORY "${kv_directory}"
                  OUTPUT_VARIABLE kv_listing
                  RESULT_VARIABLE kv_result
                  TIMEOUT 60)
  if(NOT kv_result EQUAL 0)
    message(FATAL_ERROR "${kv_program} could not list its tests (${kv_result}):\n${kv_listing}")
  endif()
  # A suite's line ends in a dot (typed suites add a comment); the test
  # lines below it are indented. The count becomes the suite's cost.
  set(kv_entries)
  set(kv_suite)
  string(REPLACE "\n" ";" kv_lines "${kv_listing}")
  foreach(kv_line IN LISTS kv_lines)
    if(kv_line MATCHES "^([^ #]+)\\.")
      if(kv_suite)
        list(APPEND kv_entries "${kv_suite}=${kv_count}")
      endif()
      set(kv_suite "${CMAKE_MATCH_1}")
      set(kv_count 0)
    elseif(kv_line MATCHES "^  [^ ]" AND kv_suite)
      math(EXPR kv_count "${kv_count} + 1")
    endif()
  endforeach()
  if(kv_suite)
    list(APPEND kv_entries "${kv_suite}=${kv_count}")
  endif()
  file(WRITE "${kv_suites_file}" "${kv_entries}")
endif()

file(READ "${kv_suites_file}" kv_entries)
foreach(kv_entry IN LISTS kv_entries)
  string(REPLACE "=" ";" kv_pair "${kv_entry}")
  list(GET kv_pair 0 kv_suite)
  list(GET kv_pair 1 kv_count)
  math(EXPR kv_cost "(${kv_count} * ${kv_test_milliseconds} + 999) / 1000")
  # A GUI or device test may take up to five minutes, as it did in a
  # process of its own; a unit suite's tests take milliseconds.
  set(kv_timeout 300)
  if(NOT kv_label STREQUAL "unit")
    math(EXPR kv_timeout "${kv_count} * 300")
  endif()
  # A suite keeps its core busy: two of ctest's slots, which are half
  # cores (KvTargets.cmake).
  add_test("${kv_suite}.*" "${kv_program}" "--gtest_filter=${kv_suite}.*")
  set_tests_properties("${kv_suite}.*" PROPERTIES
                       WORKING_DIRECTORY "${kv_directory}"
                       LABELS "${kv_label}" COST "${kv_cost}" TIMEOUT "${kv_timeout}"
                       PROCESSORS 2)
endforeach()

# Read by ctest, not by cmake: in every folder with tests, once the folder's
# test programs have listed their tests (kv_tests). ctest starts the tests of
# the highest COST first; by count a test or a suite costs what its kind
# usually takes, and started among the last the slowest would run on alone
# for a minute or more after the rest have finished. So the tests that fly
# the built program, and the slowest suites, cost the seconds one took
# (two-core runs, rounded up): they start first, and the short tests fill
# the cores beside them.
#
# A test not named keeps its cost by count; a name no longer there is passed
# over. A new test or suite that takes more than 20 s belongs here.

set(kv_slow_tests
    ProgramFlight.MagneticValuesEqualTrueOnesAtEveryStart 110
    ProgramAutodetect.ThePreviousTurnpointPromptLeadsOverSouthgateHomeAndTheLogIsDenseInItsZones 86
    ProgramCrossCountry.AFlightFromTakeOffToLandingShowsWhatTheFlightFileSays 84
    ProgramMapPicture.TheAircraftTheWaypointsAndTheZonesAgreeInEveryDisplayMode 73
    ProgramCircling.EveryFrameOfTheThermalViewShowsTheGliderWhereItsFixLies 63
    MenuWalk.EveryCommandsWindowFitsTheCockpitScreen 55
    ProgramGpsState.FixesStoppingWithThePortOpenShowTheNoFixMarkUntilFixesComeAgain 46
    ProgramFlight.ArrivalDestinationSpeedToFlySymbolsAndFileDialogAsFlown 44
    ProgramMapPicture.WithoutZoomNearTheWaypointTheMapKeepsItsScaleAtTaskPoints 43
    ProgramMapPicture.TheGotoLineRunsFromTheAircraftToTheDestinationOnTheScreen 43
    DemoLauncher.FliesTheWholeFlightWithoutTouchingTheUsersOwnFiles 43
    ProgramPacing.FixesTenTimesASecondAreDrawnTwiceASecondEndingWithTheLast 41
    ProgramFlight.HoldingTheReplayButtonPausesTheReplay 32
    ProgramAutodetect.AWaypointChosenOnTheWayIsInsertedIntoTheTaskThroughTheMenu 32
    ProgramFlight.TaskActivationNamesTheStart 31
    CockpitScreenTest.* 11
    MapViewFlightTest.* 15
    ProgramFlight.MarkPositionDrawsTheMarkAtOnce 28
    ProgramFlight.APipeToReplayAndSettingsThatStopSavingAreNamedOnce 28
    ProgramAutodetect.OverSouthgateOutOfReachTheMacCreadyIsZeroAndPassingItSoundsTheArrival 28
    ConverterWindowsUnderAWindowManager.* 17
    LongConversionTest.* 32
    DemoFeeder.* 21
    TandrelDialogTest.* 10
    OptionsSheetTest.* 15
    ReachableOutlineTest.* 17
    OlcSearch.* 16
    GpsdTest.* 13)

list(LENGTH kv_slow_tests kv_count)
math(EXPR kv_last "${kv_count} - 1")
foreach(kv_index RANGE 0 ${kv_last} 2)
  math(EXPR kv_next "${kv_index} + 1")
  list(GET kv_slow_tests ${kv_index} kv_test)
  list(GET kv_slow_tests ${kv_next} kv_seconds)
  set_tests_properties("${kv_test}" PROPERTIES COST ${kv_seconds})
endforeach()

#pragma once
// Cutting blanks from the ends of a text. Formats differ in what counts as
// blank (spaces and tabs in a typed field, line ends too in a file's field,
// the six C-locale white-space characters in a header), so every caller
// names its own blank characters. The result views the caller's text; an
// all-blank text gives an empty view. Pure; any thread.

#include <string_view>

namespace platform {

// The six characters std::isspace gives in the C locale.
inline constexpr std::string_view kCBlanks = " \t\n\v\f\r";
inline constexpr std::wstring_view kWideCBlanks = L" \t\n\v\f\r";

namespace trim_detail {

template <class Char>
constexpr std::basic_string_view<Char> Left(std::basic_string_view<Char> text,
                                            std::basic_string_view<Char> blanks) {
    const auto first = text.find_first_not_of(blanks);
    return first == std::basic_string_view<Char>::npos ? std::basic_string_view<Char>{}
                                                       : text.substr(first);
}

template <class Char>
constexpr std::basic_string_view<Char> Right(std::basic_string_view<Char> text,
                                             std::basic_string_view<Char> blanks) {
    const auto last = text.find_last_not_of(blanks);
    return last == std::basic_string_view<Char>::npos ? std::basic_string_view<Char>{}
                                                      : text.substr(0, last + 1);
}

}  // namespace trim_detail

// The text without the blanks at its start.
constexpr std::string_view TrimLeft(std::string_view text, std::string_view blanks) {
    return trim_detail::Left(text, blanks);
}
constexpr std::wstring_view TrimLeft(std::wstring_view text, std::wstring_view blanks) {
    return trim_detail::Left(text, blanks);
}

// The text without the blanks at its end.
constexpr std::string_view TrimRight(std::string_view text, std::string_view blanks) {
    return trim_detail::Right(text, blanks);
}
constexpr std::wstring_view TrimRight(std::wstring_view text, std::wstring_view blanks) {
    return trim_detail::Right(text, blanks);
}

// The text without the blanks at either end.
constexpr std::string_view Trim(std::string_view text, std::string_view blanks) {
    return TrimRight(TrimLeft(text, blanks), blanks);
}
constexpr std::wstring_view Trim(std::wstring_view text, std::wstring_view blanks) {
    return TrimRight(TrimLeft(text, blanks), blanks);
}

}  // namespace platform

/*
 * Checks that ToUtf8 and FromUtf8 turn valid text into each other exactly, embedded zeros
 * included, that malformed input on either side becomes U+FFFD, and that the results are the same
 * under the "C" locale.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using platform::FromUtf8;
using platform::ToUtf8;

TEST(Utf, ValidTextConvertsExactlyBothWays) {
    // The text holds the last code point of every UTF-8 length and the first of lengths two and
    // three, so each byte count is tried at both ends.
    const std::wstring wide = L"a\u00E9\u20AC\U0001F600\u007F\u0080\u07FF\u0800\uFFFF\U0010FFFF";
    const std::string utf8 =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"
        "\xF4\x8F\xBF\xBF";
    EXPECT_EQ(ToUtf8(wide), utf8);
    // Written over a longer text held before.
    std::string out = "longer text than the next";
    ToUtf8(L"\u00E9t\u00E9", out);
    EXPECT_EQ(out, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(FromUtf8(utf8), wide);
    // The three-argument constructors keep the embedded zero, which a plain character pointer
    // would end at.
    EXPECT_EQ(FromUtf8(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(Utf, InvalidInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // As the cases show, each byte of a rejected sequence gives its own U+FFFD, and a byte that
    // breaks a sequence ("(" after \xC3) is read again as text of its own.
    const Case cases[] = {
        {"\xFF", L"\uFFFD"},
        {"\x80x", L"\uFFFDx"},                              // lone continuation byte
        {"\xC3", L"\uFFFD"},                                // cut short
        {"\xE2\x82", L"\uFFFD\uFFFD"},                      // each byte of a cut sequence
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xC3(", L"\uFFFD("},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.utf8.size();
    // A lone surrogate, a value above U+10FFFF and an all-bits-set wchar_t each become the three
    // bytes of U+FFFD.
    EXPECT_EQ(ToUtf8(std::wstring{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                                  static_cast<wchar_t>(-1)}),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf, DoesNotDependOnTheLocale) {
    // The name is copied because the next setlocale call may overwrite the string it returned. The
    // locale is put back at the end, so later tests see it unchanged.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(FromUtf8("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(ToUtf8(L"\u00E9"), "\xC3\xA9");
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace

/*
 * Converts between UTF-8 and UTF-32 wide strings. Encoding writes each character as one to four
 * bytes and turns surrogates and values above U+10FFFF into U+FFFD. Decoding walks the bytes with
 * DecodeOne, which matches the lead byte against the multi-byte forms and checks the continuation
 * bytes, the shortest form and the range. Where no valid sequence starts, FromUtf8 emits U+FFFD
 * and moves on by one byte.
 */
#include "platform/utf.h"

#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 here");

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Example: U+00E9 is below 0x800, so it takes two bytes, 0xC0|(0xE9>>6) = 0xC3 and
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) c = kReplacement;
    const auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

struct Decoded {
    char32_t value;
    std::size_t length;  // 0: no valid sequence starts here
};

// Lead byte patterns of the multi-byte forms.
struct Form {
    unsigned char mask;
    unsigned char bits;
    std::size_t length;
    char32_t minimum;  // smaller values have a shorter form
};
// The mask covers the marker bits of the lead byte, and bits is what they must be. The minimum
// refuses overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The sequence starting at text[0], checked for length, continuation bytes,
// shortest form and range.
Decoded DecodeOne(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    for (const Form& form : kForms) {
        if ((lead & form.mask) != form.bits) continue;
        // A sequence cut short by the end of the text fails here instead of reading past it.
        if (text.size() < form.length) return {0, 0};
        char32_t value = lead & static_cast<unsigned char>(~form.mask);
        for (std::size_t i = 1; i < form.length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return {0, 0};
            value = (value << 6) | (byte(i) & 0x3F);
        }
        // This also refuses encoded surrogates: ED A0 80 decodes to 0xD800.
        if (value < form.minimum || !IsScalarValue(value)) return {0, 0};
        return {value, form.length};
    }
    // A stray continuation byte, or a lead byte of 0xF8 or above, matches no form.
    return {0, 0};
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    ToUtf8(text, out);
    return out;
}

void ToUtf8(std::wstring_view text, std::string& out) {
    out.clear();
    // Exact for ASCII; the string grows only when wider characters appear.
    out.reserve(text.size());
    for (const wchar_t c : text) {
        // Plain ASCII, the whole of most labels, a byte each.
        if (static_cast<char32_t>(c) < 0x80)
            out += static_cast<char>(c);
        else
            AppendUtf8(out, static_cast<char32_t>(c));
    }
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded d = DecodeOne(text);
        out += static_cast<wchar_t>(d.length == 0 ? kReplacement : d.value);
        // Only one byte is skipped, so the next byte is tried as a fresh start. A cut-off E2 82 at
        // the end of the text gives two U+FFFD: E2 is too short for its form, and 82 matches no
        // form.
        text.remove_prefix(d.length == 0 ? 1 : d.length);
    }
    return out;
}

}  // namespace platform

/*
 * Builds IGC header texts from plain inputs: a three-character logger id from the owner's bytes,
 * the header dialog's kind lines, the security phrase check and the observer's security line. Only
 * MakeLoggerIdFromOwner reads the settings store; the rest depend only on their arguments.
 */
#include "recorder/igc_header.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/igc_text.h"
#include "platform/settings_store.h"
#include "platform/trim.h"

namespace recorder {
namespace {

constexpr std::size_t kMaxOwnerBytes = 8190;
constexpr std::size_t kPhraseLength = 25;
constexpr std::size_t kMinPhraseLength = 8;

wchar_t IdCharacter(int d) {
    return static_cast<wchar_t>(d < 10 ? L'0' + d : L'A' + d - 10);
}

// The remainder of r / 256 with the sign of r, and the character it gives.
int Reduced(int r) {
    return r % 256;
}
wchar_t PhraseCharacter(int r) {
    // Division truncates toward zero: r = 95 gives '@' + 9 = 'I', and r = -15 gives '@' - 1 = '?'.
    return static_cast<wchar_t>(L'@' + r / 10);
}

}  // namespace

std::wstring LoggerIdFromOwnerBytes(std::span<const std::uint8_t> owner) {
    std::vector<std::uint8_t> bytes;
    // Zero bytes are dropped, and only the first 8190 bytes are considered.
    for (const std::uint8_t b : owner.first(std::min(owner.size(), kMaxOwnerBytes))) {
        if (b != 0) bytes.push_back(b);
    }
    // Three equal parts; up to two trailing bytes fall outside them. Fewer than three nonzero
    // bytes give "000".
    const std::size_t part = bytes.size() / 3;
    if (part == 0) return L"000";
    std::wstring id;
    for (std::size_t j = 0; j < 3; ++j) {
        unsigned x = 0;
        for (std::size_t i = j * part; i < j * part + part; ++i)
            x ^= bytes[i];
        const double scaled = x / 5.7;
        int d = static_cast<int>(std::floor(scaled));
        // x is at most 255, so scaled stays below 44.74, and values of 36 or more are folded back.
        // x = 255 gives floor(8.74 * 4) = 34, which is 'Y', so d stays within 0..35.
        if (d >= 36) d = static_cast<int>(std::floor((scaled - 36.0) * 4.0));
        id += IdCharacter(d);
    }
    return id;
}

std::wstring MakeLoggerIdFromOwner(const platform::SettingsStore& store) {
    const std::optional<std::vector<std::uint8_t>> owner =
        store.GetBinary("ControlPanel\\Owner", "Owner");
    if (!owner) return L"000";
    return LoggerIdFromOwnerBytes(*owner);
}

std::wstring KindHeaderLine(HeaderKind kind, std::wstring_view value,
                            std::optional<std::wstring_view> longName) {
    if (value.empty()) return {};
    if (kind == HeaderKind::kGps) return L"HFGPS: " + std::wstring(value) + L"\r\n";
    const std::string_view code = kHeaderKindCodes[static_cast<std::size_t>(kind)];
    std::wstring line = L"HF" + std::wstring(code.begin(), code.end());
    line += longName ? std::wstring(*longName) : std::wstring(L"UNKNOWN");
    return line + L": " + std::wstring(value) + L"\r\n";
}

PhraseCheck CheckSecurityPhrase(std::wstring_view phrase, std::wstring_view confirmation) {
    if (phrase != confirmation) return PhraseCheck::kMismatch;
    // Trailing blanks do not count, so an all-blank phrase is nonempty with length 0 and is
    // refused as too short.
    const std::size_t length = platform::TrimRight(phrase, L" ").size();
    if (!phrase.empty() && length < kMinPhraseLength) return PhraseCheck::kTooShort;
    return PhraseCheck::kAccepted;
}

std::wstring SecurityLine(std::wstring_view phrase, int milliseconds) {
    const int m = std::clamp(milliseconds, 0, 999);
    // m = 999 gives c1 = '@' + 24 = 'X' and c2 = 'A' + 20 = 'U'; m = 0 gives '@' and 'A'.
    const int c1 = '@' + m / 40;
    const int c2 = 'A' + 2 * (m / 99);
    std::wstring p;
    for (const wchar_t c : phrase) {
        // Fullwidth forms U+FF01..U+FF5E map to ASCII 0x21..0x7E, and blanks become c2.
        const wchar_t folded = c >= 0xFF01 && c <= 0xFF5E ? static_cast<wchar_t>(c - 0xFEE0) : c;
        p += folded == L' ' ? static_cast<wchar_t>(c2) : folded;
    }
    if (p.empty()) return {};
    const std::size_t length = p.size();
    // A shorter phrase is repeated from its start up to 25 characters; in a longer one, only the
    // first 25 characters are read below.
    for (std::size_t i = length; i < kPhraseLength; ++i)
        p += p[i - length];
    std::wstring line = L"HFSECOOSECURITYPHRASE: 16";
    line += static_cast<wchar_t>(c1);
    line += static_cast<wchar_t>(c2);
    const auto at = [&p](std::size_t i) { return static_cast<int>(p[i]); };
    // The first character uses the two marks and three phrase characters. Each of the next 22 uses
    // the previous value and four consecutive characters, so at(24) is the last one read.
    int r = Reduced(c1 + c2 + at(0) + at(1) + at(2) - 160);
    line += PhraseCharacter(r);
    // The low byte makes a negative remainder positive: -5 & 0xFF is 251.
    int previous = r & 0xFF;
    for (std::size_t i = 0; i < 22; ++i) {
        r = Reduced(previous + at(i) + at(i + 1) + at(i + 2) + at(i + 3) - 160);
        line += PhraseCharacter(r);
        previous = r & 0xFF;
    }
    return line + L"\r\n";
}

}  // namespace recorder

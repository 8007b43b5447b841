#pragma once
// The G records of an IGC file checked as a reader that knows the digest
// rule checks them, written apart from the recorder's own digest code so
// that a fault there cannot hide itself. A file may hold several logs one
// after another (flights added to an existing file): each runs from its A
// record to its two G records and is checked on its own, over its own lines
// only. Pure; any thread.
//
// The rule: a 64-byte table seeded from s (0..249) as t[i] = s + i(i + 1);
// every line of the log up to the first G record folds into the next slot
// in turn, except "L" lines other than the program's own "LXKV" and the
// "HO" and "HP" header lines: for each byte b before the CR, x ^= k + 2b -
// 64, then t[k] ^= x. The first G line is "G17" and 65 characters, the
// second "G", the seed in two characters and 65 more, both made of sums of
// three neighbouring table bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One log of the file.
struct IgcLogCheck {
    std::size_t firstLine = 0;  // 0-based number of its A record in the file
    std::size_t fixes = 0;      // its B records
    bool verified = false;      // its two G records are those its lines give
    std::string why;            // what failed, when not verified
};

namespace igc_digest_check {

inline std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        line = line.substr(0, line.find('\r'));
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

inline bool Signed(std::string_view line) {
    if (line.starts_with("HO") || line.starts_with("HP")) return false;
    return !line.starts_with('L') || line.starts_with("LXKV");
}

// The two G lines the rule gives for `lines` with seed `seed`.
inline std::array<std::string, 2> Expected(const std::vector<std::string>& lines, unsigned seed) {
    std::array<unsigned, 64> t{};
    for (unsigned i = 0; i < 64; ++i)
        t[i] = (seed + i * (i + 1)) & 0xFFU;
    unsigned k = 0;
    for (const std::string& line : lines) {
        if (!Signed(line)) continue;
        unsigned x = 0;
        for (const char c : line)
            x ^= (k + 2U * static_cast<unsigned char>(c) - 64U) & 0xFFU;
        t[k] ^= x;
        k = (k + 1) % 64;
    }
    std::string a = "G17";
    std::string b = {'G', static_cast<char>(64 + (seed >> 4)), static_cast<char>(65 + (seed & 15))};
    unsigned v = seed + t[0] + t[1] + t[2];
    a += static_cast<char>(58 + v / 32);
    b += static_cast<char>(58 + v % 32);
    for (unsigned i = 0; i < 64; ++i) {
        v = i < 4 ? t[i] + t[i + 1] + t[i + 2] : t[i] + t[i - 1] + t[i - 2];
        a += static_cast<char>(64 + v / 32);
        b += static_cast<char>(58 + v % 32);
    }
    return {a, b};
}

inline IgcLogCheck CheckLog(const std::vector<std::string>& log, std::size_t firstLine) {
    IgcLogCheck check;
    check.firstLine = firstLine;
    std::size_t g = 0;
    while (g < log.size() && !log[g].starts_with('G'))
        check.fixes += log[g++].starts_with('B') ? 1 : 0;
    if (g + 2 != log.size()) {
        check.why = "the log does not end with two G records";
        return check;
    }
    const std::string& second = log[g + 1];
    if (second.size() < 3 || second[1] < '@' || second[1] > 'O' || second[2] < 'A' ||
        second[2] > 'P') {
        check.why = "no seed in the second G record: " + second;
        return check;
    }
    const unsigned seed =
        static_cast<unsigned>((second[1] - '@') << 4) | static_cast<unsigned>(second[2] - 'A');
    const std::array<std::string, 2> expected =
        Expected({log.begin(), log.begin() + static_cast<std::ptrdiff_t>(g)}, seed);
    check.verified = log[g] == expected[0] && second == expected[1];
    if (!check.verified) {
        check.why = "G records\n  " + log[g] + "\n  " + second + "\nwhere its lines give\n  " +
                    expected[0] + "\n  " + expected[1];
    }
    return check;
}

}  // namespace igc_digest_check

// Every log of the file in order; a file that does not begin with an A
// record gives one log that fails.
inline std::vector<IgcLogCheck> CheckIgcLogs(std::string_view text) {
    const std::vector<std::string> lines = igc_digest_check::Lines(text);
    std::vector<IgcLogCheck> logs;
    if (lines.empty() || !lines.front().starts_with('A')) {
        IgcLogCheck none;
        none.why = "the file does not begin with an A record";
        return {none};
    }
    std::size_t start = 0;
    for (std::size_t i = 1; i <= lines.size(); ++i) {
        if (i < lines.size() && !lines[i].starts_with('A')) continue;
        std::vector<std::string> log(lines.begin() + static_cast<std::ptrdiff_t>(start),
                                     lines.begin() + static_cast<std::ptrdiff_t>(i));
        logs.push_back(igc_digest_check::CheckLog(log, start));
        start = i;
    }
    return logs;
}

}  // namespace test_support

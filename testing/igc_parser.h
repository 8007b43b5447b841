#pragma once
// The independent IGC reader the tests check logs with: the npm package
// igc-parser (installed into build/npm by the test script) in its strict
// mode, run by recorder/tests/igc_parser_check.js, which prints one line
// per fix, "hh:mm:ss latitude longitude pressure gnss", and ends with 0
// when it accepts the file. For test programs, which know KV_SOURCE_DIR.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/installed.h"

namespace test_support {

inline std::filesystem::path IgcParserModules() {
    return std::filesystem::path(KV_SOURCE_DIR) / "build/npm/node_modules";
}

// node is installed and the package is in place.
inline bool IgcParserInstalled() {
    return Installed({"node"}) && std::filesystem::exists(IgcParserModules() / "igc-parser");
}

struct IgcParserRun {
    bool accepted = false;
    std::string output;  // its fixes, or why it refused the file
};

inline IgcParserRun RunIgcParser(const std::filesystem::path& file) {
    const std::filesystem::path script =
        std::filesystem::path(KV_SOURCE_DIR) / "recorder/tests/igc_parser_check.js";
    const std::string command = "NODE_PATH='" + IgcParserModules().string() + "' node '" +
                                script.string() + "' '" + file.string() + "' 2>&1";
    IgcParserRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    run.accepted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace test_support

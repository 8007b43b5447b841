#pragma once
// A converter window for the benchmarks and fuzz targets: every question
// answered Yes, every chooser cancelled, every box counted and, when asked,
// written on stderr.

#include <cstdio>
#include <optional>
#include <string_view>

#include "tools/quorlin/quorlin_ui.h"

namespace quorlin::testing {

class QuietUi final : public QuorlinUi {
  public:
    // echo: each box's text goes to stderr as well.
    explicit QuietUi(bool echo = false) : echo_(echo) {}

    void Message(std::string_view text, Icon, std::string_view) override {
        ++messages;
        if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
    bool Ask(std::string_view, std::string_view) override { return true; }
    void Progress(std::string_view) override {}
    void Pump() override {}
    void EnableDialog(bool) override {}
    std::optional<ChosenFile> ChooseOpenFile(const FileChoice&) override { return {}; }
    std::optional<ChosenFile> ChooseSaveFile(const FileChoice&) override { return {}; }
    std::optional<Bgr> ChooseColour() override { return {}; }
    std::optional<double> InputNumber(std::string_view, double) override { return {}; }
    std::optional<core::GeoPoint> InputCoordinates(std::string_view, core::GeoPoint) override {
        return {};
    }
    bool EditThresholds() override { return false; }

    int messages = 0;

  private:
    bool echo_;
};

}  // namespace quorlin::testing

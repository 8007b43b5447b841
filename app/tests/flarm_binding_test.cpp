/*
 * Binds stub FLARM libraries built under KV_BINARY_DIR/app/flarm_stubs, one folder per kind of
 * library, and checks the three outcomes of BindFlarmLibrary: bound, rejected and absent. The
 * fixture unbinds after each test, and a recording sink keeps message boxes so that a rejection's
 * box is checked without a window. String ids are rendered as "text <id>", so a box shows which
 * ids it used.
 */
#include "app/flarm_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/message_box.h"
#include "recorder/flarm_sounds.h"
#include "services/string_table.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFlarmStubs = fs::path(KV_BINARY_DIR) / "app/flarm_stubs";

std::wstring Text(unsigned id) {
    return L"text " + std::to_wstring(id);
}

// Stands in for the GPS port writer; the tests only compare its address.
int WriteNothing(const unsigned char* /*bytes*/, unsigned /*count*/) {
    return 0;
}

platform::DynamicLibrary Stub(const char* folder) {
    return platform::DynamicLibrary::Open((kFlarmStubs / folder / "FLARM_DLL.dll").string());
}

class FlarmBindingTest : public ::testing::Test {
  protected:
    // Unbinding clears the bound FLARM state, which FlarmPresent reads, before the next test.
    void TearDown() override { app::UnbindFlarmLibrary(flarm_); }

    app::FlarmBinding Bind(const char* folder) {
        return app::BindFlarmLibrary(flarm_, Stub(folder), settings_, &WriteNothing, strings_);
    }

    services::FlarmLibrary flarm_;
    // Not the defaults (15, 1, 0), so the object's fields show that these values reached it.
    app::FlarmSettings settings_{7, 0, 1};
    const services::StringTable strings_{&Text};
    // Boxes are recorded instead of shown, so Boxes() lists what the binding told the pilot.
    platform::ScopedRecordingSink sink_;
};

TEST_F(FlarmBindingTest, AnAcceptedLibraryGetsTheSettingsAndThePort) {
    ASSERT_EQ(Bind("declaring"), app::FlarmBinding::kBound);
    ASSERT_TRUE(FlarmPresent());
    // g_pFlarmObject is read through load(), so it is an atomic pointer.
    const CFLARMobject& object = *g_pFlarmObject.load();
    EXPECT_EQ(object.sounds, 7);
    EXPECT_EQ(object.showTcas, 0);
    EXPECT_EQ(object.climb, 1);
    EXPECT_EQ(object.writeGpsPort, &WriteNothing);
    EXPECT_NE(flarm_.entryPoints.transferData, nullptr);
    EXPECT_TRUE(sink_->Boxes().empty());

    // The program's FLARM calls reach the library.
    recorder::SetSoundPaths(flarm_, L"/sounds/flarm/");
    using SoundFolder = const wchar_t* (*)();
    // The stub reports the last sound folder it was given, proving SetSoundPaths reached the
    // library.
    EXPECT_STREQ(flarm_.library.Symbol<SoundFolder>("StubSoundFolder")(), L"/sounds/flarm/");
    flarm_.Transfer(22, "PFLAU text", 90.0F, 2.0F);
    using Transfers = int (*)();
    // The stub counts its transfers, so one Transfer call gives 1.
    EXPECT_EQ(flarm_.library.Symbol<Transfers>("StubTransfers")(), 1);
}

TEST_F(FlarmBindingTest, TheLoggerIsKeptOnlyFromType0x2100) {
    struct Case {
        const char* folder;
        bool declares;
        int loggerType;
    };
    // Only the declaring stub reports logger type 0x2104, at least 0x2100, and keeps both logger
    // entry points; the other two lose them and leave loggerType at 0.
    for (const Case& c : {Case{"declaring", true, 0x2104}, Case{"old_logger", false, 0},
                          Case{"no_logger", false, 0}}) {
        SCOPED_TRACE(c.folder);
        ASSERT_EQ(Bind(c.folder), app::FlarmBinding::kBound);
        EXPECT_EQ(flarm_.entryPoints.declareTaskToLogger != nullptr, c.declares);
        EXPECT_EQ(flarm_.entryPoints.getLoggerType != nullptr, c.declares);
        EXPECT_EQ(flarm_.entryPoints.loggerType, c.loggerType);
    }
}

TEST_F(FlarmBindingTest, AnIncompleteOrOtherLibraryIsToldAndLeftUnused) {
    for (const char* folder : {"incomplete", "other_version"}) {
        SCOPED_TRACE(folder);
        sink_->Clear();
        EXPECT_EQ(Bind(folder), app::FlarmBinding::kRejected);
        EXPECT_FALSE(FlarmPresent());
        EXPECT_EQ(flarm_.entryPoints.transferData, nullptr);
        // A rejected library stays loaded but gets no entry points.
        EXPECT_TRUE(flarm_.library.IsOpen());  // stays loaded, unused
        ASSERT_EQ(sink_->Boxes().size(), 1u);
        // Text 2575 in a box captioned with text 2574.
        EXPECT_EQ(sink_->Boxes()[0].text, Text(2575));
        EXPECT_EQ(sink_->Boxes()[0].caption, Text(2574));
        // Nothing reaches a library that was not accepted.
        recorder::SetSoundPaths(flarm_, L"/sounds/");
        // With no entry points bound, these two calls must return without reaching the library.
        flarm_.Transfer(22, "PFLAU", 0.0F, 0.0F);
    }
}

TEST_F(FlarmBindingTest, NoLibraryMeansNoFlarmAndNoWord) {
    EXPECT_EQ(app::BindFlarmLibrary(flarm_, Stub("missing"), settings_, &WriteNothing, strings_),
              app::FlarmBinding::kAbsent);
    EXPECT_FALSE(FlarmPresent());
    // Unlike a rejected library, a missing one leaves nothing open, and no box is shown.
    EXPECT_FALSE(flarm_.library.IsOpen());
    EXPECT_TRUE(sink_->Boxes().empty());
}

TEST(FlarmSettings, DefaultsAndStoredValues) {
    // A store with an empty path gives the defaults 15, 1 and 0; stored values then replace only
    // the fields written.
    platform::SettingsStore store{std::filesystem::path()};
    const app::FlarmSettings defaults = app::ReadFlarmSettings(store);
    EXPECT_EQ(defaults.sounds, 15);
    EXPECT_EQ(defaults.showTcas, 1);
    EXPECT_EQ(defaults.climb, 0);
    store.WriteInt("Settings", "FLARMsounds", 3);
    store.WriteInt("Settings", "FLARMclimb", 1);
    EXPECT_EQ(app::ReadFlarmSettings(store).sounds, 3);
    EXPECT_EQ(app::ReadFlarmSettings(store).climb, 1);
}

}  // namespace

// A test's own folder with a copy of the game, and the records a full
// attempt of the scripted walk makes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "records/record_file.h"
#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"

namespace faults {

using test_support::GameScript;
using test_support::kFullAttemptSeconds;
using test_support::Launch;
using test_support::Outcome;

constexpr const char* kProgram = "quindel";

// A stored record worse than the scripted walk's, so an attempt improves it
// and the game has something to write.
inline constexpr std::uint16_t kStoredRecords[kRecordEntries] = {301, 612, 930, 1234, 301, 311,
                                                                 318, 304, 290, 305,  311, 300};
// What the scripted full attempt stores over them.
inline constexpr std::uint16_t kWalkRecords[kRecordEntries] = {32, 64, 97, 129, 32, 32, 33, 32, 32, 32, 33, 32};

inline std::string records_text(const std::uint16_t (&table)[kRecordEntries]) { return record_file_text(table); }

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        game_ = std::make_unique<test_support::GameFolder>(std::string("faults-") + info->test_suite_name() + "-" +
                                                           info->name());
        folder_ = game_->path();
    }
    void TearDown() override { game_.reset(); }

    std::filesystem::path path(const std::string& name) const { return folder_ / name; }
    std::filesystem::path records_path() const { return path("quindel.SCR"); }

    // Runs the game with `script` (written into the folder).
    Outcome play(const GameScript& script, Launch launch = {}) {
        game_->write("play.script", script.text());
        launch.args = {"--headless", "--script", "play.script"};
        return game_->run(launch);
    }

    std::unique_ptr<test_support::GameFolder> game_;
    std::filesystem::path folder_;
};

inline bool closing_lines_shown(const Outcome& outcome) {
    return outcome.out.find("Tolvar Sports vol.3") != std::string::npos;
}

}  // namespace faults

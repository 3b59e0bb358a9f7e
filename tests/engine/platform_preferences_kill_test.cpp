// Preferences written by a process killed (SIGKILL) at random moments, hundreds of times: the
// file is always whole, the old content or the new, and the next start loads it without error.
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Round n's payload: big enough that a write takes several system calls, and tied to n, so a
// mix of two rounds cannot pass for either.
std::string Payload(int round) {
    return std::string(40000 + round % 7 * 1000, static_cast<char>('a' + round % 26));
}

TEST(PreferencesKillTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    const std::string folder =
        (fs::temp_directory_path() / ("gunstand_prefs_kill_" + std::to_string(::getpid())))
            .string();
    fs::remove_all(folder);
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    {
        Preferences prefs(folder);
        prefs.SetString("Blob", Payload(0));
        prefs.SetInt("Round", 0);
    }
    std::mt19937 random(20261224);
    constexpr int kKills = 300;
    int lastSeen = 0;
    int killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: round after round, each a whole new store, until killed.
            Log::ClearSinks();
            Preferences prefs(folder);
            for (int round = prefs.GetInt("Round") + 1;; ++round) {
                prefs.SetString("Blob", Payload(round));
                prefs.SetInt("Round", round);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text;
        ASSERT_TRUE(ReadWholeFile(folder + "/preferences.json", text)) << "kill " << kill;
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object())
            << "kill " << kill << ": torn file of " << text.size() << " bytes";
        // Blob and Round are saved one after the other: Blob may be one round ahead.
        const int round = j.value("Round", -1);
        const std::string blob = j.value("Blob", std::string());
        ASSERT_GE(round, lastSeen) << "kill " << kill << ": went back";
        ASSERT_TRUE(blob == Payload(round) || blob == Payload(round + 1))
            << "kill " << kill << ": round " << round;
        killedMidWrite += fs::exists(TempPathFor(folder + "/preferences.json"));
        lastSeen = round;

        // The next start loads it cleanly and clears what the killed save left.
        log->Clear();
        Preferences start(folder);
        ASSERT_EQ(log->ErrorCount(), 0) << log->Entries().front().text;
        ASSERT_EQ(start.GetInt("Round", -1), round);
        ASSERT_FALSE(fs::exists(TempPathFor(folder + "/preferences.json")));
    }
    Log::RemoveSink(log);
    std::cout << "[kills] " << kKills << " kills survived, " << killedMidWrite
              << " left a half-done save, last round " << lastSeen << "\n";
    EXPECT_GT(lastSeen, 0) << "the writer never got a save through";
    fs::remove_all(folder);
}

} // namespace
} // namespace engine

// Preferences written by a process killed (SIGKILL) at random moments, hundreds of times: the
// file is always whole, the old content or the new, and the next start loads it without error.
// Then two and four instances on one folder, saving at once until killed or stopped: no torn
// file, no error line, and no finished save undone by another instance's.
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Round n's payload: big enough that a write takes several system calls, and tied to n, so a
// mix of two rounds cannot pass for either.
std::string Payload(int round) {
    return std::string(40000 + round % 7 * 1000, static_cast<char>('a' + round % 26));
}

// Files a save leaves in the folder while it runs ("preferences.json.….tmp").
int TempFilesIn(const std::string& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind("preferences.json.", 0) == 0 && name.size() > 4 &&
                 name.compare(name.size() - 4, 4, ".tmp") == 0;
    }
    return count;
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
        killedMidWrite += TempFilesIn(folder) > 0;
        lastSeen = round;

        // The next start loads it cleanly and clears what the killed save left.
        log->Clear();
        Preferences start(folder);
        ASSERT_EQ(log->ErrorCount(), 0) << log->Entries().front().text;
        ASSERT_EQ(start.GetInt("Round", -1), round);
        ASSERT_EQ(TempFilesIn(folder), 0);
    }
    Log::RemoveSink(log);
    std::cout << "[kills] " << kKills << " kills survived, " << killedMidWrite
              << " left a half-done save, last round " << lastSeen << "\n";
    EXPECT_GT(lastSeen, 0) << "the writer never got a save through";
    fs::remove_all(folder);
}

// Instance `id`'s blob for its save `k`: says whose it is, so a torn or mixed one shows.
std::string InstanceBlob(int id, int k) {
    return std::to_string(id) + ":" + std::to_string(k) + ":" +
           std::string(20000 + k % 5 * 1000, static_cast<char>('a' + (id * 7 + k) % 26));
}

// One instance of the game on the shared folder: answers the consent question its way, then
// saves round after round (a blob, then its own counter, which goes on from the last instance
// with its id), telling the parent each counter that was saved without a log line. Ends when told
// to stop (after a whole round) or when killed.
[[noreturn]] void RunInstance(const std::string& folder, int id, int go, int report, int stop) {
    char start = 0;
    (void)!::read(go, &start, 1); // all instances start at once
    Log::ClearSinks();
    auto lines = std::make_shared<MemorySink>();
    Log::AddSink(lines);
    Preferences prefs(folder);
    prefs.SetString("Answer", id % 2 == 0 ? "granted" : "denied");
    const std::string key = "Saves" + std::to_string(id);
    for (int k = prefs.GetInt(key) + 1;; ++k) {
        prefs.SetString("Blob", InstanceBlob(id, k));
        prefs.SetInt(key, k);
        const int said = lines->Entries().empty() ? k : -1;
        (void)!::write(report, &said, sizeof said);
        if (said < 0)
            ::_exit(1);
        pollfd told{stop, POLLIN, 0};
        if (::poll(&told, 1, 0) > 0)
            ::_exit(0);
    }
}

TEST(PreferencesKillTest, InstancesOnOneFolderNeitherTearNorUndoEachOther) {
    const std::string folder =
        (fs::temp_directory_path() / ("gunstand_prefs_instances_" + std::to_string(::getpid())))
            .string();
    fs::remove_all(folder);
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    std::mt19937 random(20260301);
    struct RunningGame {
        int id = 0;
        pid_t pid = -1;
        int report = -1, stop = -1;
        bool killed = false;
        int lastSaved = 0;
    };
    int rounds = 0, saves = 0, killedMidWrite = 0, contended = 0;
    for (const int count : {2, 4}) {
        for (int round = 0; round < (count == 2 ? 150 : 100); ++round, ++rounds) {
            SCOPED_TRACE(std::to_string(count) + " instances, round " + std::to_string(round));
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            // What the last round left of each instance's counter.
            nlohmann::json before = nlohmann::json::object();
            if (std::string text; ReadWholeFile(folder + "/preferences.json", text))
                before = nlohmann::json::parse(text, nullptr, false);
            std::vector<RunningGame> instances;
            for (int id = 0; id < count; ++id) {
                int report[2], stop[2];
                ASSERT_EQ(::pipe(report), 0);
                ASSERT_EQ(::pipe(stop), 0);
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    ::close(go[1]);
                    RunInstance(folder, id, go[0], report[1], stop[0]);
                }
                ::close(report[1]);
                ::close(stop[0]);
                instances.push_back({id, child, report[0], stop[1], false,
                                     before.value("Saves" + std::to_string(id), 0)});
            }
            ::close(go[0]);
            ::close(go[1]); // all start now
            std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 6000));
            // Each is killed or told to stop, in a random order.
            std::shuffle(instances.begin(), instances.end(), random);
            for (RunningGame& instance : instances) {
                instance.killed = random() % 2 == 0;
                if (instance.killed)
                    ASSERT_EQ(::kill(instance.pid, SIGKILL), 0);
                else
                    ASSERT_EQ(::write(instance.stop, "x", 1), 1);
            }
            for (RunningGame& instance : instances) {
                int status = 0;
                ASSERT_EQ(::waitpid(instance.pid, &status, 0), instance.pid);
                ::close(instance.stop);
                int said = 0;
                while (::read(instance.report, &said, sizeof said) == sizeof said) {
                    ASSERT_GT(said, 0) << "instance " << instance.id << " logged while saving";
                    instance.lastSaved = said;
                    ++saves;
                }
                ::close(instance.report);
                if (!instance.killed) {
                    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                }
            }
            killedMidWrite += TempFilesIn(folder) > 0;
            contended +=
                std::count_if(instances.begin(), instances.end(), [&](const RunningGame& i) {
                    return i.lastSaved > before.value("Saves" + std::to_string(i.id), 0);
                }) > 1;

            std::string text;
            ASSERT_TRUE(ReadWholeFile(folder + "/preferences.json", text));
            const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            ASSERT_TRUE(j.is_object()) << "torn file of " << text.size() << " bytes";
            const std::string answer = j.value("Answer", std::string());
            EXPECT_TRUE(answer == "granted" || answer == "denied") << answer;
            // Every instance's last finished save is in the file (one killed mid-save may have
            // got one more through); no instance's save undid another's.
            for (const RunningGame& instance : instances) {
                const int inFile = j.value("Saves" + std::to_string(instance.id), 0);
                if (instance.killed) {
                    EXPECT_TRUE(inFile == instance.lastSaved || inFile == instance.lastSaved + 1)
                        << "instance " << instance.id << ": " << inFile << " in the file, "
                        << instance.lastSaved << " saved";
                } else {
                    EXPECT_EQ(inFile, instance.lastSaved) << "instance " << instance.id;
                }
            }
            // The blob is whole and one an instance saved.
            const std::string blob = j.value("Blob", std::string());
            if (!blob.empty()) {
                int id = -1, k = -1;
                ASSERT_EQ(std::sscanf(blob.c_str(), "%d:%d:", &id, &k), 2) << blob.substr(0, 20);
                EXPECT_EQ(blob, InstanceBlob(id, k)) << "a mixed blob";
            }
            if (::testing::Test::HasFailure())
                break;

            // The next start loads it cleanly and clears what the killed saves left.
            log->Clear();
            Preferences start(folder);
            ASSERT_EQ(log->Entries().size(), 0u) << log->Entries().front().text;
            ASSERT_EQ(start.GetString("Answer"), answer);
            ASSERT_EQ(TempFilesIn(folder), 0);
        }
    }
    Log::RemoveSink(log);
    std::cout << "[instances] " << rounds << " rounds (" << contended
              << " with two or more saving), " << saves << " saves, " << killedMidWrite
              << " left a half-done save\n";
    EXPECT_GT(contended, rounds / 10) << "too few rounds where instances saved at once";
    fs::remove_all(folder);
}

} // namespace
} // namespace engine

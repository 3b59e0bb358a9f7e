// Preferences: round trip through the file, damaged files, interrupted writes, two instances on
// one folder.
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks that Preferences keeps its values in a JSON file and copes when that file, its folder or
// its helper files are in a bad state. A test puts a folder of its own into some state, opens
// Preferences on it, changes values, then looks at what a fresh instance reads back, which files
// lie on disk and what the log sink recorded. Opening reads the file, and Set and Delete calls
// save it, so the point at which an instance is opened matters. Tests that loop over cases rebuild
// the folder and clear the log on each pass, so counts start from zero.
class PreferencesTest : public ::testing::Test {
protected:
    // The process id and test name keep runs side by side out of each other's folder. The folder
    // is emptied first because a killed run can leave one behind under a process id that is later
    // used again.
    PreferencesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = (fs::temp_directory_path() /
                  ("gunstand_prefs_" + std::to_string(::getpid()) + "_" + info->name()))
                     .string();
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder + "/preferences.json";
        Log::AddSink(log);
    }
    // The error_code overload reports a failed removal without throwing. An exception leaving a
    // destructor would end the whole test program instead of failing one test.
    ~PreferencesTest() override {
        Log::RemoveSink(log);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Writes straight to the path, going round the temporary file and rename that a save uses. The
    // stream is a temporary, so it is flushed and closed by the end of the statement and the text
    // is on disk when this returns.
    void WriteRaw(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Uses EXPECT because the ASSERT macros return without a value and so can't stand in a
    // function that returns a string.
    std::string ReadRaw(const std::string& path) {
        std::string out;
        EXPECT_TRUE(ReadWholeFile(path, out)) << path;
        return out;
    }

    std::string folder;
    std::string file;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    {
        Preferences prefs(folder);
        EXPECT_FALSE(prefs.HasKey("Vib"));
        EXPECT_EQ(prefs.GetInt("Vib", 1), 1);
        prefs.SetInt("Vib", 0);
        prefs.SetInt("Flash", 1);
        prefs.SetFloat("Volume", 0.25f);
        prefs.SetString("Consent", "granted");
        prefs.SetInt("Gone", 5);
        prefs.DeleteKey("Gone");
        prefs.DeleteKey("NeverThere");
    }
    Preferences prefs(folder); // no Save call: every Set wrote the file
    EXPECT_TRUE(prefs.HasKey("Vib"));
    EXPECT_EQ(prefs.GetInt("Vib", 1), 0);
    EXPECT_EQ(prefs.GetInt("Flash"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("Consent"), "granted");
    EXPECT_FALSE(prefs.HasKey("Gone"));
    // Vib, Flash, Volume and Consent remain. Deleting Gone took it out, and deleting the absent
    // NeverThere added nothing.
    EXPECT_EQ(prefs.size(), 4u);

    // A value of another type reads as the fallback, except integers read as floats.
    EXPECT_EQ(prefs.GetInt("Consent", -7), -7);
    // 0.25 is not cut down to 0: a stored float gives the fallback when asked for as an int.
    EXPECT_EQ(prefs.GetInt("Volume", -7), -7);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Flash"), 1.0f);
    EXPECT_EQ(prefs.GetString("Flash", "none"), "none");

    prefs.DeleteAll();
    // A fresh instance finds nothing, so DeleteAll reached the file without a Save call.
    EXPECT_EQ(Preferences(folder).size(), 0u);
    EXPECT_EQ(log->ErrorCount(), 0);
    EXPECT_FALSE(fs::exists(TempPathFor(file))) << "no temporary file left behind";
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsSavedNotThrown) {
    // A lone 0xE9 opens a three-byte UTF-8 sequence that has no continuation bytes here, so the
    // string is not valid UTF-8.
    Preferences(folder).SetString("Name", "caf\xe9");
    const std::string name = Preferences(folder).GetString("Name");
    // The prefix and the length are checked apart, which leaves open which character stands in for
    // the bad byte.
    EXPECT_EQ(name.rfind("caf", 0), 0u) << name;
    EXPECT_GT(name.size(), 3u) << "the bad byte is replaced, not dropped";
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(PreferencesTest, CreatesAMissingFolder) {
    const std::string nested = folder + "/a/b";
    Preferences(nested).SetInt("x", 3);
    EXPECT_EQ(Preferences(nested).GetInt("x"), 3);
}

TEST_F(PreferencesTest, DamagedFileIsReportedKeptAsideAndReplaced) {
    struct Case {
        std::string text;
        std::string position; // ":line:column:" in the error line
    };
    const Case cases[] = {
        {"{\n  \"Flash\": 1,\n  \"Vib\": \n}\n", ":4:1:"},
        {"{\"Flash\": 1", ":1:12:"},
        {"{\"a\": 1}\n{\"b\": 2}", ":2:1:"},
        {"", ":1:1:"},
        {"[1, 2]", ":1:1:"},
        {"\x01\x02garbage", ":1:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without a fresh folder the copy from the previous case would still hold the ".damaged"
        // name, and this case's text would go to a numbered one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        WriteRaw(file, c.text);

        Preferences prefs(folder);
        EXPECT_EQ(prefs.size(), 0u);
        // ASSERT, because back() on an empty list on the next line would be undefined.
        ASSERT_EQ(log->ErrorCount(), 1);
        const std::string line = log->Entries().back().text;
        EXPECT_NE(line.find(file + c.position), std::string::npos) << line;
        EXPECT_EQ(ReadRaw(file + ".damaged"), c.text) << "the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(file));

        prefs.SetInt("Vib", 1); // the next save works and is readable
        EXPECT_EQ(Preferences(folder).GetInt("Vib"), 1);
        EXPECT_EQ(log->ErrorCount(), 1);
    }
}

TEST_F(PreferencesTest, EarlierDamagedCopiesAreNotOverwritten) {
    WriteRaw(file, "first{");
    // The braces matter: with parentheses this statement would declare a new variable called
    // folder. Opening alone is enough to move the damaged file aside.
    Preferences{folder};
    WriteRaw(file, "second{");
    Preferences{folder};
    EXPECT_EQ(ReadRaw(file + ".damaged"), "first{");
    EXPECT_EQ(ReadRaw(file + ".damaged.1"), "second{");
}

TEST_F(PreferencesTest, InterruptedWriteLeavesTheOldContent) {
    Preferences(folder).SetInt("Shake", 1);
    const std::string before = ReadRaw(file);

    // A crash after the temporary file was written (whole, or torn midway) but before the
    // rename, by this process, another one or an older build: the file itself is untouched and
    // the leftovers are ignored and cleared.
    const std::string temps[] = {TempPathFor(file), TempPathFor(file, 4242, 7), file + ".tmp"};
    // The whole text would parse and give Shake as 0, so reading 1 below proves that the leftover
    // is ignored, not merely that it failed to parse.
    for (const std::string& temp : {std::string("{\"Shake\": 0}\n"), std::string("{\"Sha")}) {
        for (const std::string& leftover : temps)
            ASSERT_TRUE(WriteTempFile(leftover, temp));
        EXPECT_EQ(ReadRaw(file), before);
        Preferences prefs(folder);
        EXPECT_EQ(prefs.GetInt("Shake"), 1);
        for (const std::string& leftover : temps)
            EXPECT_FALSE(fs::exists(leftover)) << leftover;
    }
    EXPECT_EQ(log->ErrorCount(), 0);

    // And a completed write replaces the content whole.
    ASSERT_TRUE(WriteFileAtomically(file, "{\"Shake\": 0}\n"));
    EXPECT_EQ(Preferences(folder).GetInt("Shake", 1), 0);
}

TEST_F(PreferencesTest, UnwritableFolderKeepsValuesInMemory) {
    // A regular file where the folder should be: nothing can be created under it.
    const std::string blocked = folder + "/blocked";
    WriteRaw(blocked, "not a folder");
    Preferences prefs(blocked);
    // Cleared after opening, so that the count below covers just the saves.
    log->Clear();
    prefs.SetInt("Vib", 0);
    prefs.SetInt("Flash", 0);
    // The third failed save in a row, after the two Set calls, and still a single error line.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log->ErrorCount(), 1) << "one line for a run of failed saves";
    EXPECT_EQ(prefs.GetInt("Vib", 1), 0);
    EXPECT_EQ(prefs.GetInt("Flash", 1), 0);

    // Once the folder can be made, the next save writes everything kept in memory.
    fs::remove(blocked);
    prefs.SetInt("Shake", 1);
    EXPECT_EQ(log->ErrorCount(), 1);
    Preferences again(blocked);
    EXPECT_EQ(again.GetInt("Vib", 1), 0);
    EXPECT_EQ(again.GetInt("Flash", 1), 0);
    EXPECT_EQ(again.GetInt("Shake"), 1);
}

// Wraps inner in the given number of arrays: Nested(2) gives "[[1]]".
std::string Nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

TEST_F(PreferencesTest, TooDeepFilesAreDamagedAndLaterSavesWork) {
    // The outer object is the first level.
    struct Case {
        std::string text;
        bool damaged;
    };
    // The limit is 64 levels. The object plus 63 arrays makes 64 and is read; the object plus 64
    // makes 65 and is refused. The last text has 61 real levels but far more brackets, and its
    // escaped quote checks that the string is not taken to end there.
    const Case cases[] = {
        {"{\"Deep\": " + Nested(10000) + "}", true},
        {"{\"Deep\": " + Nested(64) + "}", true},
        {"{\"Deep\": " + Nested(63) + "}", false},
        // Brackets in strings and comments are not nesting.
        {"{\"Deep\": " + Nested(60) + ", \"s\": \"" + std::string(100, '[') + "\\\"[[\" // " +
             std::string(100, '{') + "\n /* [[[[[[[[ */ }",
         false},
    };
    for (const Case& c : cases) {
        // Cut short because the deepest text runs to more than 20,000 characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        WriteRaw(file, c.text);
        Preferences prefs(folder);
        EXPECT_EQ(prefs.HasKey("Deep"), !c.damaged);
        EXPECT_EQ(fs::exists(file + ".damaged"), c.damaged);
        EXPECT_EQ(log->ErrorCount(), c.damaged ? 1 : 0);
        if (c.damaged) {
            EXPECT_NE(log->Entries().back().text.find(file + ":1:"), std::string::npos)
                << log->Entries().back().text;
        }
        prefs.SetInt("Vib", 1); // writes the store back: no recursion overflow
        EXPECT_EQ(Preferences(folder).GetInt("Vib"), 1);
        EXPECT_EQ(log->ErrorCount(), c.damaged ? 1 : 0);
    }
}

TEST_F(PreferencesTest, TheThousandthDamagedCopyOverwritesNothing) {
    WriteRaw(file + ".damaged", "copy 0");
    // Takes the numbers 1 to 999, which with the plain name makes a thousand copies, so the next
    // free name ends in 1000.
    for (int n = 1; n < 1000; ++n)
        WriteRaw(file + ".damaged." + std::to_string(n), "copy " + std::to_string(n));
    WriteRaw(file, "newest{");
    Preferences prefs(folder);
    EXPECT_EQ(ReadRaw(file + ".damaged.1000"), "newest{");
    EXPECT_EQ(ReadRaw(file + ".damaged"), "copy 0");
    for (int n = 1; n < 1000; ++n)
        ASSERT_EQ(ReadRaw(file + ".damaged." + std::to_string(n)), "copy " + std::to_string(n));
}

TEST_F(PreferencesTest, IntegersOutsideIntReadAsTheFallback) {
    WriteRaw(file, R"({"Max": 2147483647, "Min": -2147483648, "Over": 2147483648,
                       "Under": -2147483649, "U64": 18446744073709551615,
                       "I64": 9223372036854775807})");
    Preferences prefs(folder);
    EXPECT_EQ(prefs.GetInt("Max", 7), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(prefs.GetInt("Min", 7), -2147483647 - 1);
    // Each of these would show if it were narrowed or clamped: 2147483648 cut to 32 bits becomes
    // -2147483648, and the 64-bit maxima become -1. Getting 7 rules out both.
    for (const char* key : {"Over", "Under", "U64", "I64"})
        EXPECT_EQ(prefs.GetInt(key, 7), 7) << key;
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so plain
// reading would block or go on without limit.
TEST_F(PreferencesTest, SomethingOtherThanAFileAtThePathIsOneLineNotAHang) {
    struct Case {
        const char* what;
        // Stored as a function so that it runs after the loop has rebuilt the folder, which would
        // otherwise wipe what it made.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a folder", [&] { fs::create_directories(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        c.make();
        Preferences prefs(folder);
        EXPECT_EQ(prefs.size(), 0u);
        ASSERT_EQ(log->ErrorCount(), 1);
        EXPECT_NE(log->Entries().back().text.find(file), std::string::npos);
        prefs.SetInt("Vib", 1);
        // Asked of the same instance: the value must be held in memory whether or not the save
        // could replace what sits at the path.
        EXPECT_EQ(prefs.GetInt("Vib"), 1);
    }
}

TEST_F(PreferencesTest, ABlockedTemporaryNameDoesNotStopSaves) {
    // A folder, or a link to a file elsewhere, where the temporary file would go.
    const std::string outside = folder + "/outside.txt";
    // Pass 0 blocks the name with a folder that isn't empty, which a plain remove can't delete.
    // Pass 1 uses a link, where writing through it would change the outside file.
    for (int blocker = 0; blocker < 2; ++blocker) {
        SCOPED_TRACE(blocker);
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        WriteRaw(outside, "untouched");
        if (blocker == 0)
            fs::create_directories(TempPathFor(file) + "/inside");
        else
            fs::create_symlink(outside, TempPathFor(file));
        Preferences prefs(folder);
        prefs.SetInt("Vib", 1);
        prefs.SetInt("Vib", 2);
        EXPECT_EQ(Preferences(folder).GetInt("Vib"), 2);
        // The message is evaluated only when the check fails, and then the log has at least one
        // entry, so back() is valid.
        EXPECT_EQ(log->ErrorCount(), 0) << log->Entries().back().text;
        EXPECT_EQ(ReadRaw(outside), "untouched");
        int leftovers = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Counts temporary files under other names than the blocked one, which a save may have
            // used instead. The prefix is tested first, so the name has at least 17 characters
            // when 4 is taken from its size.
            leftovers += name.rfind("preferences.json.", 0) == 0 &&
                         name.substr(name.size() - 4) == ".tmp" &&
                         entry.path() != fs::path(TempPathFor(file));
        }
        EXPECT_EQ(leftovers, 0);
    }
}

TEST_F(PreferencesTest, ALockFileNameTakenIsOneWarningAndSavesGoOn) {
    const std::string lock = file + ".lock";
    const std::string outside = folder + "/outside.txt";
    for (int blocker = 0; blocker < 2; ++blocker) {
        SCOPED_TRACE(blocker);
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteRaw(outside, "untouched");
        if (blocker == 0)
            fs::create_directories(lock + "/inside");
        else
            fs::create_symlink(outside, lock);
        log->Clear();
        Preferences prefs(folder);
        prefs.SetInt("Vib", 1);
        prefs.SetInt("Vib", 2);
        EXPECT_EQ(Preferences(folder).GetInt("Vib"), 2);
        // Counts entries of every level, so the two saves and the later read gave one line between
        // them.
        ASSERT_EQ(log->Entries().size(), 1u) << "one for a run of saves; reading needs no lock";
        EXPECT_NE(log->Entries()[0].text.find("saving without the lock"), std::string::npos)
            << log->Entries()[0].text;
        EXPECT_EQ(ReadRaw(outside), "untouched");
    }
}

TEST_F(PreferencesTest, TwoInstancesOnOneFolderKeepEachOthersChanges) {
    Preferences first(folder);
    Preferences second(folder);
    first.SetInt("Vib", 1);
    second.SetInt("Flash", 1); // read before Vib was saved, and keeps it
    first.SetFloat("Volume", 0.5f);
    EXPECT_EQ(first.GetInt("Flash"), 1) << "a save reads what the other saved";
    second.DeleteKey("Vib"); // its save read it from the file; now gone from both
    // This instance set Vib itself and still held it. Saving Consent takes in the file as the
    // other left it, so Vib goes from here too.
    first.SetString("Consent", "granted");
    EXPECT_FALSE(first.HasKey("Vib"));
    {
        Preferences again(folder);
        EXPECT_EQ(again.size(), 3u);
        EXPECT_EQ(again.GetInt("Flash"), 1);
        EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.5f);
        EXPECT_EQ(again.GetString("Consent"), "granted");
    }
    // The same key: the last save wins; clearing clears what the other saved too.
    second.SetString("Consent", "denied");
    EXPECT_EQ(Preferences(folder).GetString("Consent"), "denied");
    first.DeleteAll();
    // The second instance still held Flash, Volume and Consent from before the clearing. They must
    // not come back with this save, so just Shake is left.
    second.SetInt("Shake", 1);
    Preferences after(folder);
    EXPECT_EQ(after.size(), 1u);
    EXPECT_EQ(after.GetInt("Shake"), 1);
    EXPECT_EQ(log->Entries().size(), 0u);
}

TEST_F(PreferencesTest, AFolderLockedByAnotherInstanceKeepsChangesInMemoryAndSaysSoOnce) {
    Preferences(folder).SetInt("Vib", 1);
    // Another game mid-save holds the lock on the folder (and is slow about it).
    const std::string lock = folder + "/preferences.json.lock";
    // flock locks belong to the open file, not to the process, so a descriptor opened separately
    // here shuts out Preferences just as another program's would.
    const int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    log->Clear();
    Preferences prefs(folder);
    EXPECT_EQ(prefs.GetInt("Vib"), 1) << "the file is whole: it is read without the lock";
    prefs.SetInt("Flash", 1);
    prefs.SetInt("Shake", 0);
    EXPECT_FALSE(prefs.Save());
    const auto lines = log->Entries();
    ASSERT_EQ(lines.size(), 1u) << "one line for a run of saves that could not lock";
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].text.find(lock), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("kept in memory"), std::string::npos) << lines[0].text;
    EXPECT_EQ(prefs.GetInt("Flash"), 1);
    EXPECT_EQ(prefs.GetInt("Shake", 1), 0);
    // A fresh instance reads from disk, which tells a value held in memory from one that was
    // saved.
    EXPECT_FALSE(Preferences(folder).HasKey("Flash")) << "nothing written past the lock";

    // Once the other lets go, the next save writes everything kept in memory.
    ASSERT_EQ(::flock(other, LOCK_UN), 0);
    ::close(other);
    log->Clear();
    prefs.SetFloat("Volume", 0.5f);
    // The first save that succeeds after the run of failures logs one line, at Info level.
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].level, LogLevel::Info);
    Preferences again(folder);
    EXPECT_EQ(again.GetInt("Vib"), 1);
    EXPECT_EQ(again.GetInt("Flash"), 1);
    EXPECT_EQ(again.GetInt("Shake", 1), 0);
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.5f);
}

TEST_F(PreferencesTest, AFailedSaveRemovesOnlyItsOwnTemporaryFile) {
    // Opened before the other temporary files are laid out, because opening clears such leftovers
    // and would remove them before the save is tried.
    Preferences prefs(folder);
    // Every rename fails (a folder holds the file's name) while other saves' temporary files
    // lie beside it: this run's older name and another process's.
    fs::create_directories(file + "/inside");
    const std::string others[] = {folder + "/preferences.json.tmp",
                                  folder + "/preferences.json.4242.1.tmp"};
    for (const std::string& other : others)
        WriteRaw(other, "another save's");
    log->Clear();
    prefs.SetInt("Vib", 1);
    EXPECT_EQ(log->ErrorCount(), 1);
    for (const std::string& other : others)
        EXPECT_EQ(ReadRaw(other), "another save's") << other;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file();
    // The two files of other saves, plus the lock file if there is one, which adds 1 or 0. The
    // folder that holds the file's name is not a regular file and isn't counted.
    EXPECT_EQ(files, 2 + fs::exists(folder + "/preferences.json.lock")) << "its own is gone";
}

} // namespace
} // namespace engine

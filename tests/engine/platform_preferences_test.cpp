// Preferences: round trip through the file, damaged files, interrupted writes.
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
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
    ~PreferencesTest() override {
        Log::RemoveSink(log);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void WriteRaw(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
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
    EXPECT_EQ(prefs.size(), 4u);

    // A value of another type reads as the fallback, except integers read as floats.
    EXPECT_EQ(prefs.GetInt("Consent", -7), -7);
    EXPECT_EQ(prefs.GetInt("Volume", -7), -7);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Flash"), 1.0f);
    EXPECT_EQ(prefs.GetString("Flash", "none"), "none");

    prefs.DeleteAll();
    EXPECT_EQ(Preferences(folder).size(), 0u);
    EXPECT_EQ(log->ErrorCount(), 0);
    EXPECT_FALSE(fs::exists(TempPathFor(file))) << "no temporary file left behind";
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsSavedNotThrown) {
    Preferences(folder).SetString("Name", "caf\xe9");
    const std::string name = Preferences(folder).GetString("Name");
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
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        WriteRaw(file, c.text);

        Preferences prefs(folder);
        EXPECT_EQ(prefs.size(), 0u);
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
    // rename: the file itself is untouched and the leftover is ignored and cleared.
    for (const std::string& temp : {std::string("{\"Shake\": 0}\n"), std::string("{\"Sha")}) {
        ASSERT_TRUE(WriteTempFile(TempPathFor(file), temp));
        EXPECT_EQ(ReadRaw(file), before);
        Preferences prefs(folder);
        EXPECT_EQ(prefs.GetInt("Shake"), 1);
        EXPECT_FALSE(fs::exists(TempPathFor(file)));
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
    log->Clear();
    prefs.SetInt("Vib", 0);
    EXPECT_EQ(log->ErrorCount(), 1) << "one line per failed save";
    EXPECT_EQ(prefs.GetInt("Vib", 1), 0);
    EXPECT_FALSE(prefs.Save());
}

} // namespace
} // namespace engine

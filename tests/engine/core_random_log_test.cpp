// Random ranges and seeding; the log's memory and file sinks.
#include "engine/core/log.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace engine {
namespace {

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    // Adjacent floats: only the two ends exist between them, so both must come up.
    const float a = 1000000.0f;
    // Floats near one million are 0.0625 apart, so b is 1000000.0625 and no float lies between it
    // and a.
    const float b = std::nextafter(a, 2.0f * a);
    Random r;
    std::set<float> seen;
    // With two possible results, 200 draws that reach both ends at all evenly have practically no
    // chance of missing one.
    for (int i = 0; i < 200; ++i)
        seen.insert(r.Range(a, b));
    EXPECT_EQ(seen, (std::set<float>{a, b}));
}

TEST(RandomTest, DrawsStayInsideTheirRange) {
    struct Case {
        float a, b;
    };
    Random r;
    // A fixed seed gives the same draws on each run, so the spread checks below cannot pass on one
    // run and fail on the next.
    r.Seed(3);
    // Case{2, 2} has no width: each draw must be exactly 2, and the one percent margins below
    // shrink to zero and still hold.
    for (const Case k : {Case{0, 1}, Case{-5, 5}, Case{2, 2}, Case{-1e-3f, 0}}) {
        // The two start at the opposite ends, so the first draw already pulls both to a value that
        // was really drawn.
        float lo = k.b, hi = k.a;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(k.a, k.b);
            ASSERT_GE(v, k.a);
            ASSERT_LE(v, k.b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Spread over the range, not stuck at one end.
        EXPECT_LE(lo, k.a + (k.b - k.a) * 0.01f);
        // For -5..5 the margin is 0.1, so the 5000 draws must reach -4.9 or lower and 4.9 or
        // higher.
        EXPECT_GE(hi, k.b - (k.b - k.a) * 0.01f);
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
    }
}

TEST(RandomTest, IntRangeExcludesTheTop) {
    struct Case {
        int a, b, lo, hi;
    };
    Random r;
    // The top is left out, so 0..2 gives 0 and 1. When the range is empty (5..5) or reversed
    // (7..3) the first argument comes back, with no error and no swap.
    for (const Case k : {Case{0, 2, 0, 1}, Case{0, 1, 0, 0}, Case{-3, 3, -3, 2}, Case{5, 5, 5, 5},
                         Case{7, 3, 7, 7}, Case{0, 17, 0, 16}}) {
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i)
            seen.insert(r.Range(k.a, k.b));
        EXPECT_EQ(*seen.begin(), k.lo) << k.a << ".." << k.b;
        EXPECT_EQ(*seen.rbegin(), k.hi) << k.a << ".." << k.b;
        // With the lowest and highest value already checked, the count shows there are no gaps:
        // 0..17 must give 16 - 0 + 1 = 17 different values.
        EXPECT_EQ(static_cast<int>(seen.size()), k.hi - k.lo + 1) << "every value reachable";
    }
}

TEST(RandomTest, SeedingRepeats) {
    // Integer and float draws alternate on one generator, so the text differs if either overload
    // changes its result or the number of steps it takes.
    auto draws = [](std::uint32_t seed) {
        Random r;
        r.Seed(seed);
        std::ostringstream out;
        for (int i = 0; i < 16; ++i)
            out << r.Range(0, 1000) << ' ' << r.Range(-1.0f, 1.0f) << ' ';
        return out.str();
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
    Random r;
    r.Seed(9);
    const int first = r.Range(0, 1 << 30);
    // This draw moves the generator on, so the next Seed has to discard real progress for the
    // first value to return.
    r.Range(0, 10);
    r.Seed(9);
    EXPECT_EQ(r.Range(0, 1 << 30), first) << "re-seeding restarts the sequence";
}

TEST(LogTest, MemorySinkKeepsLinesInOrderWithTheirLevel) {
    auto sink = std::make_shared<MemorySink>();
    // The test keeps its own pointer to the sink, so the entries can still be read after the log
    // has let go of it.
    Log::AddSink(sink);
    Log::Info("loaded {} objects", 3);
    Log::Error("no template named \"{}\"", "Shell");
    Log::Info("loaded 3 objects");
    // A string_view passed alone is text and not a format string, so its braces need no argument
    // and stay in the line.
    Log::Info(std::string_view("braces {} kept as written"));
    Log::RemoveSink(sink);
    Log::Error("after removal");
    const auto entries = sink->Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "loaded 3 objects");
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[1].text, "no template named \"Shell\"");
    EXPECT_EQ(entries[1].level, LogLevel::Error);
    EXPECT_EQ(entries[3].text, "braces {} kept as written");
    // The first and third calls produce the same text, and this sink keeps both as separate
    // entries. Count and Contains compare the whole line, ContainsPart looks for a piece of it.
    EXPECT_EQ(sink->Count("loaded 3 objects"), 2);
    EXPECT_TRUE(sink->Contains("no template named \"Shell\""));
    EXPECT_FALSE(sink->Contains("no template"));
    EXPECT_TRUE(sink->ContainsPart("no template"));
    EXPECT_FALSE(sink->ContainsPart("after removal"));
    EXPECT_EQ(sink->ErrorCount(), 1);
    sink->Clear();
    EXPECT_TRUE(sink->Entries().empty());
}

TEST(LogTest, FileSinkAppendsAndMarksErrors) {
    // A path join, not std::string's operator+, which g++ 12 at -O2 flags (-Warray-bounds).
    const std::string path =
        (std::filesystem::path(GUNSTAND_BINARY_DIR) / "log_sink_test.txt").string();
    // The sink appends, so a file left by an earlier run would put its old lines in front of the
    // expected ones.
    std::remove(path.c_str());
    {
        // The inner block ends the sink's life before the file is read. RemoveSink matters for
        // that too, since the log shares ownership while the sink is registered.
        auto sink = std::make_shared<FileSink>(path);
        ASSERT_TRUE(sink->IsOpen());
        Log::AddSink(sink);
        Log::Info("one");
        Log::Error("two");
        Log::Warning("three");
        Log::RemoveSink(sink);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "one\nerror: two\nwarning: three\n");
    std::remove(path.c_str());
    // A path that cannot be opened does not throw from the constructor; IsOpen is how the caller
    // finds out.
    EXPECT_FALSE(FileSink("/nonexistent-dir/x.txt").IsOpen());
}

// A run of the same line is the line once and one count; a run's file stops at its cap with one
// line saying so, so a script of a million bad lines cannot fill the disk.
TEST(LogTest, FileSinkFoldsRepeatsAndStopsAtItsCap) {
    const std::string path =
        (std::filesystem::path(GUNSTAND_BINARY_DIR) / "log_fold_test.txt").string();
    const auto read = [&] {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::remove(path.c_str());
    {
        FileSink sink(path);
        // The first of the 1000 lines is written as it is and the other 999 become one count,
        // which stands before the next different line.
        for (int i = 0; i < 1000; ++i)
            sink.Write(LogLevel::Error, "no such control");
        sink.Write(LogLevel::Info, "other");
        sink.Write(LogLevel::Info, "other");
        sink.Write(LogLevel::Error, "no such control");
    }
    // The count carries the prefix of the level it repeats. Only neighbouring lines fold, so the
    // last error is written out again although the same text came earlier.
    EXPECT_EQ(read(), "error: no such control\nerror: \u2026 repeated 999 times\nother\n"
                      "\u2026 repeated once\nerror: no such control\n");
    std::remove(path.c_str());
    {
        // The number in each line keeps them from folding. Uncapped, the 50 lines would take about
        // 1900 bytes, far over the limit of 200.
        FileSink sink(path, 200);
        for (int i = 0; i < 50; ++i)
            sink.Write(LogLevel::Info, fmt::format("line {} of a long run that never stops", i));
    }
    const std::string capped = read();
    // The size may pass 200 because the closing note is added on top; 300 leaves room for it.
    EXPECT_LT(capped.size(), 300u);
    EXPECT_NE(capped.find("line 0 of"), std::string::npos);
    const auto note = capped.find("log: this run's log reached 200 bytes");
    ASSERT_NE(note, std::string::npos) << capped;
    // The first line break after the note must be the last byte of the file.
    EXPECT_EQ(capped.find('\n', note), capped.size() - 1) << "nothing after the note";
    std::remove(path.c_str());
}

TEST(LogTest, ConsoleShowsLinesFromItsLevelUpOnTheRightStream) {
    struct Case {
        LogLevel minimum;
        std::string out, err;
    };
    // Info goes to standard output, warnings and errors to standard error. The minimum is
    // inclusive: at Warning the warning itself is still shown.
    const Case cases[] = {
        {LogLevel::Info, "info\n", "warning\nerror\n"},
        {LogLevel::Warning, "", "warning\nerror\n"},
        {LogLevel::Error, "", "error\n"},
    };
    for (const Case& c : cases) {
        auto console = std::make_shared<ConsoleSink>(c.minimum);
        // Googletest allows one running capture per stream, so both are started for each case and
        // ended by the GetCaptured calls before the next.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        console->Write(LogLevel::Info, "info");
        console->Write(LogLevel::Warning, "warning");
        console->Write(LogLevel::Error, "error");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
}

} // namespace
} // namespace engine

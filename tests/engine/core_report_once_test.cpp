// ReportOnce: a key logs one error line until it is found again; keys are independent.
#include "engine/core/log.h"
#include "engine/core/report_once.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

// Last sits far from the other two values so that the top of the key range is tested as well as
// the bottom.
enum class Piece : unsigned { Clip, Template, Last = 63 };

TEST(ReportOnceTest, OneLinePerKeyUntilFound) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    ReportOnce report;
    // errorsAfter is a running total over all keys, so a step that must stay quiet repeats the
    // number before it.
    const struct {
        const char* step;
        Piece key;
        bool found; // Found() instead of Error()
        int errorsAfter;
    } steps[] = {
        {"first loss", Piece::Clip, false, 1},
        {"again, quiet", Piece::Clip, false, 1},
        {"another key", Piece::Template, false, 2},
        {"the highest key", Piece::Last, false, 3},
        {"found", Piece::Clip, true, 3},
        {"lost anew", Piece::Clip, false, 4},
        {"others stay quiet", Piece::Template, false, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.found)
            report.Found(s.key);
        else
            report.Error(s.key, "missing {}", static_cast<unsigned>(s.key));
        EXPECT_EQ(log->ErrorCount(), s.errorsAfter);
        // A key counts as reported right after Error, even when that call logged nothing, and
        // stops counting after Found.
        EXPECT_NE(report.Reported(s.key), s.found);
    }
    // Clip is key 0: it logs at the first loss and again after being found, while the repeat
    // between them adds nothing.
    EXPECT_EQ(log->Count("missing 0"), 2);
    EXPECT_EQ(log->Count("missing 63"), 1);
    Log::RemoveSink(log);
}

} // namespace
} // namespace engine

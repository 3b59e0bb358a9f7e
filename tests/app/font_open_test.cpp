// The UI font's files: a damaged one (empty, not a font, cut short) is named with what is wrong,
// never reported as not found; the next readable file is used.
#include "engine/core/log.h"
#include "engine/render/gl/font_open.h"
#include "engine/render/gl/glyph_atlas.h"
#include "tests/support/read_text.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine::gl {
namespace {

namespace fs = std::filesystem;

// Checks how OpenUiFont falls back from a shipped font to a list of system fonts, and what it logs
// on the way. SetUp writes three broken files made from nothing, plain text and the start of a
// real font, then attaches a memory sink to the log. The test runs a table of file combinations
// against them, comparing the opened path, the logged line and the error count. TearDown detaches
// the sink and deletes the folder.
class FontOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL_ttf counts its initialisations, so it is started only when not already running.
        ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0);
        dir_ = fs::temp_directory_path() / ("gunstand-fonts-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const std::string& c : GlyphAtlas::CandidatePaths())
            if (fs::is_regular_file(c)) {
                real_ = c;
                break;
            }
        ASSERT_FALSE(real_.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
        const std::string bytes = engine::test::ReadText(real_);
        Write("empty.ttf", "");
        Write("text.ttf", "<html>not a font</html>\n");
        Write("short.ttf", bytes.substr(0, 2000)); // the header, its tables cut off
        log_ = std::make_shared<MemorySink>();
        Log::AddSink(log_);
    }
    void TearDown() override {
        Log::RemoveSink(log_);
        fs::remove_all(dir_);
    }
    // Binary mode keeps the font's bytes unchanged, and the temporary stream closes at the end of
    // the statement, so the file is complete before it is opened.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::string real_;
    std::shared_ptr<MemorySink> log_;
};

TEST_F(FontOpenTest, DamagedFilesAreNamedWithWhatIsWrong) {
    struct Case {
        std::string shipped;
        std::vector<std::string> system;
        bool opens;
        std::string line; // the one line expected (a part of it)
    };
    const std::string empty = At("empty.ttf"), text = At("text.ttf"), cut = At("short.ttf"),
                      missing = At("missing.ttf");
    const Case cases[] = {
        {empty, {real_}, true, "the game's font \"" + empty + "\" is damaged: it is empty"},
        {text, {real_}, true, "\"" + text + "\" is damaged: it is not a TrueType or OpenType font"},
        {cut, {real_}, true, "\"" + cut + "\" is damaged: its tables are damaged ("},
        {missing, {real_}, true, "the game's font \"" + missing + "\" was not found"},
        {"", {missing, text, real_}, true, "the font \"" + text + "\" is damaged: it is not a"},
        {"", {cut}, false, "the font \"" + cut + "\" is damaged: its tables are damaged ("},
        {empty, {missing}, false, "DejaVu Sans was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipped + " then " + std::to_string(c.system.size()) + " system files");
        // Each case is judged on its own messages, since the error count below would otherwise add
        // up across cases.
        log_->Clear();
        // A leftover value shows that the path is overwritten even on failure, when it must come
        // back empty.
        std::string path = "stale";
        TTF_Font* font = OpenUiFont(c.shipped, c.system, 24, path);
        EXPECT_EQ(font != nullptr, c.opens);
        EXPECT_EQ(path, c.opens ? real_ : "");
        if (font)
            TTF_CloseFont(font);
        EXPECT_TRUE(log_->ContainsPart(c.line)) << c.line;
        // A damaged file that a later one replaces is no error; only ending with no font counts as
        // one.
        EXPECT_EQ(log_->ErrorCount(), c.opens ? 0 : 1);
        // In the fifth case missing.ttf precedes the damaged file, so an absent system font must
        // also go unmentioned when a later one opens.
        if (c.line.find("was not found") == std::string::npos) {
            EXPECT_FALSE(log_->ContainsPart("was not found")) << "a damaged file is not missing";
        }
    }
}

} // namespace
} // namespace engine::gl

// The file layer over SDL_RWops (what a phone reads its packaged assets with) reads files as
// the standard reader does: the same bytes, nothing for a missing file or a folder.
#include "engine/platform/file_reader.h"
#include "engine/platform/sdl/sdl_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(SdlFileReaderTest, ReadsWhatTheStandardReaderReads) {
    const fs::path dir =
        fs::temp_directory_path() / ("gunstand-rwops-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    std::string big(200 * 1024, '\0'); // past the reader's 64 KB buffer, with NUL bytes in it
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    std::ofstream(dir / "big.bin", std::ios::binary) << big;
    std::ofstream(dir / "empty.txt");
    struct Case {
        std::string path;
        bool readable;
        bool exact; // `text` is the whole content
        std::string text;
    };
    const Case cases[] = {
        {(dir / "big.bin").string(), true, true, big},
        {(dir / "empty.txt").string(), true, true, ""},
        {(dir / "missing.json").string(), false, false, ""},
        {(dir / "folder").string(), false, false, ""},
        {(fs::path(GUNSTAND_BINARY_DIR) / "assets/Font/DejaVuSans.ttf").string(), true, false, ""},
    };
    const sdl::SdlFileReader sdlReader;
    const StdFileReader stdReader;
    for (const Case& c : cases) {
        std::string a = "unchanged", b = "unchanged";
        EXPECT_EQ(sdlReader.Exists(c.path), c.readable) << c.path;
        EXPECT_EQ(sdlReader.Read(c.path, a), c.readable) << c.path;
        EXPECT_EQ(stdReader.Read(c.path, b), c.readable) << c.path;
        if (!c.readable) {
            EXPECT_EQ(a, "unchanged") << c.path;
            continue;
        }
        EXPECT_EQ(a, b) << c.path;
        if (c.exact) {
            EXPECT_EQ(a, c.text) << c.path;
        }
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace engine

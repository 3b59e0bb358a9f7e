// Sprites: PNG decoding, the Resources loader for ".png", bad files, in-memory sprites.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A 3×2 image: top row red, green, blue; bottom row white, black, half-transparent grey.
std::vector<std::uint8_t> TestPng() {
    // Four bytes per pixel in red, green, blue, alpha order, with the top row first: 3 * 2 * 4 =
    // 24 bytes.
    const std::uint8_t px[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                               255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            // Appends instead of assigning, so the result stays whole even if the writer hands
            // over its data in several calls.
            v->insert(v->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
        },
        &out, 3, 2, 4, px, 3 * 4);
    return out;
}

// Gives each test its own temporary folder for image files and a log sink to count errors in. Both
// are taken down again in the destructor.
class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() {
        RegisterEngineTypes();
        Log::AddSink(log);
        // The test's name is part of the folder name, so tests in the same run do not see each
        // other's files.
        dir = fs::temp_directory_path() /
              ("gunstand_ui_sprite_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Texture");
    }
    ~SpriteTest() override {
        Log::RemoveSink(log);
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        fs::remove_all(dir, ec);
    }
    void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be read straight away. Binary mode keeps newline bytes in the image from being
        // translated. An empty vector still creates the file, with no content.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(SpriteTest, DecodesPngPixelsTopRowFirst) {
    std::string err;
    const std::vector<std::uint8_t> png = TestPng();
    auto sprite = Sprite::FromPng(png, err);
    ASSERT_TRUE(sprite) << err;
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_EQ(sprite->PixelAt(0, 0), glm::u8vec4(255, 0, 0, 255));
    // The first argument is the column and the second the row, counted from the top: (2, 0) is the
    // blue end of the top row and (2, 1) the grey end of the bottom one.
    EXPECT_EQ(sprite->PixelAt(2, 0), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(sprite->PixelAt(2, 1), glm::u8vec4(128, 128, 128, 128));
    EXPECT_EQ(sprite->PixelAt(3, 0), glm::u8vec4(0)) << "outside";
}

// A PNG from chunks (length, type, data; the CRC is not checked by the decoder).
std::vector<std::uint8_t> PngOf(std::uint32_t width, std::uint32_t height, std::uint32_t idatLength,
                                std::size_t idatBytes) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Writes the highest byte first, as PNG requires: 16385 becomes 0, 0, 64, 1.
    auto u32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // The stated length is written as given and not checked against the data, which is how a chunk
    // can claim far more bytes than follow it.
    auto chunk = [&](const char* type, std::uint32_t length, std::vector<std::uint8_t> data) {
        u32(length);
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        u32(0);
    };
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
    // Eight bits per channel with red, green, blue and alpha, then the default compression, filter
    // and no interlacing. With the two sizes that makes the 13 bytes stated below.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", 13, ihdr);
    // The image data is plain filler and no real stream, so the reason a case expects has to come
    // from checks made ahead of decoding.
    chunk("IDAT", idatLength, std::vector<std::uint8_t>(idatBytes, 0x78));
    chunk("IEND", 0, {});
    return out;
}

TEST_F(SpriteTest, HeadersClaimingHugeSizesAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> png;
        // Text that the error must contain, so that a refusal for some other reason fails the
        // case.
        const char* reason;
    };
    const Case cases[] = {
        // An image chunk that claims a gigabyte in a file of a few dozen bytes.
        {"huge chunk", PngOf(2, 2, 0x40000000u, 8), "cut short"},
        // (stb_image refuses this one itself.)
        {"huge image", PngOf(20000, 20000, 8, 8), "PNG"},
        {"tall image", PngOf(4, 16385, 8, 8), "more than a sprite may be"},
        {"wide image", PngOf(16385, 1, 8, 8), "more than a sprite may be"},
    };
    // Both ways of making a sprite must refuse the data: the one that decodes at once and the one
    // that puts decoding off. The last two cases are refused for a single side of 16385, though
    // the other side is only 4 or 1.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Sprite::FromPng(c.png, err), nullptr) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        // Cleared so that the second check cannot pass on the first call's message.
        err.clear();
        EXPECT_EQ(Sprite::Deferred(c.png, err), nullptr) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
}

TEST_F(SpriteTest, LoadsThroughResourcesByPath) {
    Write(dir / "Texture" / "FireButtonOn.png", TestPng());
    World world;
    Resources& resources = world.AddSystem<Resources>();
    resources.AddSearchPath(dir.string());
    // The path is given without an extension and relative to the search path; the sprite keeps
    // this same text as its own path.
    auto sprite = resources.Load<Sprite>("Texture/FireButtonOn");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->path(), "Texture/FireButtonOn");
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(SpriteTest, BadFilesGiveNoSpriteAndOneError) {
    Write(dir / "Texture" / "Broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    std::vector<std::uint8_t> truncated = TestPng();
    // Half of a valid file: the start is intact, so looking at the signature alone would not be
    // enough to reject it.
    truncated.resize(truncated.size() / 2);
    Write(dir / "Texture" / "Truncated.png", truncated);
    Write(dir / "Texture" / "Empty.png", {});
    for (const char* name : {"Broken", "Truncated", "Empty"}) {
        SCOPED_TRACE(name);
        // The error count is per file, so the previous file's error has to go first.
        log->Clear();
        EXPECT_FALSE(LoadSpriteFile((dir / "Texture" / (std::string(name) + ".png")).string()));
        EXPECT_EQ(log->ErrorCount(), 1);
        EXPECT_TRUE(log->ContainsPart(std::string(name) + ".png\": "));
    }
}

TEST_F(SpriteTest, FileSpritesDecodeWhenFirstReadAndAgainAfterARelease) {
    Write(dir / "Texture" / "Lazy.png", TestPng());
    auto resource = LoadSpriteFile((dir / "Texture" / "Lazy.png").string());
    // The loader returns a general resource pointer, so the cast also checks that the resource
    // really is a sprite.
    auto sprite = std::dynamic_pointer_cast<Sprite>(resource);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_FALSE(sprite->HasPixels()) << "the size comes from the header alone";
    // Reading a pixel is what triggers the decoding, as the HasPixels checks before and after
    // show.
    EXPECT_EQ(sprite->PixelAt(2, 1), glm::u8vec4(128, 128, 128, 128));
    EXPECT_TRUE(sprite->HasPixels());
    EXPECT_TRUE(sprite->ReleasePixels());
    EXPECT_TRUE(sprite->pixels.empty());
    // The pixels were just released, so this read has to decode the image a second time.
    EXPECT_EQ(sprite->PixelAt(0, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(log->ErrorCount(), 0);

    auto solid = Sprite::Solid(1, 1, Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Refused, and the pixels stay: there is no encoded data from which they could be decoded
    // again.
    EXPECT_FALSE(solid->ReleasePixels()) << "an image made in memory could not be made again";
    EXPECT_TRUE(solid->HasPixels());
}

TEST_F(SpriteTest, ADamagedImageBodyIsReportedOnceWhenDecodedAndReadsBlank) {
    // Whole chunks round a scrambled image body: the loader accepts the file, decoding fails.
    std::vector<std::uint8_t> png = TestPng();
    const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, png.end());
    // Skips the four letters of the chunk type and overwrites the first six bytes of the image
    // data. The chunk's length and the chunks around it stay as they were, so the damage only
    // shows when the data is decoded.
    std::fill(idat + 4, idat + 10, std::uint8_t{0xff});
    Write(dir / "Texture" / "Scrambled.png", png);
    World world;
    Resources& resources = world.AddSystem<Resources>();
    resources.AddSearchPath(dir.string());
    auto sprite = resources.Load<Sprite>("Texture/Scrambled");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(log->ErrorCount(), 0);
    EXPECT_FALSE(sprite->Decode());
    // A second use after the failed decode gives a blank pixel, and the count below stays at one
    // because the failure is not logged again.
    EXPECT_EQ(sprite->PixelAt(0, 0), glm::u8vec4(0));
    EXPECT_EQ(log->ErrorCount(), 1);
    EXPECT_TRUE(log->ContainsPart("sprite \"Texture/Scrambled\""));
}

TEST_F(SpriteTest, SolidSpriteInMemory) {
    auto sprite = Sprite::Solid(2, 3, Color{1.0f, 0.5f, 0.0f, 1.0f}, "Generated/Orange");
    EXPECT_EQ(sprite->pixels.size(), 2u * 3u * 4u);
    // The last pixel of a sprite 2 wide and 3 high. The green value 0.5 * 255 = 127.5 is rounded
    // up to 128, not cut to 127.
    EXPECT_EQ(sprite->PixelAt(1, 2), glm::u8vec4(255, 128, 0, 255));
    EXPECT_EQ(sprite->path(), "Generated/Orange");
}

} // namespace
} // namespace engine

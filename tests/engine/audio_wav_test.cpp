// WAV reading: 16-bit PCM and 32-bit float, mono and stereo, chunks it must skip, and the files
// it must refuse with one error line.
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, the order WAV uses for its numbers: 1000 is 0x03E8 and goes out as E8
// 03.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
// Shifts by 0, 8, 16 and 24 bits, so the low byte leads here too: 8000 (0x1F40) becomes 40 1F 00
// 00.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}
// Reads exactly four characters, so a shorter tag must be padded by the caller, as "fmt " is with
// its space.
void PutTag(Bytes& b, const char* tag) {
    // Byte by byte: g++ 12 at -O2 takes a 4-byte range insert into an empty vector for an
    // overflow (-Wstringop-overflow).
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe mono 16-bit PCM. MakeWav writes the fields as given and does not compare
// them with the data, which lets a test declare a header that disagrees with its samples.
struct WavSpec {
    std::uint16_t format = 1; // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    Bytes data;
    bool oddChunkBeforeData = false;
};

// Builds the body first, because the RIFF size counts what follows it: "WAVE" and the chunks, but
// not the eight bytes of tag and size. Four default samples give 4 + 24 + 16 = 44, in a file of 52
// bytes.
Bytes MakeWav(const WavSpec& s) {
    Bytes body;
    PutTag(body, "WAVE");
    if (s.oddChunkBeforeData) {
        PutTag(body, "LIST");
        // The size leaves out the pad byte. A reader that moved on by three instead of four would
        // look for "fmt " one byte too early.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0}); // padded to even
    }
    const bool ext = s.format == 0xFFFE;
    PutTag(body, "fmt ");
    // The 16 basic bytes, or 40 with the extension: its two-byte length and the 22 bytes that
    // length counts.
    Put32(body, ext ? 40 : 16);
    Put16(body, s.format);
    Put16(body, s.channels);
    Put32(body, s.rate);
    // Bytes per second, multiplied before dividing: 8000 * 1 * 16 / 8 = 16000. The next field is
    // the bytes per frame, 4 for 16-bit stereo.
    Put32(body, s.rate * s.channels * s.bits / 8);
    Put16(body, static_cast<std::uint16_t>(s.channels * s.bits / 8));
    Put16(body, s.bits);
    if (ext) {
        Put16(body, 22);
        Put16(body, s.bits);
        Put32(body, 0);
        Put16(body, 3); // sub-format: float
        // The sub-format takes 16 bytes: the format code in the first two and zeroes in these
        // fourteen.
        body.insert(body.end(), 14, 0);
    }
    PutTag(body, "data");
    Put32(body, static_cast<std::uint32_t>(s.data.size()));
    body.insert(body.end(), s.data.begin(), s.data.end());
    Bytes file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The cast keeps the two's complement bits, so -1000 is stored as 18 FC.
Bytes Pcm16(std::initializer_list<std::int16_t> samples) {
    Bytes b;
    for (std::int16_t v : samples)
        Put16(b, static_cast<std::uint16_t>(v));
    return b;
}

Bytes Float32(std::initializer_list<float> samples) {
    Bytes b;
    for (float v : samples) {
        std::uint32_t bits;
        // Copying the bytes gets at the bit pattern without reading a float through an integer
        // pointer. 0.5 is 0x3F000000 and is written 00 00 00 3F.
        std::memcpy(&bits, &v, 4);
        Put32(b, bits);
    }
    return b;
}

// Log is reached through static calls, so each test adds its own sink and takes it out again. The
// error counts below therefore start from zero in each test.
class WavTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(log_); }
    void TearDown() override { Log::RemoveSink(log_); }
    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
};

TEST_F(WavTest, ReadsPcm16MonoAndStereo) {
    WavSpec mono;
    // Holds both ends of the 16-bit range, so scaling or clamping of PCM input would show.
    mono.data = Pcm16({0, 1000, -1000, 32767, -32768, 5, 6, 7});
    const Bytes monoFile = MakeWav(mono);
    auto clip = ParseWav(monoFile.data(), monoFile.size(), "Audio/Clink.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Clink");
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768, 5, 6, 7}));
    EXPECT_FLOAT_EQ(clip->length(), 8.0f / 8000.0f);

    WavSpec stereo;
    stereo.channels = 2;
    // A rate of 4 keeps the sums easy: 12 samples in two channels are 6 frames, and 6 / 4 = 1.5
    // seconds.
    stereo.rate = 4;
    stereo.oddChunkBeforeData = true;
    stereo.data = Pcm16({1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6});
    const Bytes file = MakeWav(stereo);
    clip = ParseWav(file.data(), file.size(), "s.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 6u);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    // Samples stay interleaved, so index 3 is the second channel of the second frame.
    EXPECT_EQ(clip->samples()[3], -2);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(WavTest, ReadsFloat32AndClampsIt) {
    // Format 3 names float directly, while 0xFFFE makes the reader look at the sub-format. Both
    // must give the same samples.
    for (std::uint16_t format : {std::uint16_t(3), std::uint16_t(0xFFFE)}) {
        WavSpec s;
        s.format = format;
        s.bits = 32;
        s.data = Float32({0.0f, 0.5f, -1.0f, 2.0f});
        const Bytes file = MakeWav(s);
        auto clip = ParseWav(file.data(), file.size(), "f.wav");
        ASSERT_NE(clip, nullptr) << format;
        // The scale is 32767 with rounding: 0.5 gives 16383.5, stored as 16384, and -1.0 gives
        // -32767 rather than -32768. 2.0 is cut to 1.0 first.
        EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{0, 16384, -32767, 32767})) << format;
    }
}

TEST_F(WavTest, BadFilesGiveOneErrorAndNothing) {
    WavSpec good;
    good.data = Pcm16({1, 2, 3, 4});
    const Bytes goodFile = MakeWav(good);

    // The header still declares eight bytes of samples, but five are left.
    Bytes truncated(goodFile.begin(), goodFile.end() - 3);
    Bytes garbage(64, 0x5A);
    WavSpec eightBit = good;
    eightBit.bits = 8;
    WavSpec surround = good;
    surround.channels = 6;
    WavSpec halfFrame = good;
    halfFrame.channels = 2;
    // Three samples are 6 bytes. At 4 bytes per stereo frame that is one and a half frames.
    halfFrame.data = Pcm16({1, 2, 3});
    // 36 is the 12-byte RIFF header plus the 24-byte format chunk, so the copy stops just before
    // the "data" tag.
    Bytes noData(goodFile.begin(), goodFile.begin() + 36);
    noData[4] = 28; // RIFF size without the data chunk

    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "RIFF"},
        {"garbage", garbage, "RIFF"},
        {"truncated", truncated, "truncated"},
        {"8-bit", MakeWav(eightBit), "not supported"},
        {"6 channels", MakeWav(surround), "channels"},
        {"half a frame", MakeWav(halfFrame), "truncated"},
        {"no data", noData, "no data chunk"},
    };
    for (const auto& c : cases) {
        // Without this, errors from earlier cases would add to the count of this one.
        log_->Clear();
        EXPECT_EQ(ParseWav(c.bytes.data(), c.bytes.size(), "Audio/bad.wav"), nullptr) << c.what;
        // Must stop the test on failure, since the next line takes the first entry of the log.
        ASSERT_EQ(log_->ErrorCount(), 1) << c.what;
        const std::string line = log_->Entries().front().text;
        EXPECT_NE(line.find("Audio/bad.wav"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
    }
}

TEST_F(WavTest, LoadsFromFileAndReportsAMissingOne) {
    WavSpec s;
    s.rate = 10;
    s.data = Pcm16({1, 2, 3, 4, 5});
    const Bytes file = MakeWav(s);
    const std::string path = "audio_wav_test_shot.wav";
    {
        // The inner block closes the stream, so the bytes are written out before LoadWavFile opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    auto clip = LoadWavFile(path);
    // Removed ahead of the checks, so a failed ASSERT does not leave the file behind.
    std::remove(path.c_str());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "audio_wav_test_shot");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);

    EXPECT_EQ(LoadWavFile("no_such_sound.wav"), nullptr);
    // Counts over the whole test, so it also shows that the good load logged no error.
    EXPECT_EQ(log_->ErrorCount(), 1);
}

TEST_F(WavTest, SoundsLoadThroughResourcesAndSourcesRegisterTheirFields) {
    RegisterEngineTypes();
    const std::filesystem::path dir = "audio_test_assets";
    std::filesystem::create_directories(dir / "Audio");
    WavSpec s;
    s.rate = 4;
    s.data = Pcm16({1, 2});
    const Bytes file = MakeWav(s);
    // The stream is a temporary that closes at the end of this statement, before the resource is
    // loaded.
    std::ofstream(dir / "Audio" / "Shot.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    World world;
    auto& resources = world.AddSystem<Resources>();
    resources.AddSearchPath(dir.string());
    // The key has no extension, and path() below gives back the key rather than the file name.
    auto clip = resources.Load<AudioClip>("Audio/Shot");
    std::filesystem::remove_all(dir);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->path(), "Audio/Shot");

    const TypeInfo* type = TypeRegistry::Instance().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"clip", "loop", "volume", "mute"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    EXPECT_EQ(type->FindField("playOnAwake")->defaultValue, Json(false));
    EXPECT_NE(type->FindMethod("Play"), nullptr);
}

} // namespace
} // namespace engine

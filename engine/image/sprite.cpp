/*
 * Turns PNG bytes into RGBA8 sprites, either at once or on demand. Both ways first walk the chunks
 * and check the header's size, and failures come back as null with a reason in `err`. A deferred
 * sprite keeps its compressed bytes, so its pixels can be filled by the first Decode, dropped by
 * ReleasePixels and decoded again later. DecodeCopy followed by AdoptPixels splits that work into
 * a decode that changes no member and a separate hand-over.
 */
#include "engine/image/sprite.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// stb_image keeps only its latest failure reason, so call this before another stb_image call can
// replace it.
std::string DecoderFailure() {
    const char* reason = stbi_failure_reason();
    return std::string("not a readable PNG (") + (reason ? reason : "unknown reason") + ")";
}

std::shared_ptr<Sprite> SizedSprite(int width, int height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->width = width;
    sprite->height = height;
    return sprite;
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// a signed int. The bytes 00 00 01 02 give 258.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Walks the chunks (length, type, data, CRC) to the end marker without inflating anything:
// a cut or padded-out file is caught at load rather than when it is first drawn.
bool PngIsWhole(std::span<const std::uint8_t> bytes, std::string& err) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.data()))
        return err = "not a PNG (no PNG signature)", false;
    std::size_t at = sizeof kSignature;
    // A chunk takes 12 bytes besides its data: 4 each for length, type and CRC. `at` never passes
    // the end, so the unsigned subtraction cannot wrap.
    while (bytes.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(bytes.data() + at);
        const bool end = std::equal(bytes.data() + at + 4, bytes.data() + at + 8, "IEND");
        // Comparing with what remains, rather than adding to `at`, keeps a huge length from
        // overflowing. In a 45-byte file a first chunk of length 13 fits in 45 - 8 - 12 = 25 and
        // moves `at` to 33, where an empty end chunk fits exactly.
        if (length > bytes.size() - at - 12)
            break;
        at += 12 + static_cast<std::size_t>(length);
        if (end)
            return true;
    }
    return err = "the PNG is cut short (no end chunk)", false;
}

// Larger than any sprite the game draws; a header claiming more is a decompression bomb.
constexpr int kMaxSide = 16384;
// 67,108,864 pixels: 8192x8192 just passes, while 16384x16384 is refused although each side is
// within kMaxSide.
constexpr std::uint64_t kMaxPixels = std::uint64_t{64} << 20;

// Checked before stb_image inflates anything: every chunk lies within the file (so a chunk
// that claims gigabytes cannot make it allocate them) and the size is within bounds.
bool SafeToDecode(std::span<const std::uint8_t> bytes, int& w, int& h, std::string& err) {
    if (!PngIsWhole(bytes, err))
        return false;
    int channels = 0;
    // Reads the size from the header only; no pixels are decoded here.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) ||
        w <= 0 || h <= 0)
        return err = DecoderFailure(), false;
    if (w > kMaxSide || h > kMaxSide ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxPixels)
        return err = "the image is " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels, more than a sprite may be (16384 a side, 64 megapixels)",
               false;
    return true;
}
} // namespace

std::shared_ptr<Sprite> Sprite::FromPng(std::span<const std::uint8_t> bytes, std::string& err) {
    if (bytes.empty())
        return err = "the file is empty", nullptr;
    int w = 0, h = 0, channels = 0;
    if (!SafeToDecode(bytes, w, h, err))
        return nullptr;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used. The buffer belongs to stb_image, so it is copied and then freed with
    // stbi_image_free.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data)
        return err = DecoderFailure(), nullptr;
    auto sprite = SizedSprite(w, h);
    sprite->pixels.assign(data,
                          data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPngFile(const std::string& filePath, std::string& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(filePath, bytes)) // the file layer: packaged assets too
        return err = "cannot open the file", nullptr;
    return FromPng(bytes, err);
}

std::shared_ptr<Sprite> Sprite::Deferred(std::vector<std::uint8_t> png, std::string& err) {
    if (png.empty())
        return err = "the file is empty", nullptr;
    int w = 0, h = 0;
    if (!SafeToDecode(png, w, h, err))
        return nullptr;
    auto sprite = SizedSprite(w, h);
    // Width and height are already known, so only the pixels wait for Decode.
    sprite->png_ = std::move(png);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, Color color, std::string path) {
    auto sprite = std::make_shared<Sprite>();
    sprite->width = std::max(width, 0);
    sprite->height = std::max(height, 0);
    // Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    const std::uint8_t rgba[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    const std::size_t count =
        static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height);
    sprite->pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i)
        std::copy(rgba, rgba + 4, sprite->pixels.begin() + static_cast<std::ptrdiff_t>(i * 4));
    sprite->SetPath(std::move(path));
    return sprite;
}

// Requires the exact byte count, which PixelAt relies on for its indexing; a sprite with a zero
// side never counts as having pixels.
bool Sprite::HasPixels() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

bool Sprite::Decode() const {
    if (HasPixels())
        return true;
    // A failed decode is remembered, so a sprite read repeatedly logs its error once instead of
    // decoding again each time.
    if (png_.empty() || decodeFailed_)
        return false;
    std::string err;
    std::shared_ptr<Sprite> decoded = FromPng(png_, err);
    // Callers may already have used the header's size, so pixels of another size are refused
    // rather than changing it.
    if (decoded && (decoded->width != width || decoded->height != height))
        err = "its size differs from its header", decoded = nullptr;
    if (!decoded) {
        decodeFailed_ = true;
        Log::Error("sprite \"{}\": {}; it is drawn blank", path(), err);
        return false;
    }
    pixels = std::move(decoded->pixels);
    return true;
}

bool Sprite::DecodeCopy(std::vector<std::uint8_t>& out) const {
    // Reads only the PNG bytes and the size, which never change once loaded.
    if (png_.empty())
        return false;
    // Failure is reported only by the return value: nothing is logged, decodeFailed_ stays as it
    // was and `out` is left untouched.
    std::string err;
    std::shared_ptr<Sprite> decoded = FromPng(png_, err);
    if (!decoded || decoded->width != width || decoded->height != height)
        return false;
    out = std::move(decoded->pixels);
    return true;
}

// Pixels already present win. The move happens only after the checks, so a refused buffer stays
// intact with the caller.
bool Sprite::AdoptPixels(std::vector<std::uint8_t>&& decoded) const {
    if (HasPixels() ||
        decoded.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    pixels = std::move(decoded);
    return true;
}

bool Sprite::ReleasePixels() const {
    // Without the PNG bytes the pixels could not be rebuilt, so sprites from Solid or FromPng keep
    // theirs.
    if (png_.empty() || pixels.empty())
        return false;
    // Assigning a new vector gives the memory back, whereas clear() would keep the capacity.
    pixels = std::vector<std::uint8_t>();
    return true;
}

glm::u8vec4 Sprite::PixelAt(int x, int y) const {
    // Bounds come first, so a coordinate outside the image never triggers a decode. Outside points
    // and failed decodes both read as transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height || !Decode())
        return glm::u8vec4(0);
    // Rows are stored without padding: at width 10, the point (3, 2) starts at byte (20 + 3) * 4 =
    // 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// Damage inside the compressed data passes this load and shows up only at the first Decode,
// because just the chunk layout and header are checked here.
std::shared_ptr<Resource> LoadSpriteFile(const std::string& filePath) {
    std::string err;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<Sprite> sprite = ReadFileBytes(filePath, bytes)
                                         ? Sprite::Deferred(std::move(bytes), err)
                                         : (err = "cannot open the file", nullptr);
    if (!sprite)
        Log::Error("sprite \"{}\": {} — is it a PNG image?", filePath, err);
    return sprite;
}

} // namespace engine

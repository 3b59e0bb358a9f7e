/*
 * Makes sprites from PNG bytes, from a file or from a single colour, storing four bytes per pixel,
 * row after row. LoadSpriteFile goes through FromPngFile, which reads the whole file and passes it
 * to FromPng; a failure comes back as null with the reason in `err`, which LoadSpriteFile logs.
 */
#include "engine/ui/sprite.h"

#include "engine/core/log.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<Sprite> Sprite::FromPng(std::span<const std::uint8_t> bytes, std::string& err) {
    // The comma operator sets `err` first and then yields the null that is returned.
    if (bytes.empty())
        return err = "the file is empty", nullptr;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds; `channels` receives the
    // file's own count.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        err = std::string("not a readable PNG (") + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->width = w;
    sprite->height = h;
    // Widening before multiplying keeps the byte count from overflowing int. The pixels are
    // copied, so the decoder's buffer can be freed.
    sprite->pixels.assign(data,
                          data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPngFile(const std::string& filePath, std::string& err) {
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return err = "cannot open the file", nullptr;
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    return FromPng(bytes, err);
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, Color color, std::string path) {
    auto sprite = std::make_shared<Sprite>();
    // A negative size becomes 0, which gives a sprite without pixels.
    sprite->width = std::max(width, 0);
    sprite->height = std::max(height, 0);
    auto byte = [](float v) {
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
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

glm::u8vec4 Sprite::PixelAt(int x, int y) const {
    // Outside the image the result is transparent black, with no read from `pixels`.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return glm::u8vec4(0);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

std::shared_ptr<Resource> LoadSpriteFile(const std::string& filePath) {
    std::string err;
    std::shared_ptr<Sprite> sprite = Sprite::FromPngFile(filePath, err);
    if (!sprite)
        Log::Error("sprite \"{}\": {} — is it a PNG image?", filePath, err);
    return sprite;
}

} // namespace engine

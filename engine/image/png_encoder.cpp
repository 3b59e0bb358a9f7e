// WritePng: see png_encoder.h. Each row gets the PNG filter whose output has the smallest sum of
// magnitudes (the usual heuristic), then goes through zlib; a full output buffer becomes one
// IDAT chunk.
#include "engine/image/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// Checks the arguments, writes the signature and the IHDR chunk, then takes the pixels row by row.
// Filter fills one candidate buffer per filter type, the cheapest goes into a single zlib stream,
// and drain passes the compressed bytes to WriteChunk. That stream spans the whole image, so IDAT
// boundaries fall where the output buffer ends, not where rows do. The caller keeps ownership of
// the file, which stays open and may hold a partial image after a failure.
constexpr std::size_t kChunkBytes = 64u << 10;

// Shifts instead of copying memory, so the result does not depend on the host's byte order: 640
// becomes 00 00 02 80.
void PutBigEndian(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

bool WriteChunk(std::FILE* file, const char type[4], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(size));
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<std::uint8_t>(type[i]);
    // The checksum covers the type and the data but not the length, so it starts at the fifth byte
    // of the head.
    uLong crc = crc32(0L, head + 4, 4);
    // zlib's crc32 restarts when given a null buffer, which would lose the type's checksum for the
    // empty IEND chunk.
    if (size)
        crc = crc32(crc, data, static_cast<uInt>(size));
    std::uint8_t tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    return std::fwrite(head, 1, 8, file) == 8 &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// Picks the neighbour nearest to a + b - c. Ties go to a, then b, and a decoder relies on that
// same order. With a = 10, b = 20, c = 15 the estimate is 15, so c is returned.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Fills `out` (filter byte first) with `row` filtered by `filter` against `prev` (null on the
// first row); returns the sum of the filtered bytes read as signed.
std::uint64_t Filter(int filter, const std::uint8_t* row, const std::uint8_t* prev,
                     std::size_t stride, std::size_t bpp, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(filter);
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < stride; ++i) {
        // Neighbours left of the row or above the image count as zero, as a decoder assumes.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev ? prev[i] : 0;
        const int c = prev && i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            predicted = (a + b) / 2;
            break;
        case 4:
            predicted = Paeth(a, b, c);
            break;
        default:
            break;
        }
        // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, which costs 5 when
        // read as signed.
        const auto v = static_cast<std::uint8_t>(row[i] - predicted);
        out[i + 1] = v;
        cost += static_cast<std::uint64_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(v))));
    }
    return cost;
}

} // namespace

bool WritePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string& error,
              int channels) {
    if (width <= 0 || height <= 0) {
        error = "an image needs a width and a height";
        return false;
    }
    if (channels != 3 && channels != 4) {
        error = "an image needs 3 or 4 channels";
        return false;
    }
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;                     // bits per channel
    header[9] = channels == 4 ? 6 : 2; // RGBA or RGB
    if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", header, 13)) {
        error = "the file took no bytes";
        return false;
    }

    z_stream z{};
    // Level 4 and the filtered strategy: most of level 9's size at a fraction of its time.
    if (deflateInit2(&z, 4, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        error = "the compressor did not start";
        return false;
    }
    const auto bpp = static_cast<std::size_t>(channels);
    const std::size_t stride = static_cast<std::size_t>(width) * bpp;
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (auto& c : candidates)
        c.resize(stride + 1);
    std::vector<std::uint8_t> out(kChunkBytes);
    bool ok = true;
    // A completely filled buffer may mean more output is waiting, so the loop runs until space is
    // left over. By then the input is used up and the row's candidate buffer can be reused.
    auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                return false;
            const std::size_t produced = out.size() - z.avail_out;
            if (produced && !WriteChunk(file, "IDAT", out.data(), produced))
                return false;
        } while (z.avail_out == 0);
        return true;
    };
    for (int y = 0; y < height && ok; ++y) {
        const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * stride;
        // Points at the raw pixels above, since filters predict from unfiltered bytes.
        const std::uint8_t* prev = y > 0 ? row - stride : nullptr;
        int best = 0;
        std::uint64_t bestCost = ~std::uint64_t{0};
        for (int f = 0; f < 5; ++f) {
            const std::uint64_t cost = Filter(f, row, prev, stride, bpp, candidates[f].data());
            // Strictly less, so a tie keeps the lower filter number.
            if (cost < bestCost) {
                bestCost = cost;
                best = f;
            }
        }
        z.next_in = candidates[best].data();
        z.avail_in = static_cast<uInt>(stride + 1);
        ok = drain(Z_NO_FLUSH);
    }
    ok = ok && drain(Z_FINISH);
    // Runs after a failed write too, so the compressor's memory is released on both paths.
    deflateEnd(&z);
    if (!ok || !WriteChunk(file, "IEND", nullptr, 0)) {
        error = "the file took only part of the image";
        return false;
    }
    return true;
}

} // namespace engine

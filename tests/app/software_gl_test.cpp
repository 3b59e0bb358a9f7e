// Which GL renderer strings count as a CPU rasteriser (no multisampled window, one shadow tap).
#include "engine/render/gl/software_gl.h"

#include <gtest/gtest.h>

namespace engine::gl {
namespace {

TEST(SoftwareGlTest, NamesTheCpuRasterisersAndNoGpu) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mali-G52", false},
        {"Adreno (TM) 610", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareGl(c.name), c.software) << c.name;
}

} // namespace
} // namespace engine::gl

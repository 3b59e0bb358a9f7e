// The one translation unit that compiles stb_image's implementation (PNG only: all the engine
// reads). Screenshots are written by png_encoder.cpp.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

// The one translation unit that compiles stb_image_write (screenshots).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

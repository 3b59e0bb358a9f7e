// The generator's own copy of stb_image_write's implementation: the tool links no engine
// library (the engine's copy lives in the window layer).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

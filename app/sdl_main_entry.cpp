// The game's entry point in its shared library (libgunstand.so): SDL's Android activity loads
// the library and calls SDL_main; gunstand-launch does the same on the desktop.
#include "app/app_main.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
    return app::Main(argc, argv);
}

// The gunstand executable's entry point; the game itself is app::Main (app_main.cpp), which the
// shared library's SDL_main calls on a phone.
#include "app/app_main.h"

int main(int argc, char** argv) {
    return app::Main(argc, argv);
}

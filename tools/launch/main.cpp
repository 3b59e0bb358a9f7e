// gunstand-launch: loads the game built as a shared library and calls its SDL_main, as SDL's
// Android activity does with libgunstand.so on a phone. It lets the desktop build and the tests
// run the phone's entry point.
//
// Usage: gunstand-launch LIBRARY [game options...]
#include <dlfcn.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gunstand-launch LIBRARY [game options...]\n");
        return 64;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "gunstand-launch: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "SDL_main"));
    if (!entry) {
        std::fprintf(stderr, "gunstand-launch: %s has no SDL_main: %s\n", argv[1], dlerror());
        return 1;
    }
    // The game sees the library as its program name, as SDL passes "app_process" or the like.
    std::vector<char*> args(argv + 1, argv + argc);
    args.push_back(nullptr);
    const int status = entry(static_cast<int>(args.size() - 1), args.data());
    // Not unloaded: the game's static objects end with the process, as on the phone.
    return status;
}

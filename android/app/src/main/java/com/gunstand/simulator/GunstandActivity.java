// Gunstand's activity: SDL2's own, loading our native libraries. The game's entry point is
// SDL_main in libgunstand.so (app/sdl_main_entry.cpp).
package com.gunstand.simulator;

import org.libsdl.app.SDLActivity;

public class GunstandActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // Load order matters: each after the libraries it links. The last one holds SDL_main.
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "SDL2_ttf", "epoxy", "gunstand"};
    }
}

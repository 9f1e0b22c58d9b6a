// The smallest SDL2 program that starts video and exits: the floor a cold start of the game is measured against.
#include <SDL.h>

int main(int, char**) {
    // Without a display the dummy driver starts instead, as the game's headless runs have no window either.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    }
    SDL_Quit();
    return 0;
}

// Internal: SDL2_ttf's functions, loaded when the first text is drawn rather than at program start.
#pragma once

#include <SDL_ttf.h>

namespace sprig::sdl {

// SDL2_ttf brings FreeType, HarfBuzz, GLib and their own dependencies, some ten libraries: linked, every start
// would load and bind them before the title screen, which shows no text. Opened at run time on the desktop;
// the browser build links it (SdlTtfLinked.cpp).
struct TtfLibrary {
    decltype(&TTF_Init) init;
    decltype(&TTF_Quit) quit;
    decltype(&TTF_OpenFont) openFont;
    decltype(&TTF_CloseFont) closeFont;
    decltype(&TTF_SetFontStyle) setFontStyle;
    decltype(&TTF_SetFontOutline) setFontOutline;
    decltype(&TTF_FontHeight) fontHeight;
    decltype(&TTF_RenderUTF8_Blended) renderBlended;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderBlendedWrapped;
};

// Loaded on the first call and kept; null (with the reason in `error`) when the library or a function is missing.
const TtfLibrary* ttfLibrary(const char*& error);

}  // namespace sprig::sdl

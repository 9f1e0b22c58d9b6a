// SDL2_ttf's functions as linked into the program, for the browser build, which has no libraries to open.
#include "SdlTtfLibrary.h"

namespace sprig::sdl {

const TtfLibrary* ttfLibrary(const char*& error) {
    static const TtfLibrary linked{&TTF_Init,
                                   &TTF_Quit,
                                   &TTF_OpenFont,
                                   &TTF_CloseFont,
                                   &TTF_SetFontStyle,
                                   &TTF_SetFontOutline,
                                   &TTF_FontHeight,
                                   &TTF_RenderUTF8_Blended,
                                   &TTF_RenderUTF8_Blended_Wrapped};
    error = nullptr;
    return &linked;
}

}  // namespace sprig::sdl

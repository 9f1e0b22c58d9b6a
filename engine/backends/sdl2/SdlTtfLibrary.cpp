// Loads SDL2_ttf by its shared-library name and looks up the functions the text rasteriser calls.
#include "SdlTtfLibrary.h"

#include "SharedLibrary.h"

namespace sprig::sdl {

namespace {

using detail::lookUp;

// SDL2_ttf's ABI name on Linux for every 2.x release.
constexpr const char* kTtfSoname = "libSDL2_ttf-2.0.so.0";

bool lookUpAll(void* library, TtfLibrary& f) {
    return lookUp(library, "TTF_Init", f.init) && lookUp(library, "TTF_Quit", f.quit) &&
           lookUp(library, "TTF_OpenFont", f.openFont) && lookUp(library, "TTF_CloseFont", f.closeFont) &&
           lookUp(library, "TTF_SetFontStyle", f.setFontStyle) &&
           lookUp(library, "TTF_SetFontOutline", f.setFontOutline) && lookUp(library, "TTF_FontHeight", f.fontHeight) &&
           lookUp(library, "TTF_RenderUTF8_Blended", f.renderBlended) &&
           lookUp(library, "TTF_RenderUTF8_Blended_Wrapped", f.renderBlendedWrapped);
}

}  // namespace

const TtfLibrary* ttfLibrary(const char*& error) {
    static const detail::LoadedLibrary<TtfLibrary> loaded = detail::openLibrary<TtfLibrary>(kTtfSoname, lookUpAll);
    return detail::functionsOf(loaded, error);
}

}  // namespace sprig::sdl

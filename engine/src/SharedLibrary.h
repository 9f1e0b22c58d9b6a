// Internal: looking up a function of a library opened at run time (dlopen) by its name.
#pragma once

#include <dlfcn.h>

namespace sprig::detail {

// Sets `out` to the function `name` of `library`; false when the library has no such function.
template <class F>
bool lookUp(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

// A library's functions as one opening of it found them.
template <class Functions>
struct LoadedLibrary {
    Functions functions{};
    bool ok = false;
    const char* error = nullptr;  // dlerror's words when opening or a lookup failed
};

// Opens the library by its shared-library name (kept for the life of the process) and lets `lookUpAll` fill its
// functions: `lookUpAll(library, functions)` is true when every one was found.
template <class Functions, class LookUpAll>
LoadedLibrary<Functions> openLibrary(const char* soname, LookUpAll lookUpAll) {
    LoadedLibrary<Functions> loaded;
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.error = dlerror();
        return loaded;
    }
    loaded.ok = lookUpAll(library, loaded.functions);
    if (!loaded.ok) loaded.error = dlerror();
    return loaded;
}

// The functions of a library opened once, on first use: null (and `error` set) when it cannot be.
template <class Functions>
const Functions* functionsOf(const LoadedLibrary<Functions>& loaded, const char*& error) {
    error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace sprig::detail

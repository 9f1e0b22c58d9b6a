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

}  // namespace sprig::detail

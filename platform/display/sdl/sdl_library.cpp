/*
 * Binds SDL at run time instead of at link time: load() opens the library and fills a table of
 * function pointers from the entry list, and loadSdlLibrary hands that table out only when every
 * entry was found. The outcome is kept, so a failed load is not tried again and later calls report
 * the same reason.
 */
#include "display/sdl/sdl_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace platform::display {
namespace {

struct LoadedLibrary {
    SdlLibrary entries;
    bool complete = false;
    std::string error;
};

// Never unloaded: SDL and the X and D-Bus libraries it brings in keep state to the end of
// the process.
LoadedLibrary load() {
    LoadedLibrary loaded;
    void* library = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        loaded.error = why ? why : std::string("cannot load ") + kSdlLibraryName;
        return loaded;
    }
    auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        // Only the first missing entry is reported; the rest are still looked up.
        if (!entry && loaded.error.empty()) {
            loaded.error = std::string(kSdlLibraryName) + " has no " + name;
        }
    };
// InitSubSystem, for example, is looked up as "SDL_InitSubSystem".
#define VANTRELO_SDL_BIND(name) bind(loaded.entries.name, "SDL_" #name);
    VANTRELO_SDL_ENTRIES(VANTRELO_SDL_BIND)
#undef VANTRELO_SDL_BIND
    loaded.complete = loaded.error.empty();
    return loaded;
}

}  // namespace

const SdlLibrary* loadSdlLibrary(std::string* error) {
    static const LoadedLibrary loaded = load();
    if (!loaded.complete) {
        *error = loaded.error;
        return nullptr;
    }
    return &loaded.entries;
}

}  // namespace platform::display

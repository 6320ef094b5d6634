// libSDL2, loaded by name when the first window opens: a headless device loads nothing of it,
// nor the fifty-odd libraries it brings (X, Wayland, sound, D-Bus), which a start would
// otherwise spend most of its time mapping.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace platform::display {

// The entries of libSDL2 that the window uses.
#define VANTRELO_SDL_ENTRIES(X)       \
    X(InitSubSystem)                  \
    X(QuitSubSystem)                  \
    X(GetError)                       \
    X(SetHint)                        \
    X(CreateWindow)                   \
    X(DestroyWindow)                  \
    X(SetWindowIcon)                  \
    X(CreateRenderer)                 \
    X(DestroyRenderer)                \
    X(SetRenderDrawColor)             \
    X(RenderClear)                    \
    X(RenderCopy)                     \
    X(RenderPresent)                  \
    X(CreateTexture)                  \
    X(DestroyTexture)                 \
    X(UpdateTexture)                  \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(FreeSurface)                    \
    X(StartTextInput)                 \
    X(PollEvent)

struct SdlLibrary {
#define VANTRELO_SDL_ENTRY(name) decltype(&SDL_##name) name = nullptr;
    VANTRELO_SDL_ENTRIES(VANTRELO_SDL_ENTRY)
#undef VANTRELO_SDL_ENTRY
};

// The library's soname, as the dynamic loader looks it up.
inline constexpr char kSdlLibraryName[] = "libSDL2-2.0.so.0";

// The loaded library, loaded on the first call and kept to the end of the process; null with
// the reason in `error` when it cannot be loaded or lacks an entry.
const SdlLibrary* loadSdlLibrary(std::string* error);

}  // namespace platform::display

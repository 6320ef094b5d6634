/*
 * Gives the host window its title and icon from what the running program shows. The title comes
 * from the foreground window's caption, the icon from the program's resources, decoded and
 * converted to the 32-bit pixels SDL takes. When a step of the icon path yields nothing, the
 * window is left as it was.
 */
#include "display/sdl/window_identity.h"

#include <vector>

#include "gdi/icons.h"
#include "kernel/utf.h"
#include "platform/user.h"
#include "user/resources.h"

namespace platform::display {
namespace {

const ResourceEntry* firstIconGroup() {
    const ResourceTable* table = user::firstModuleResources();
    const ResourceEntry* first = nullptr;
    const auto groupIcon = static_cast<WORD>(reinterpret_cast<UINT_PTR>(RT_GROUP_ICON));
    // A null table ends the loop at once and gives no group.
    for (SIZE_T i = 0; table && i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (e.type == groupIcon && (!first || e.name < first->name)) {
            first = &e;
        }
    }
    return first;
}

}  // namespace

std::string hostWindowTitle() {
    WCHAR caption[256] = {};
    HWND foreground = GetForegroundWindow();
    if (!foreground || GetWindowTextW(foreground, caption, 256) == 0) {
        return "Vantrelo";
    }
    return toUtf8(caption);
}

void setProgramIcon(const SdlLibrary& sdl, SDL_Window* window) {
    const ResourceEntry* group = firstIconGroup();
    auto icon = group ? gdi::iconFromIco(group->data, group->size) : std::nullopt;
    if (!icon || icon->images.empty()) {
        return;
    }
    const gdi::IconImage* largest = &icon->images.front();
    for (const gdi::IconImage& image : icon->images) {
        if (image.width * image.height > largest->width * largest->height) {
            largest = &image;
        }
    }
    std::vector<Uint32> argb;
    for (size_t i = 0; i < largest->pixels.size(); ++i) {
        // The mask may be shorter than the pixels; those beyond its end count as opaque.
        bool transparent = i < largest->transparent.size() && largest->transparent[i];
        // An opaque 0x00FF8000 becomes 0xFFFF8000; a transparent pixel becomes 0.
        argb.push_back(transparent ? 0 : 0xFF000000 | largest->pixels[i]);
    }
    // The surface borrows argb's memory, so the vector must outlive it.
    SDL_Surface* surface =
        sdl.CreateRGBSurfaceWithFormatFrom(argb.data(), largest->width, largest->height, 32,
                                           largest->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        sdl.SetWindowIcon(window, surface);
        sdl.FreeSurface(surface);
    }
}

}  // namespace platform::display

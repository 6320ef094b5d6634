// Image lists: icons copied at the list's cell size.
#include <memory>
#include <unordered_map>
#include <vector>

#include "gdi/image_list.h"

#include "gdi/device_context.h"
#include "gdi/icons.h"
#include "kernel/device_services.h"
#include "platform/controls.h"
#include "platform/kernel.h"

namespace {

// images and resourceIds run in parallel: entry i of one belongs to entry i of the other, so both
// must change together.
struct ImageList {
    int cx;
    int cy;
    UINT flags;
    std::vector<platform::gdi::IconImage> images;
    std::vector<int> resourceIds;  // each image's icon's, for what automation tells of a row
};

// Handles are plain numbers rather than addresses: 0x30000, 0x30004 and so on. A number is not
// handed out again after its list is destroyed, so an old handle fails the lookup instead of
// reaching a newer list.
struct Lists {
    std::unordered_map<HIMAGELIST, std::unique_ptr<ImageList>> open;
    ULONG_PTR next = 0x30000;
};

Lists& lists() {
    return platform::device().get<Lists>();
}

// The pointer stays owned by the table and is good until ImageList_Destroy erases the entry.
ImageList* listOf(HIMAGELIST handle) {
    auto it = lists().open.find(handle);
    if (it == lists().open.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace

namespace platform::gdi {}  // namespace platform::gdi

// The initial count only reserves room; the list still starts with no images. The last argument is
// ignored, since the vector grows as needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0 || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto handle = reinterpret_cast<HIMAGELIST>(lists().next);
    lists().next += 4;
    auto list = std::make_unique<ImageList>(ImageList{cx, cy, flags, {}, {}});
    list->images.reserve(static_cast<size_t>(initial));
    lists().open.emplace(handle, std::move(list));
    return handle;
}

// An index of -1 appends and returns the new position; another index must name an existing image,
// so one equal to the count is refused. Failure also returns -1.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    ImageList* list = listOf(handle);
    const platform::gdi::Icon* source = platform::gdi::iconOf(icon);
    if (!list || !source || index < -1 || index >= static_cast<int>(list->images.size())) {
        return -1;
    }
    // The icon's image of the cell's width (its small image in a 16-wide list), placed at
    // the top left of a cell; the rest of the cell is transparent.
    const platform::gdi::IconImage* best = &source->image();
    // Only the width has to match, and the last match wins. Without a match the primary image
    // stays.
    for (const auto& image : source->images) {
        if (image.width == list->cx) {
            best = &image;
        }
    }
    platform::gdi::IconImage cell;
    cell.width = list->cx;
    cell.height = list->cy;
    cell.pixels.assign(static_cast<size_t>(list->cx * list->cy), 0);
    cell.transparent.assign(static_cast<size_t>(list->cx * list->cy), true);
    // Copies without scaling: a 32 x 32 image in a 16 x 16 cell keeps just its top left quarter,
    // and a smaller image leaves the rest of the cell as filled above.
    for (int y = 0; y < std::min(list->cy, best->height); ++y) {
        for (int x = 0; x < std::min(list->cx, best->width); ++x) {
            size_t from = static_cast<size_t>(y * best->width + x),
                   to = static_cast<size_t>(y * list->cx + x);
            cell.pixels[to] = best->pixels[from];
            // In a list made without ILC_MASK the copied pixels all become opaque, though cell
            // space beyond the image remains transparent.
            cell.transparent[to] =
                (list->flags & ILC_MASK) ? static_cast<bool>(best->transparent[from]) : false;
        }
    }
    if (index == -1) {
        list->images.push_back(std::move(cell));
        list->resourceIds.push_back(source->resourceId);
        return static_cast<int>(list->images.size() - 1);
    }
    list->images[static_cast<size_t>(index)] = std::move(cell);
    list->resourceIds[static_cast<size_t>(index)] = source->resourceId;
    return index;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    ImageList* list = listOf(handle);
    if (!list || !cx || !cy) {
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// Zero stands for an empty list and for an unknown handle alike; only the latter sets the last
// error.
int ImageList_GetImageCount(HIMAGELIST handle) {
    ImageList* list = listOf(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

// The style argument is ignored and the mask is applied through DI_NORMAL. Cells already have the
// list's size, so drawIconImage maps their pixels one to one.
BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT) {
    ImageList* list = listOf(handle);
    platform::gdi::DeviceContext* c = platform::gdi::contextOf(dc);
    if (!list || !c || index < 0 || index >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    platform::gdi::DrawnItem drawn;
    drawn.kind = platform::gdi::DrawnItem::Kind::Icon;
    drawn.rect = RECT{x, y, x + list->cx, y + list->cy};
    drawn.resourceId = list->resourceIds[static_cast<size_t>(index)];
    platform::gdi::noteDrawn(*c, std::move(drawn));
    platform::gdi::drawIconImage(*c, list->images[static_cast<size_t>(index)], x, y, list->cx,
                                 list->cy, DI_NORMAL);
    return TRUE;
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
    // Erasing the entry frees the list and its images; a count of zero erased means the handle was
    // unknown.
    if (!lists().open.erase(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

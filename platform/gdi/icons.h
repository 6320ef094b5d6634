// Icons from ICO data (an icon directory with DIB images and AND masks, 1 to 32 bits).
#pragma once

#include <cstddef>
#include <optional>

#include "gdi/objects.h"

namespace platform::gdi {

// Every image of an ICO file; nothing when the data is not a well-formed icon.
std::optional<Icon> iconFromIco(const BYTE* data, size_t size);

struct DeviceContext;
// Draws an image at client (x, y) scaled to width x height; with DI_MASK its transparent
// pixels leave the screen as it is.
void drawIconImage(const DeviceContext& dc, const IconImage& image, int x, int y, int width,
                   int height, UINT flags);

}  // namespace platform::gdi

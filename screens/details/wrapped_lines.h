// A paragraph as lines of at most a width in pixels, in the font of a device context: broken
// after the last space that fits, and a word wider than the line where it must be, never
// inside a character.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"

std::vector<std::u16string> wrappedLines(HDC dc, const std::u16string& paragraph, int width);

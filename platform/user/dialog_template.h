// Reading the binary dialog template (DLGTEMPLATE and its DWORD-aligned items).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::user {

struct DialogItemData {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::u16string className;
    std::u16string text;
    std::vector<BYTE> creationData;
};

struct DialogTemplateData {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string className;
    std::u16string caption;
    WORD pointSize = 0;
    std::u16string fontFace;
    std::vector<DialogItemData> items;
};

// Parses at most `size` bytes; nothing when the template is cut short or malformed.
std::optional<DialogTemplateData> parseDialogTemplate(const BYTE* data, size_t size);

}  // namespace platform::user

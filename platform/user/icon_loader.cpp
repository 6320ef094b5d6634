// LoadIconW: an icon group of a module's resources holds ICO data.
#include "gdi/icons.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_GROUP_ICON);
    if (!found) {
        return nullptr;
    }
    auto* data = static_cast<const BYTE*>(LoadResource(instance, found));
    auto icon = platform::gdi::iconFromIco(data, SizeofResource(instance, found));
    // The resource was found but its bytes did not make an icon; the caller sees this as missing
    // data.
    if (!icon) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // An integer name carries its id in the pointer value itself, so it must not be read as a
    // string.
    if (IS_INTRESOURCE(name)) {
        icon->resourceId = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    }
    return platform::gdi::addIcon(std::move(*icon));
}

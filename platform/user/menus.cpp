/*
 * Reads menu resources into trees of items and answers the menu calls on them. Each popup is a
 * Menu of its own in a table kept with the device, and its parent item holds just the handle.
 * Every access goes through menuOf, so a handle whose menu is gone gives null instead of a
 * dangling pointer.
 */
#include "user/menus.h"

#include <map>
#include <memory>

#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

struct Menus {
    std::map<HMENU, std::unique_ptr<Menu>> open;
    ULONG_PTR next = 0x50000;
};

Menus& menus() {
    return device().get<Menus>();
}

// Handles count upwards and are not reused, so one kept after its menu was destroyed does not come
// to mean another menu.
HMENU addMenu() {
    HMENU handle = reinterpret_cast<HMENU>(menus().next);
    menus().next += 4;
    menus().open.emplace(handle, std::make_unique<Menu>());
    return handle;
}

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool word(WORD* out) {
        if (at_ + 2 > size_)
            return false;
        *out = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool string(std::u16string* out) {
        for (WORD c; word(&c);) {
            if (c == 0)
                return true;
            out->push_back(static_cast<char16_t>(c));
        }
        return false;
    }
    bool skip(size_t n) {
        at_ += n;
        return at_ <= size_;
    }

  private:
    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
};

// The items of one level, up to the one marked MF_END.
bool readItems(Reader& r, HMENU into, int depth) {
    // The top level has depth 0, so nine levels are accepted; the limit keeps the recursion
    // bounded whatever the data says.
    if (depth > 8) {
        return false;
    }
    for (;;) {
        WORD flags = 0, id = 0;
        MenuItem item;
        // A popup item has no id word in the data; reading one would take the first character of
        // its text.
        if (!r.word(&flags) || (!(flags & MF_POPUP) && !r.word(&id)) || !r.string(&item.text)) {
            return false;
        }
        item.id = id;
        item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
        item.checked = (flags & MF_CHECKED) != 0;
        // A separator has no flag of its own here: it is a plain item with id 0 and no text.
        item.separator = !(flags & MF_POPUP) && id == 0 && item.text.empty();
        if (flags & MF_POPUP) {
            item.popup = addMenu();
            if (!readItems(r, item.popup, depth + 1)) {
                return false;
            }
        }
        menuOf(into)->items.push_back(std::move(item));
        // The flags belong to this level, so the end mark of a nested popup does not end its
        // parent. A popup item marked MF_END still has its children read first.
        if (flags & MF_END) {
            return true;
        }
    }
}

// Takes the nested popups out before the menu itself, since its items hold their handles. Items
// without a popup hold null, which menuOf does not find, and that ends the recursion.
void destroy(HMENU menu) {
    Menu* m = menuOf(menu);
    if (!m) {
        return;
    }
    for (const MenuItem& item : m->items) {
        destroy(item.popup);
    }
    menus().open.erase(menu);
}

// Searches depth first and returns the first match. Popup items and separators are passed over, so
// a command id of 0 does not hit a separator.
MenuItem* findById(HMENU menu, UINT id) {
    Menu* m = menuOf(menu);
    if (!m)
        return nullptr;
    for (MenuItem& item : m->items) {
        if (!item.popup && !item.separator && item.id == id)
            return &item;
        if (MenuItem* inner = findById(item.popup, id))
            return inner;
    }
    return nullptr;
}

// An item by position in `menu` itself, or by command anywhere below it.
MenuItem* findItem(HMENU menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        Menu* m = menuOf(menu);
        return m && item < m->items.size() ? &m->items[item] : nullptr;
    }
    return findById(menu, item);
}

}  // namespace

Menu* menuOf(HMENU menu) {
    auto it = menus().open.find(menu);
    return it == menus().open.end() ? nullptr : it->second.get();
}

}  // namespace platform::user

using namespace platform::user;

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_MENU);
    if (!found) {
        return nullptr;
    }
    Reader r(static_cast<const BYTE*>(LoadResource(instance, found)),
             SizeofResource(instance, found));
    WORD version = 0, headerSize = 0;
    HMENU menu = addMenu();
    // The header gives its own length, and that many bytes are skipped to reach the first item.
    if (!r.word(&version) || !r.word(&headerSize) || !r.skip(headerSize) ||
        !readItems(r, menu, 0)) {
        destroy(menu);
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return menu;
}

BOOL DestroyMenu(HMENU menu) {
    if (!menuOf(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroy(menu);
    return TRUE;
}

// An item that opens no popup gives null, just as a position out of range does.
HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = menuOf(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) {
        return nullptr;
    }
    return m->items[static_cast<size_t>(position)].popup;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* target = findItem(menu, item, flags);
    if (!target) {
        return static_cast<DWORD>(-1);
    }
    // Grey and disabled share one state, so an item set with MF_DISABLED is reported as MF_GRAYED
    // next time. The -1 for a missing item cannot be mistaken for either state.
    DWORD previous = target->grayed ? MF_GRAYED : MF_ENABLED;
    target->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* target = findItem(menu, item, flags);
    if (!target) {
        return static_cast<DWORD>(-1);
    }
    DWORD previous = target->checked ? MF_CHECKED : MF_UNCHECKED;
    target->checked = (flags & MF_CHECKED) != 0;
    return previous;
}

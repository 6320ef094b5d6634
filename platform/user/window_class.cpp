/*
 * Keeps window classes in one map keyed by name, with ASCII letters lowered on both registration
 * and lookup. RegisterClassW checks a program's class, copies it and enters it through
 * registerSystemClass, so a name can be taken just once whoever registers it.
 */
#include "user/window_class.h"

#include <map>

#include "kernel/device_services.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

std::u16string foldCase(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return out;
}

struct Classes {
    std::map<std::u16string, std::shared_ptr<WindowClass>> byName;  // folded case
    ATOM nextAtom = 0xC000;
};

std::map<std::u16string, std::shared_ptr<WindowClass>>& classes() {
    return device().get<Classes>().byName;
}

}  // namespace

std::shared_ptr<WindowClass> findClass(std::u16string_view name) {
    auto it = classes().find(foldCase(name));
    return it == classes().end() ? nullptr : it->second;
}

bool registerSystemClass(const WindowClass& windowClass) {
    // emplace leaves an existing entry alone: a second registration of a name, even in another
    // case, fails and the first class stays.
    auto [it, inserted] =
        classes().emplace(foldCase(windowClass.name), std::make_shared<WindowClass>(windowClass));
    return inserted;
}

}  // namespace platform::user

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
        wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::user::WindowClass c;
    c.name = wc->lpszClassName;
    c.procedure = wc->lpfnWndProc;
    c.windowExtra = wc->cbWndExtra;
    c.instance = wc->hInstance;
    c.background = wc->hbrBackground;
    if (!platform::user::registerSystemClass(c)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // An atom is used up only on success, the first being 0xC000. It is not stored with the class,
    // so findClass works by name alone.
    return platform::device().get<platform::user::Classes>().nextAtom++;
}

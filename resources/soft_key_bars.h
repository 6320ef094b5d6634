// The soft-key bars in the shell's menu-bar resource form: the menu, the button count, then
// per button its image, command, state, style, label string, a reserved word and the popup
// of the menu it opens. A bar of two keys is 32 bytes.
#pragma once

#include "platform/shell.h"
#include "resources/resource_bytes.h"
#include "resources/resource_ids.h"

namespace resources {

using BarBytes = ResourceBytes<32>;

struct SoftKey {
    int command;
    WORD style;
    int label;
    WORD popup;
};

constexpr BarBytes softKeyBar(SoftKey left, SoftKey right) {
    BarBytes b;
    b.word(IDR_MAIN_MENU);
    b.word(2);
    for (const SoftKey& key : {left, right}) {
        b.word(I_IMAGENONE);
        b.word(static_cast<WORD>(key.command));
        b.word(TBSTATE_ENABLED);
        b.word(key.style);
        b.word(static_cast<WORD>(key.label));
        b.word(0);
        b.word(key.popup);
    }
    return b;
}

constexpr WORD kDropDown = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;

constexpr BarBytes listSoftKeys() {
    return softKeyBar({IDM_SOFTKEY_LEFT, TBSTYLE_AUTOSIZE, IDS_EXIT, NOMENU},
                      {IDM_SOFTKEY_MENU, kDropDown, IDS_MENU, 0});
}

constexpr BarBytes editorSoftKeys() {
    return softKeyBar({IDM_SOFTKEY_LEFT, TBSTYLE_AUTOSIZE, IDS_OK, NOMENU},
                      {IDM_SOFTKEY_MENU, kDropDown, IDS_MENU, 1});
}

constexpr BarBytes pickerSoftKeys() {
    return softKeyBar({IDM_PICKER_ADD, TBSTYLE_AUTOSIZE, IDS_ADD, NOMENU},
                      {IDM_PICKER_CANCEL, TBSTYLE_AUTOSIZE, IDS_CANCEL, NOMENU});
}

// One key, on the left: "OK" closes the screen.
constexpr BarBytes detailsSoftKeys() {
    BarBytes b;
    b.word(IDR_MAIN_MENU);
    b.word(1);
    b.word(I_IMAGENONE);
    b.word(static_cast<WORD>(IDM_SOFTKEY_LEFT));
    b.word(TBSTATE_ENABLED);
    b.word(TBSTYLE_AUTOSIZE);
    b.word(static_cast<WORD>(IDS_OK));
    b.word(0);
    b.word(NOMENU);
    return b;
}

}  // namespace resources

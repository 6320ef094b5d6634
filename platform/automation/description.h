// What automation tells of a running device: one typed description per window and control.
// The text and the JSON forms are two renderings of this one description (tree_rendering),
// so a control says what it holds once and both forms show it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::automation {

struct DescribeOptions {
    bool allRows = false;  // every row of a list, not only the rows in view
};

// What an owner-drawn row's last paint drew: a text, an icon or a check box.
struct DrawnDescription {
    enum class Kind { Text, Icon, CheckBox };
    Kind kind = Kind::Text;
    std::string text;      // a text
    int resource = 0;      // an icon's resource number (0: not from a numbered resource)
    bool checked = false;  // a check box
};

struct RowDescription {
    int index = 0;
    std::vector<std::string> cells;
    unsigned stateImage = 0;
    bool selected = false;
    bool focused = false;
    // Owner-drawn lists: what the row showed at its last paint, in drawing order (nothing for
    // a row not drawn in view).
    std::optional<std::vector<DrawnDescription>> drawn;
};

struct ListDescription {
    int itemCount = 0;
    int topIndex = 0;  // the first row in view
    int selectionMark = -1;
    std::vector<RowDescription> rows;  // in order, from topIndex unless all rows were asked
};

struct MenuItemDescription {
    std::string text;
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool highlighted = false;
};

struct WindowDescription {
    bool topLevel = false;  // a window, or a control inside one
    std::string className;
    std::string text;
    int id = 0;
    RECT rect{};  // screen coordinates
    bool visible = false;
    bool enabled = false;
    bool focused = false;
    bool minimised = false;
    bool foreground = false;
    // What a class adds of its own.
    std::optional<ListDescription> list;
    std::optional<std::vector<std::string>> softKeys;
    std::optional<std::vector<MenuItemDescription>> menuItems;
    std::optional<std::string> message;       // a message box's text
    std::optional<std::string> focusedField;  // a date or time picker's field with the focus
    std::vector<WindowDescription> children;
};

struct TreeDescription {
    bool waitCursor = false;
    // What the title bar shows beside the caption while a text field has the focus: the
    // keypad's mode and its note (empty: nothing).
    std::string inputMode;
    std::vector<WindowDescription> windows;  // top-level windows in z-order
};

}  // namespace platform::automation

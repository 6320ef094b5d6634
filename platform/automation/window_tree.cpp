#include "automation/window_tree.h"

#include <map>

#include "kernel/json_text.h"
#include "kernel/utf.h"
#include "user/cursor.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::automation {
namespace {

std::map<std::u16string, Describer>& describers() {
    static std::map<std::u16string, Describer> d;
    return d;
}

TreeNode nodeOf(HWND handle, bool topLevel) {
    user::Window* w = user::windows().find(handle);
    TreeNode n;
    n.kind = topLevel ? "window" : "control";
    n.className = toUtf8(w->windowClass->name);
    n.text = toUtf8(w->text);
    n.id = w->id;
    n.rect = user::screenRectOf(handle);
    n.visible = IsWindowVisible(handle) != FALSE;
    n.enabled = !(w->style & WS_DISABLED);
    n.focused = user::windows().focus == handle;
    n.minimised = w->minimized;
    n.foreground = topLevel && GetForegroundWindow() == handle;
    if (auto it = describers().find(w->windowClass->name); it != describers().end()) {
        it->second(handle, n);
    }
    for (HWND child : std::vector<HWND>(w->children)) {
        if (user::windows().find(child)) {
            n.children.push_back(nodeOf(child, false));
        }
    }
    return n;
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

void text(const TreeNode& n, int depth, std::string& out) {
    std::string indent(static_cast<size_t>(depth * 2), ' ');
    out += indent + n.className + " \"" + n.text + "\"";
    if (n.kind == "control") {
        out += " id=" + std::to_string(n.id);
    }
    out += " " + rectText(n.rect);
    if (!n.visible)
        out += " hidden";
    if (!n.enabled)
        out += " disabled";
    if (n.focused)
        out += " focused";
    if (n.minimised)
        out += " minimised";
    if (n.foreground)
        out += " foreground";
    out += "\n";
    for (const std::string& line : n.textLines) {
        out += indent + "  " + line + "\n";
    }
    for (const TreeNode& c : n.children) {
        text(c, depth + 1, out);
    }
}

std::string json(const TreeNode& n) {
    std::string out = "{\"kind\": " + jsonString(n.kind) +
                      ", \"class\": " + jsonString(n.className) +
                      ", \"text\": " + jsonString(n.text);
    if (n.kind == "control") {
        out += ", \"id\": " + std::to_string(n.id);
    }
    out += ", \"rect\": [" + std::to_string(n.rect.left) + ", " + std::to_string(n.rect.top) +
           ", " + std::to_string(n.rect.right) + ", " + std::to_string(n.rect.bottom) + "]";
    out += std::string(", \"visible\": ") + (n.visible ? "true" : "false");
    out += std::string(", \"enabled\": ") + (n.enabled ? "true" : "false");
    out += std::string(", \"focused\": ") + (n.focused ? "true" : "false");
    if (n.kind == "window") {
        out += std::string(", \"minimised\": ") + (n.minimised ? "true" : "false");
        out += std::string(", \"foreground\": ") + (n.foreground ? "true" : "false");
    }
    for (const auto& [name, value] : n.jsonMembers) {
        out += ", " + jsonString(name) + ": " + value;
    }
    out += ", \"children\": [";
    for (size_t i = 0; i < n.children.size(); ++i) {
        out += (i ? ", " : "") + json(n.children[i]);
    }
    return out + "]}";
}

}  // namespace

void registerDescriber(const std::u16string& className, Describer describer) {
    describers()[className] = std::move(describer);
}

Tree currentTree() {
    Tree tree;
    tree.waitCursor = user::waitCursorShown();
    // A copy: describing a list asks its parent for owner-data texts.
    for (HWND top : std::vector<HWND>(user::windows().zOrder())) {
        if (user::windows().find(top)) {
            tree.windows.push_back(nodeOf(top, true));
        }
    }
    return tree;
}

std::string treeText(const Tree& tree) {
    std::string out;
    for (const TreeNode& w : tree.windows) {
        text(w, 0, out);
    }
    out += std::string("wait cursor: ") + (tree.waitCursor ? "yes" : "no") + "\n";
    return out;
}

std::string treeJson(const Tree& tree) {
    std::string out =
        "{\"waitCursor\": " + std::string(tree.waitCursor ? "true" : "false") + ", \"windows\": [";
    for (size_t i = 0; i < tree.windows.size(); ++i) {
        out += (i ? ", " : "") + json(tree.windows[i]);
    }
    return out + "]}\n";
}

}  // namespace platform::automation

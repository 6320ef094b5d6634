// The two renderings of a tree description. Each description type lists its fields once
// (describeFields), and the text and the JSON writer both walk that list: a field shown in
// one form is shown in the other, under the same name.
//
// Text: one line per object with its scalar fields, then its lists below it, indented.
// Flags show as words, numbers as name=value, texts quoted.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "automation/window_tree.h"
#include "kernel/json_text.h"

namespace platform::automation {
namespace {

// How a scalar shows in the text form (the JSON form is always "name": value).
enum class Show {
    Bare,     // the value as it stands: a class name
    Quoted,   // the value in quotes: a window's text
    Named,    // name=value
    Ordinal,  // "value:" after the list's label: "row 3:"
};

std::string quoted(const std::string& text) {
    return jsonString(text);
}

class TextWriter {
  public:
    explicit TextWriter(int depth) : depth_(depth) {}

    void string(std::string_view name, const std::string& value, Show show) {
        part(show == Show::Bare     ? value
             : show == Show::Quoted ? quoted(value)
                                    : std::string(name) + "=" + quoted(value));
    }
    void number(std::string_view name, long long value, Show show) {
        part(show == Show::Ordinal ? std::to_string(value) + ":"
                                   : std::string(name) + "=" + std::to_string(value));
    }
    // Shown as `whenTrue` or `whenFalse` (nothing where that is empty).
    void flag(std::string_view, bool value, const char* whenTrue, const char* whenFalse) {
        part(value ? whenTrue : whenFalse);
    }
    void rect(std::string_view name, const RECT& r) {
        part(std::string(name) + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    // Texts on this object's line, each quoted.
    void strings(std::string_view, const std::vector<std::string>& values) {
        for (const std::string& v : values) {
            part(quoted(v));
        }
    }
    // Texts one to a line below this one, each after `label`.
    void lines(std::string_view, const char* label, const std::vector<std::string>& values) {
        for (const std::string& v : values) {
            below_ += indent(depth_ + 1) + label + " " + quoted(v) + "\n";
        }
    }
    // Objects one to a line below this one, each after `label` (when there is one).
    template <class T>
    void objects(std::string_view, const char* label, const std::vector<T>& values) {
        for (const T& v : values) {
            TextWriter child(depth_ + 1);
            child.part(label);
            describeFields(child, v);
            below_ += child.finish();
        }
    }

    std::string finish() const {
        return (line_.empty() ? "" : indent(depth_) + line_ + "\n") + below_;
    }

  private:
    // The tree itself is depth -1: its windows start at the margin.
    static std::string indent(int depth) {
        return std::string(static_cast<size_t>(std::max(depth, 0)) * 2, ' ');
    }
    void part(const std::string& text) {
        if (!text.empty()) {
            line_ += (line_.empty() ? "" : " ") + text;
        }
    }

    int depth_;
    std::string line_;
    std::string below_;
};

class JsonWriter {
  public:
    void string(std::string_view name, const std::string& value, Show) {
        member(name) += jsonString(value);
    }
    void number(std::string_view name, long long value, Show) {
        member(name) += std::to_string(value);
    }
    void flag(std::string_view name, bool value, const char*, const char*) {
        member(name) += value ? "true" : "false";
    }
    void rect(std::string_view name, const RECT& r) {
        member(name) += "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                        std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
    }
    void strings(std::string_view name, const std::vector<std::string>& values) {
        std::string& out = member(name) += "[";
        for (size_t i = 0; i < values.size(); ++i) {
            out += (i ? ", " : "") + jsonString(values[i]);
        }
        out += "]";
    }
    void lines(std::string_view name, const char*, const std::vector<std::string>& values) {
        strings(name, values);
    }
    template <class T>
    void objects(std::string_view name, const char*, const std::vector<T>& values) {
        std::string& out = member(name) += "[";
        for (size_t i = 0; i < values.size(); ++i) {
            JsonWriter child;
            describeFields(child, values[i]);
            out += (i ? ", " : "") + child.finish();
        }
        out += "]";
    }

    std::string finish() const { return "{" + out_ + "}"; }

  private:
    std::string& member(std::string_view name) {
        out_ += (out_.empty() ? "\"" : ", \"") + std::string(name) + "\": ";
        return out_;
    }

    std::string out_;
};

template <class Out>
void describeFields(Out& out, const DrawnDescription& drawn) {
    using Kind = DrawnDescription::Kind;
    switch (drawn.kind) {
        case Kind::Text:
            out.string("kind", "text", Show::Bare);
            out.string("text", drawn.text, Show::Quoted);
            break;
        case Kind::Icon:
            out.string("kind", "icon", Show::Bare);
            out.number("resource", drawn.resource, Show::Named);
            break;
        case Kind::CheckBox:
            out.string("kind", "checkBox", Show::Bare);
            out.flag("checked", drawn.checked, "checked", "unchecked");
            break;
    }
}

template <class Out>
void describeFields(Out& out, const RowDescription& row) {
    out.number("index", row.index, Show::Ordinal);
    out.strings("cells", row.cells);
    out.number("stateImage", row.stateImage, Show::Named);
    out.flag("selected", row.selected, "selected", "");
    out.flag("focused", row.focused, "focused", "");
    if (row.drawn) {
        out.objects("drawn", "drawn", *row.drawn);
    }
}

template <class Out>
void describeFields(Out& out, const MenuItemDescription& item) {
    out.string("text", item.text, Show::Quoted);
    out.number("id", item.id, Show::Named);
    out.flag("enabled", item.enabled, "", "grayed");
    out.flag("checked", item.checked, "checked", "");
    out.flag("highlighted", item.highlighted, "highlighted", "");
}

template <class Out>
void describeFields(Out& out, const WindowDescription& w) {
    out.string("kind", w.topLevel ? "window" : "control", Show::Bare);
    out.string("class", w.className, Show::Bare);
    out.string("text", w.text, Show::Quoted);
    if (!w.topLevel) {
        out.number("id", w.id, Show::Named);
    }
    out.rect("rect", w.rect);
    out.flag("visible", w.visible, "", "hidden");
    out.flag("enabled", w.enabled, "", "disabled");
    out.flag("focused", w.focused, "focused", "");
    if (w.topLevel) {
        out.flag("minimised", w.minimised, "minimised", "");
        out.flag("foreground", w.foreground, "foreground", "");
    }
    if (w.message) {
        out.string("message", *w.message, Show::Named);
    }
    if (w.focusedField) {
        out.string("focusedField", *w.focusedField, Show::Named);
    }
    if (w.list) {
        out.number("itemCount", w.list->itemCount, Show::Named);
        out.number("topIndex", w.list->topIndex, Show::Named);
        out.number("selectionMark", w.list->selectionMark, Show::Named);
        out.objects("rows", "row", w.list->rows);
    }
    if (w.softKeys) {
        out.lines("softKeys", "soft key", *w.softKeys);
    }
    if (w.menuItems) {
        out.objects("items", "item", *w.menuItems);
    }
    out.objects("children", "", w.children);
}

template <class Out>
void describeFields(Out& out, const TreeDescription& tree) {
    out.flag("waitCursor", tree.waitCursor, "wait cursor: yes", "wait cursor: no");
    if (!tree.inputMode.empty()) {
        out.string("inputMode", tree.inputMode, Show::Named);
    }
    out.objects("windows", "", tree.windows);
}

}  // namespace

std::string treeText(const TreeDescription& tree) {
    TextWriter out(-1);
    describeFields(out, tree);
    return out.finish();
}

std::string treeJson(const TreeDescription& tree) {
    JsonWriter out;
    describeFields(out, tree);
    return out.finish() + "\n";
}

}  // namespace platform::automation

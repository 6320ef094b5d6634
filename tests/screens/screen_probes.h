// What the screens' tests read besides the screens' own controls: the draw calls of one
// window, the message boxes open and the lines of the window tree.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "automation/window_tree.h"
#include "gdi/recorder.h"

// The calls made through one window's contexts while `draw` ran.
inline std::vector<platform::gdi::DrawCall> recordedFor(HWND window,
                                                        const std::function<void()>& draw) {
    using platform::gdi::recorder;
    recorder().clear();
    recorder().start();
    draw();
    recorder().stop();
    std::vector<platform::gdi::DrawCall> out;
    for (const platform::gdi::DrawCall& call : recorder().calls()) {
        if (call.window == window) {
            out.push_back(call);
        }
    }
    return out;
}

inline std::vector<platform::gdi::DrawCall> only(const std::vector<platform::gdi::DrawCall>& calls,
                                                 const std::string& function) {
    std::vector<platform::gdi::DrawCall> out;
    for (const platform::gdi::DrawCall& call : calls) {
        if (call.function == function) {
            out.push_back(call);
        }
    }
    return out;
}

inline void expectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// The caption and text of every message box open, in z-order.
inline std::vector<std::pair<std::string, std::string>> messageBoxes() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& w : platform::automation::currentTree().windows) {
        if (w.message) {
            out.emplace_back(w.text, *w.message);
        }
    }
    return out;
}

// The lines of the window tree that contain `part`, without their indentation.
inline std::vector<std::string> treeLines(const std::string& part) {
    std::vector<std::string> out;
    std::string text = platform::automation::treeText(platform::automation::currentTree());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos) {
            out.push_back(line.substr(line.find_first_not_of(' ')));
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

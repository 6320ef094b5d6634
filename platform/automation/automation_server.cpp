#include "automation/automation_server.h"

#include <charconv>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "automation/window_tree.h"
#include "display/png_writer.h"
#include "gdi/screen.h"
#include "kernel/device_root.h"
#include "kernel/device_socket.h"
#include "kernel/hex.h"
#include "kernel/utf.h"
#include "user/input.h"
#include "user/message_queue.h"

namespace platform::automation {
namespace {

constexpr int kIdleTimeoutMs = 10000;
constexpr int kMaxWaitMs = 3'600'000;

std::unique_ptr<DeviceSocketServer>& server() {
    static std::unique_ptr<DeviceSocketServer> s;
    return s;
}

// In the order of the keypad, as the tool lists them.
const std::vector<std::pair<std::string, UINT>>& keyTable() {
    static const std::vector<std::pair<std::string, UINT>> table = {
        {"left-soft", VK_TSOFT1},
        {"right-soft", VK_TSOFT2},
        {"up", VK_UP},
        {"down", VK_DOWN},
        {"left", VK_LEFT},
        {"right", VK_RIGHT},
        {"action", VK_RETURN},
        {"back", VK_TBACK},
        {"0", '0'},
        {"1", '1'},
        {"2", '2'},
        {"3", '3'},
        {"4", '4'},
        {"5", '5'},
        {"6", '6'},
        {"7", '7'},
        {"8", '8'},
        {"9", '9'},
        {"star", VK_TSTAR},
        {"hash", VK_TPOUND},
    };
    return table;
}

std::optional<UINT> keyCode(const std::string& name) {
    for (const auto& [known, code] : keyTable()) {
        if (known == name) {
            return code;
        }
    }
    return std::nullopt;
}

std::string ok() {
    return "ok\n";
}

std::string error(const std::string& what) {
    return "error: " + what + "\n";
}

// Runs `work` on the UI thread and `answer` there once the device is idle again (timers
// aside), returning what `answer` gives; "error: ..." when the device does not get there.
std::string onUiThenIdle(std::function<void()> work, std::function<std::string()> answer,
                         int timeoutMs) {
    auto done = std::make_shared<std::promise<std::string>>();
    auto result = done->get_future();
    user::queue().runOnUiThread([work, answer, done] {
        if (work) {
            work();
        }
        user::queue().whenIdle([answer, done] { done->set_value(answer()); });
    });
    // Only the UI thread's work keeps the promise: should the program end before that work
    // runs, the promise goes with it and the wait ends.
    done.reset();
    if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        return error("the device did not become idle within " + std::to_string(timeoutMs) + " ms");
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        // The program ended on the way (a key that closed it): what was asked was done.
        return ok();
    }
}

// A whole decimal number within [low, high]; nothing for anything else.
std::optional<int> number(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string keyRequest(const std::vector<std::string>& args) {
    if (args.empty()) {
        return error("key needs at least one key name");
    }
    std::vector<UINT> keys;
    for (const std::string& name : args) {
        auto code = keyCode(name);
        if (!code) {
            return error("unknown key \"" + name + "\"");
        }
        keys.push_back(*code);
    }
    return onUiThenIdle(
        [keys] {
            for (UINT k : keys)
                input::pressKey(k);
        },
        ok, kIdleTimeoutMs);
}

std::string textRequest(const std::vector<std::string>& args) {
    std::optional<std::string> bytes = args.size() == 1 ? hexDecode(args[0]) : std::nullopt;
    if (!bytes) {
        return error("text needs one argument of hexadecimal digit pairs");
    }
    std::u16string text = toUtf16(*bytes);
    return onUiThenIdle(
        [text] {
            for (char16_t c : text)
                input::typeCharacter(c);
        },
        ok, kIdleTimeoutMs);
}

std::string screenshotRequest(const std::vector<std::string>& args) {
    std::optional<int> scale = args.empty()       ? 1
                               : args.size() == 1 ? number(args[0], 1, 8)
                                                  : std::nullopt;
    if (!scale) {
        return error("the scale must be 1 to 8");
    }
    return onUiThenIdle(
        nullptr,
        [scale = *scale] {
            auto png = display::encodePng(gdi::screen().pixels(), gdi::kScreenWidth,
                                          gdi::kScreenHeight, scale);
            return ok() + std::string(png.begin(), png.end());
        },
        kIdleTimeoutMs);
}

std::string treeRequest(const std::vector<std::string>& args) {
    bool json = false;
    DescribeOptions options;
    for (const std::string& word : args) {
        if (word == "json") {
            json = true;
        } else if (word == "all-rows") {
            options.allRows = true;
        } else {
            return error("unknown tree option \"" + word + "\" (json, all-rows)");
        }
    }
    return onUiThenIdle(
        nullptr,
        [json, options] {
            TreeDescription tree = currentTree(options);
            return ok() + (json ? treeJson(tree) : treeText(tree));
        },
        kIdleTimeoutMs);
}

std::string waitIdleRequest(const std::vector<std::string>& args) {
    std::optional<int> ms = args.empty()       ? kIdleTimeoutMs
                            : args.size() == 1 ? number(args[0], 1, kMaxWaitMs)
                                               : std::nullopt;
    if (!ms) {
        return error("wait-idle takes a time in milliseconds, 1 to " + std::to_string(kMaxWaitMs));
    }
    return onUiThenIdle(nullptr, ok, *ms);
}

}  // namespace

const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : keyTable()) {
            out.push_back(entry.first);
        }
        return out;
    }();
    return names;
}

std::string socketPath(const std::string& root) {
    return root + "/run/automation.sock";
}

std::string handleRequest(const std::string& request) {
    std::istringstream in(request);
    std::string command;
    in >> command;
    std::vector<std::string> args;
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    using Handler = std::string (*)(const std::vector<std::string>&);
    static const std::map<std::string, Handler> handlers = {
        {"key", keyRequest},   {"text", textRequest},          {"screenshot", screenshotRequest},
        {"tree", treeRequest}, {"wait-idle", waitIdleRequest},
    };
    auto it = handlers.find(command);
    if (it == handlers.end()) {
        return error("unknown request \"" + command + "\"");
    }
    // The socket's thread must go on serving whatever one request runs into.
    try {
        return it->second(args);
    } catch (const std::exception& e) {
        return error(std::string("the request failed: ") + e.what());
    }
}

bool startAutomation() {
    std::string path = socketPath(deviceRoot());
    if (devicePrivateDir("run").empty()) {
        return false;
    }
    std::string reply;
    if (deviceSocketRequest(path, "wait-idle 1", 1000, &reply) == RequestOutcome::Answered) {
        return false;  // another program of this device answers already
    }
    auto s = std::make_unique<DeviceSocketServer>();
    if (!s->start(path, handleRequest)) {
        return false;
    }
    server() = std::move(s);
    return true;
}

void stopAutomation() {
    server().reset();
}

bool automationRunning() {
    return server() != nullptr;
}

}  // namespace platform::automation

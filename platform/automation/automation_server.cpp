#include "automation/automation_server.h"

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <sstream>

#include "automation/window_tree.h"
#include "display/png_writer.h"
#include "gdi/screen.h"
#include "kernel/device_root.h"
#include "kernel/device_socket.h"
#include "kernel/utf.h"
#include "user/input.h"
#include "user/message_queue.h"

namespace platform::automation {
namespace {

constexpr int kIdleTimeoutMs = 10000;

std::unique_ptr<DeviceSocketServer>& server() {
    static std::unique_ptr<DeviceSocketServer> s;
    return s;
}

const std::map<std::string, UINT>& keyNames() {
    static const std::map<std::string, UINT> names = {
        {"left-soft", VK_TSOFT1},
        {"right-soft", VK_TSOFT2},
        {"up", VK_UP},
        {"down", VK_DOWN},
        {"left", VK_LEFT},
        {"right", VK_RIGHT},
        {"action", VK_RETURN},
        {"back", VK_TBACK},
        {"star", VK_TSTAR},
        {"hash", VK_TPOUND},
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
    };
    return names;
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
        return "error: the device did not become idle within " + std::to_string(timeoutMs / 1000) +
               " s\n";
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        // The program ended on the way (a key that closed it): what was asked was done.
        return "ok\n";
    }
}

std::string unhex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

}  // namespace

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
    if (command == "key") {
        std::vector<UINT> keys;
        for (const std::string& name : args) {
            auto it = keyNames().find(name);
            if (it == keyNames().end()) {
                return "error: unknown key \"" + name + "\"\n";
            }
            keys.push_back(it->second);
        }
        return onUiThenIdle(
            [keys] {
                for (UINT k : keys)
                    input::pressKey(k);
            },
            [] { return std::string("ok\n"); }, kIdleTimeoutMs);
    }
    if (command == "text") {
        std::u16string text = toUtf16(args.empty() ? "" : unhex(args[0]));
        return onUiThenIdle(
            [text] {
                for (char16_t c : text)
                    input::typeCharacter(c);
            },
            [] { return std::string("ok\n"); }, kIdleTimeoutMs);
    }
    if (command == "screenshot") {
        int scale = args.empty() ? 1 : std::atoi(args[0].c_str());
        if (scale < 1 || scale > 8) {
            return "error: the scale must be 1 to 8\n";
        }
        return onUiThenIdle(
            nullptr,
            [scale] {
                auto png = display::encodePng(gdi::screen().pixels(), gdi::kScreenWidth,
                                              gdi::kScreenHeight, scale);
                return "ok\n" + std::string(png.begin(), png.end());
            },
            kIdleTimeoutMs);
    }
    if (command == "tree") {
        bool json = !args.empty() && args[0] == "json";
        return onUiThenIdle(
            nullptr,
            [json] {
                Tree tree = currentTree();
                return "ok\n" + (json ? treeJson(tree) : treeText(tree));
            },
            kIdleTimeoutMs);
    }
    if (command == "wait-idle") {
        int ms = args.empty() ? kIdleTimeoutMs : std::atoi(args[0].c_str());
        return onUiThenIdle(
            nullptr, [] { return std::string("ok\n"); }, ms > 0 ? ms : kIdleTimeoutMs);
    }
    return "error: unknown request \"" + command + "\"\n";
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

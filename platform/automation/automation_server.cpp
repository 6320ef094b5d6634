#include "automation/automation_server.h"

#include <charconv>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "automation/window_tree.h"
#include "display/png_writer.h"
#include "gdi/screen.h"
#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/device_socket.h"
#include "kernel/hex.h"
#include "kernel/utf.h"
#include "user/input.h"
#include "user/message_queue.h"

namespace platform::automation {
namespace {

constexpr int kIdleTimeoutMs = 10000;
constexpr int kMaxWaitMs = 3'600'000;

struct Server {
    std::unique_ptr<DeviceSocketServer> socket;
};

std::unique_ptr<DeviceSocketServer>& server() {
    return device().get<Server>().socket;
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

std::string ok() {
    return "ok\n";
}

std::string error(const std::string& what) {
    return "error: " + what + "\n";
}

using Reply = DeviceSocketServer::Reply;

// Runs `work` on the UI thread and answers with what `answer` gives there once the device is
// idle again (timers aside); "error: ..." when it does not get there in time. Nothing waits
// for it: the socket goes on serving, and the UI thread only hands the answer over.
void onUiThenIdle(const Reply& reply, std::function<void()> work,
                  std::function<std::string()> answer, int timeoutMs) {
    reply.allow(timeoutMs, error("the device did not become idle within " +
                                 std::to_string(timeoutMs) + " ms"));
    // Dropped unrun or unanswered, the program ended on the way (a key that closed it): what
    // was asked was done. Only the queued work holds it: the program may end before this
    // thread is back from handing it over.
    user::queue().runOnUiThread(
        [work, answer, reply, dropped = std::make_shared<AnswerWhenDropped>(reply, ok())] {
            if (work) {
                work();
            }
            user::queue().whenIdle([answer, reply, dropped] { reply.send(answer()); });
        });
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

void keyRequest(const std::vector<std::string>& args, const Reply& reply) {
    if (args.empty()) {
        return reply.send(error("key needs at least one key name"));
    }
    std::vector<UINT> keys;
    for (const std::string& name : args) {
        auto code = keyCode(name);
        if (!code) {
            return reply.send(error("unknown key \"" + name + "\""));
        }
        keys.push_back(*code);
    }
    onUiThenIdle(
        reply,
        [keys] {
            for (UINT k : keys)
                input::pressKey(k);
        },
        ok, kIdleTimeoutMs);
}

void textRequest(const std::vector<std::string>& args, const Reply& reply) {
    std::optional<std::string> bytes = args.size() == 1 ? hexDecode(args[0]) : std::nullopt;
    if (!bytes) {
        return reply.send(error("text needs one argument of hexadecimal digit pairs"));
    }
    std::u16string text = toUtf16(*bytes);
    onUiThenIdle(
        reply,
        [text] {
            for (char16_t c : text)
                input::typeCharacter(c);
        },
        ok, kIdleTimeoutMs);
}

void screenshotRequest(const std::vector<std::string>& args, const Reply& reply) {
    std::optional<int> scale = args.empty()       ? 1
                               : args.size() == 1 ? number(args[0], 1, 8)
                                                  : std::nullopt;
    if (!scale) {
        return reply.send(error("the scale must be 1 to 8"));
    }
    onUiThenIdle(
        reply, nullptr,
        [scale = *scale] {
            auto png = display::encodePng(gdi::screen().pixels(), gdi::kScreenWidth,
                                          gdi::kScreenHeight, scale);
            return ok() + std::string(png.begin(), png.end());
        },
        kIdleTimeoutMs);
}

void treeRequest(const std::vector<std::string>& args, const Reply& reply) {
    bool json = false;
    DescribeOptions options;
    for (const std::string& word : args) {
        if (word == "json") {
            json = true;
        } else if (word == "all-rows") {
            options.allRows = true;
        } else {
            return reply.send(error("unknown tree option \"" + word + "\" (json, all-rows)"));
        }
    }
    onUiThenIdle(
        reply, nullptr,
        [json, options] {
            TreeDescription tree = currentTree(options);
            return ok() + (json ? treeJson(tree) : treeText(tree));
        },
        kIdleTimeoutMs);
}

void waitIdleRequest(const std::vector<std::string>& args, const Reply& reply) {
    std::optional<int> ms = args.empty()       ? kIdleTimeoutMs
                            : args.size() == 1 ? number(args[0], 1, kMaxWaitMs)
                                               : std::nullopt;
    if (!ms) {
        return reply.send(
            error("wait-idle takes a time in milliseconds, 1 to " + std::to_string(kMaxWaitMs)));
    }
    onUiThenIdle(reply, nullptr, ok, *ms);
}

void handleRequest(const std::string& request, const Reply& reply) {
    std::istringstream in(request);
    std::string command;
    in >> command;
    std::vector<std::string> args;
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    using Handler = void (*)(const std::vector<std::string>&, const Reply&);
    static const std::map<std::string, Handler> handlers = {
        {"key", keyRequest},   {"text", textRequest},          {"screenshot", screenshotRequest},
        {"tree", treeRequest}, {"wait-idle", waitIdleRequest},
    };
    auto it = handlers.find(command);
    if (it == handlers.end()) {
        return reply.send(error("unknown request \"" + command + "\""));
    }
    // The socket's thread must go on serving whatever one request runs into.
    try {
        it->second(args, reply);
    } catch (const std::exception& e) {
        reply.send(error(std::string("the request failed: ") + e.what()));
    }
}

}  // namespace

std::optional<UINT> keyCode(const std::string& name) {
    for (const auto& [known, code] : keyTable()) {
        if (known == name) {
            return code;
        }
    }
    return std::nullopt;
}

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

#include "automation/automation_server.h"

#include <functional>
#include <memory>
#include <variant>

#include "automation/automation_request.h"
#include "automation/window_tree.h"
#include "display/png_writer.h"
#include "gdi/screen.h"
#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/device_socket.h"
#include "user/input.h"
#include "user/message_queue.h"

namespace platform::automation {
namespace {

struct Server {
    std::unique_ptr<DeviceSocketServer> socket;
};

std::unique_ptr<DeviceSocketServer>& server() {
    return device().get<Server>().socket;
}

std::string ok() {
    return "ok\n";
}

using Reply = DeviceSocketServer::Reply;

// Runs `work` on the UI thread and answers with what `answer` gives there once the device is
// idle again (timers aside); "error: ..." when it does not get there in time. Nothing waits
// for it: the socket goes on serving, and the UI thread only hands the answer over.
void onUiThenIdle(const Reply& reply, std::function<void()> work,
                  std::function<std::string()> answer, int timeoutMs) {
    reply.allow(timeoutMs, errorLine("the device did not become idle within " +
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

// Each request runs on the UI thread and is answered once the device is idle after it.
struct Run {
    const Reply& reply;

    void operator()(const KeyPresses& r) const {
        onUiThenIdle(
            reply,
            [keys = r.keys] {
                for (UINT k : keys)
                    input::pressKey(k);
            },
            ok, kIdleTimeoutMs);
    }
    void operator()(const TypedText& r) const {
        onUiThenIdle(
            reply,
            [text = r.text] {
                for (char16_t c : text)
                    input::typeCharacter(c);
            },
            ok, kIdleTimeoutMs);
    }
    void operator()(const Screenshot& r) const {
        onUiThenIdle(
            reply, nullptr,
            [scale = r.scale] {
                auto png = display::encodePng(gdi::screen().pixels(), gdi::kScreenWidth,
                                              gdi::kScreenHeight, scale);
                return ok() + std::string(png.begin(), png.end());
            },
            kIdleTimeoutMs);
    }
    void operator()(const TreeDump& r) const {
        onUiThenIdle(
            reply, nullptr,
            [r] {
                TreeDescription tree = currentTree(r.options);
                return ok() + (r.json ? treeJson(tree) : treeText(tree));
            },
            kIdleTimeoutMs);
    }
    void operator()(const WaitIdle& r) const { onUiThenIdle(reply, nullptr, ok, r.ms); }
};

void handleRequest(const std::string& line, const Reply& reply) {
    ParsedRequest parsed = parseRequest(line);
    if (!parsed.request) {
        return reply.send(parsed.error);
    }
    // The socket's thread must go on serving whatever one request runs into.
    try {
        std::visit(Run{reply}, *parsed.request);
    } catch (const std::exception& e) {
        reply.send(errorLine(std::string("the request failed: ") + e.what()));
    }
}

}  // namespace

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
    std::string tooLong = errorLine("a request is at most " +
                                    std::to_string(DeviceSocketServer::kMaxRequest) + " bytes");
    if (!s->start(path, handleRequest, tooLong)) {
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

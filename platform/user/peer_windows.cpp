/*
 * Lets the processes sharing one run directory find and raise each other's top-level windows, over
 * one socket per process named after its process id. The UI thread copies its window list into the
 * service under a lock, and "windows" requests are answered from that copy; raising a window is
 * queued to the UI thread instead. As a client, a process lists the sockets in the directory and
 * asks the peers one after another. startPeerWindowService has to run first, since lookups find
 * nothing while the directory is unset.
 */
#include "user/peer_windows.h"

#include <dirent.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "display/display.h"
#include "kernel/device_log.h"
#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/device_socket.h"
#include "kernel/hex.h"
#include "kernel/utf.h"
#include "platform/kernel.h"
#include "user/activation.h"
#include "user/message_queue.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::user {
namespace {

// Used both for waiting on a peer and for the UI thread's time to answer a bring-forward request.
// Peers are asked in turn, so three that hang can hold a lookup for about 6 seconds.
constexpr int kRequestTimeoutMs = 2000;

// Holds copies of the names, so a listing stays valid while the window itself changes or goes
// away.
struct PublishedWindow {
    ULONG_PTR handle;
    std::string className;  // UTF-8
    std::string text;       // UTF-8
};

// The lock guards the published list alone. The directory is set before the server starts.
struct Service {
    std::mutex lock;
    std::vector<PublishedWindow> published;
    std::unique_ptr<DeviceSocketServer> server;
    std::string directory;
};

Service& service() {
    return device().get<Service>();
}

std::string socketPathFor(DWORD process) {
    return service().directory + "/" + std::to_string(process) + ".sock";
}

// One line per window: handle in hex, class and text, separated by tabs. The names are hex-encoded
// so that a tab or line break in a title cannot split a line. Handle 0x1a2 with class "Edit" and
// text "Hi" gives 1a2, 45646974 and 4869.
std::string listWindows() {
    Service& s = service();
    std::lock_guard guard(s.lock);
    std::string out;
    char handle[32];
    for (const auto& w : s.published) {
        std::snprintf(handle, sizeof handle, "%lx", static_cast<unsigned long>(w.handle));
        out +=
            std::string(handle) + "\t" + hexEncode(w.className) + "\t" + hexEncode(w.text) + "\n";
    }
    return out;
}

// The window work happens on the UI thread; the service thread goes on serving meanwhile.
void bringForwardRequest(ULONG_PTR handle, bool withOwned, const DeviceSocketServer::Reply& reply) {
    // Set before the work is queued, because the UI thread may run it at any moment from then on.
    reply.allow(kRequestTimeoutMs, "busy");
    // Dropped unrun, the program ended before it got to it. Only the queued work holds it.
    queue().runOnUiThread(
        [reply, handle, withOwned, dropped = std::make_shared<AnswerWhenDropped>(reply, "gone")] {
            // The handle comes from another process and may be out of date, so it is looked up on
            // the UI thread right before use; a window closed since it was listed answers "gone".
            HWND window = reinterpret_cast<HWND>(handle);
            reply.send(windows().find(window) && bringForward(window, withOwned) ? "ok" : "gone");
        });
}

// A process that starts with a window asks first: raising a copy that runs without one would
// show nothing, so it is turned away, and the log of this copy says so too.
std::string answerWindowStart() {
    if (display::showsHostWindow()) {
        return "window";
    }
    deviceLog("a start with a window was turned away: this copy runs without one");
    return "headless";
}

void handleRequest(const std::string& request, const DeviceSocketServer::Reply& reply) {
    if (request == "windows") {
        return reply.send(listWindows());
    }
    if (request == "window start") {
        return reply.send(answerWindowStart());
    }
    unsigned long handle = 0;
    int withOwned = 0;
    // Both fields must be read: "foreground 1a2 1" gives handle 0x1a2 with its owned windows,
    // while a request lacking the last number falls through to the unknown answer.
    if (std::sscanf(request.c_str(), "foreground %lx %d", &handle, &withOwned) == 2) {
        return bringForwardRequest(handle, withOwned != 0, reply);
    }
    reply.send("unknown request");
}

// Takes the process ids from the file names and leaves out this process, which would otherwise
// send requests to itself. A directory that cannot be opened gives an empty list.
std::vector<DWORD> peerProcesses() {
    std::vector<DWORD> out;
    DIR* dir = ::opendir(service().directory.c_str());
    if (!dir) {
        return out;
    }
    while (dirent* entry = ::readdir(dir)) {
        unsigned long process = 0;
        char suffix[8] = {};
        // The width of 7 leaves room for the terminator in suffix. A name such as 1234.sock.old
        // reads as "sock.ol" and is not taken for a socket.
        if (std::sscanf(entry->d_name, "%lu.%7s", &process, suffix) == 2 &&
            std::string(suffix) == "sock" && process != GetCurrentProcessId()) {
            out.push_back(static_cast<DWORD>(process));
        }
    }
    ::closedir(dir);
    return out;
}

// The sockets of programs that were killed stay behind; every start clears them away.
void removeAbandonedPeerSockets() {
    for (DWORD process : peerProcesses()) {
        std::string path = socketPathFor(process);
        if (deviceSocketAbandoned(path)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace

bool nameMatches(LPCWSTR wanted, const std::u16string& actual) {
    if (!wanted) {
        return true;
    }
    std::u16string_view w(wanted);
    if (w.size() != actual.size()) {
        return false;
    }
    for (size_t i = 0; i < w.size(); ++i) {
        // Only A to Z are folded, by adding 32 (u'Q' is 81, u'q' is 113); other letters must match
        // exactly.
        char16_t a = w[i], b = actual[i];
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b + 32);
        if (a != b) {
            return false;
        }
    }
    return true;
}

bool startPeerWindowService() {
    Service& s = service();
    s.directory = devicePrivateDir("run");
    if (s.directory.empty()) {
        return false;
    }
    s.server = std::make_unique<DeviceSocketServer>();
    // On failure the directory stays set, so this process can still look for windows of others
    // although it answers no one.
    if (!s.server->start(socketPathFor(GetCurrentProcessId()), handleRequest)) {
        s.server.reset();
        return false;
    }
    removeAbandonedPeerSockets();
    return true;
}

void stopPeerWindowService() {
    Service& s = service();
    // The server goes before the lock is taken: a listing still being answered needs that lock to
    // finish.
    s.server.reset();
    std::lock_guard guard(s.lock);
    s.published.clear();
}

void publishTopLevelWindows() {
    // The list is built before the lock is taken, so the lock is held only for the move and a
    // request waits briefly at most. Windows being destroyed are left out, so that peers do not
    // pick them.
    std::vector<PublishedWindow> now;
    for (HWND top : windows().zOrder()) {
        Window* w = windows().find(top);
        if (w && !w->destroying) {
            now.push_back(PublishedWindow{reinterpret_cast<ULONG_PTR>(top),
                                          toUtf8(w->windowClass->name), toUtf8(w->text)});
        }
    }
    Service& s = service();
    std::lock_guard guard(s.lock);
    s.published = std::move(now);
}

HWND findPeerWindow(LPCWSTR className, LPCWSTR windowName) {
    if (service().directory.empty()) {
        return nullptr;
    }
    for (DWORD process : peerProcesses()) {
        std::string path = socketPathFor(process);
        std::string reply;
        RequestOutcome outcome = deviceSocketRequest(path, "windows", kRequestTimeoutMs, &reply);
        // Only a socket nobody listens on is removed. After any other failure the peer may merely
        // be busy, so its socket stays.
        if (outcome == RequestOutcome::NoListener) {
            ::unlink(path.c_str());  // left behind by a process that did not end cleanly
            continue;
        }
        if (outcome != RequestOutcome::Answered) {
            continue;
        }
        std::istringstream lines(reply);
        std::string line;
        while (std::getline(lines, line)) {
            size_t first = line.find('\t');
            // When the first tab is missing, first + 1 wraps to 0 and this search is harmless; the
            // check below rejects the line.
            size_t second = line.find('\t', first + 1);
            if (first == std::string::npos || second == std::string::npos) {
                continue;
            }
            // A line that does not read whole is skipped, whoever wrote it.
            auto cls = hexDecode(std::string_view(line).substr(first + 1, second - first - 1));
            auto text = hexDecode(std::string_view(line).substr(second + 1));
            ULONG_PTR handle = 0;
            // The number must fill its whole field: "1a2x" stops at the x, before the tab, and the
            // line is skipped.
            auto [end, error] = std::from_chars(line.data(), line.data() + first, handle, 16);
            if (!cls || !text || error != std::errc() || end != line.data() + first) {
                continue;
            }
            // The first match ends the search, so among several peers the order of the directory
            // entries decides, and within one peer its z-order.
            if (nameMatches(className, toUtf16(*cls)) && nameMatches(windowName, toUtf16(*text))) {
                return reinterpret_cast<HWND>(handle);
            }
        }
    }
    return nullptr;
}

bool peerRunsWithoutWindow() {
    if (service().directory.empty()) {
        return false;
    }
    // A peer that fails to answer counts as running with a window, and the search goes on to the
    // next.
    for (DWORD process : peerProcesses()) {
        std::string reply;
        if (deviceSocketRequest(socketPathFor(process), "window start", kRequestTimeoutMs,
                                &reply) == RequestOutcome::Answered &&
            reply == "headless") {
            return true;
        }
    }
    return false;
}

bool bringPeerWindowForward(HWND window, bool withOwned) {
    DWORD process = processOfHandle(window);
    if (service().directory.empty() || process == 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    char request[64];
    // The format has to match the one handleRequest reads.
    std::snprintf(request, sizeof request, "foreground %lx %d",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)),
                  withOwned ? 1 : 0);
    std::string reply;
    // A failed request, "gone" and "busy" all end in the same error, so the caller cannot tell a
    // closed window from a slow peer.
    if (deviceSocketRequest(socketPathFor(process), request, kRequestTimeoutMs, &reply) !=
            RequestOutcome::Answered ||
        reply != "ok") {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

}  // namespace platform::user

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    using namespace platform::user;
    // Own windows are tried first, front to back; peers are asked only when none matches, which
    // spares a local hit the socket round trips.
    for (HWND top : windows().zOrder()) {
        Window* w = windows().find(top);
        if (w && !w->destroying && nameMatches(className, w->windowClass->name) &&
            nameMatches(windowName, w->text)) {
            return top;
        }
    }
    return findPeerWindow(className, windowName);
}

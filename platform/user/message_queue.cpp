/*
 * Gathers what the UI thread has to handle and gives it out one message at a time. Each pass of
 * next() runs the handed-over tasks, then looks for posted messages, input, the quit request,
 * painting and due timers, and only then does idle work and sleeps. The lock guards what other
 * threads may add, and adding it wakes the sleeper. Callbacks run with the lock released, because
 * they may add to the queue themselves and the mutex is not recursive.
 */
#include "user/message_queue.h"

#include <chrono>
#include <cmath>

#include "kernel/device_clock.h"
#include "kernel/device_services.h"
#include "platform/kernel.h"
#include "user/paint.h"
#include "user/timers.h"
#include "user/window_manager.h"

namespace platform::user {

namespace {
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
}

// Both ends of the range are included.
bool MessageFilter::acceptsMessage(UINT message) const {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MessageFilter::acceptsWindow(HWND handle) const {
    if (!window) {
        return true;
    }
    if (window == kThreadMessagesOnly) {
        return handle == nullptr;
    }
    // Messages without a window are refused once a window is asked for.
    return handle && windows().isSelfOrDescendant(handle, window);
}

MessageQueue& MessageQueue::instance() {
    return device().get<MessageQueue>();
}

void MessageQueue::post(const MSG& message) {
    {
        std::lock_guard guard(lock_);
        posted_.push_back(message);
    }
    wake_.notify_one();
}

void MessageQueue::postInput(UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard guard(lock_);
        // Window and time stay empty until takePosted hands the key out, as the focus may change
        // before then.
        input_.push_back(MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    }
    wake_.notify_one();
}

void MessageQueue::postQuit(int exitCode) {
    {
        std::lock_guard guard(lock_);
        // The request is a flag, not a queue entry: it waits behind posted messages, and a second
        // call only replaces the exit code.
        quitPosted_ = true;
        quitCode_ = exitCode;
    }
    wake_.notify_one();
}

void MessageQueue::runOnUiThread(std::function<void()> task) {
    {
        std::lock_guard guard(lock_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// Stored without the lock, as are the idle work and both input handlers, so set them on the thread
// that retrieves messages.
void MessageQueue::setIdleHandler(std::function<bool()> handler) {
    idleHandler_ = std::move(handler);
}

void MessageQueue::addIdleWork(std::function<void()> work) {
    idleWork_.push_back(std::move(work));
}

void MessageQueue::whenIdle(std::function<void()> callback) {
    {
        std::lock_guard guard(lock_);
        idleCallbacks_.push_back(std::move(callback));
    }
    wake_.notify_one();
}

void MessageQueue::setInputFilter(std::function<bool(MSG&)> filter) {
    inputFilter_ = std::move(filter);
}

void MessageQueue::setUntargetedInputHandler(std::function<void(const MSG&)> handler) {
    untargetedInput_ = std::move(handler);
}

void MessageQueue::runIdleWork() {
    // The list is walked in place, so work must not add further idle work while it runs.
    for (auto& work : idleWork_) {
        work();
    }
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard guard(lock_);
        // Swapped out so that each callback runs once; one that asks for whenIdle again waits for
        // the next dry spell.
        callbacks.swap(idleCallbacks_);
    }
    for (auto& callback : callbacks) {
        callback();
    }
}

void MessageQueue::runTasks() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard guard(lock_);
        // Tasks added by a running task land in the emptied queue and run on the next pass.
        ready.swap(tasks_);
    }
    for (auto& task : ready) {
        task();
    }
}

bool MessageQueue::takePosted(MSG* out, const MessageFilter& filter, bool remove) {
    std::lock_guard guard(lock_);
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (filter.acceptsMessage(it->message) && filter.acceptsWindow(it->hwnd)) {
            *out = *it;
            if (remove) {
                posted_.erase(it);
            }
            return true;
        }
    }
    while (!input_.empty()) {
        MSG& event = input_.front();
        KeyRoute route = keyRouting_.routeOf(event);
        if (route.kind == KeyRoute::Dropped) {
            keyRouting_.taken(event, route);
            input_.pop_front();
            continue;
        }
        if (route.kind == KeyRoute::HomeScreen) {
            // Nothing on the screen takes keys: the shell's home screen may.
            MSG untargeted = event;
            input_.pop_front();
            keyRouting_.taken(untargeted, route);
            if (untargetedInput_) {
                lock_.unlock();
                untargetedInput_(untargeted);
                lock_.lock();
            }
            continue;
        }
        HWND target = route.window;
        // Input is not searched past its front: a key the filter refuses holds back the later
        // ones, which keeps keys in the order they were typed.
        if (!filter.acceptsMessage(event.message) || !filter.acceptsWindow(target)) {
            break;
        }
        MSG taken = event;
        taken.hwnd = target;
        taken.time = GetTickCount();
        // A peek leaves the key queued, without recording its route or asking the input filter.
        if (!remove) {
            *out = taken;
            return true;
        }
        input_.pop_front();
        // The route is recorded before the filter runs, so the release is routed to the same
        // window even if the filter redirects or drops the press.
        keyRouting_.taken(taken, route);
        if (inputFilter_) {
            lock_.unlock();
            bool deliver = inputFilter_(taken);
            lock_.lock();
            if (!deliver) {
                continue;
            }
        }
        *out = taken;
        return true;
    }
    if (quitPosted_ && filter.acceptsMessage(WM_QUIT)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, 0, {0, 0}};
        if (remove) {
            quitPosted_ = false;
        }
        return true;
    }
    return false;
}

void MessageQueue::waitForWork() {
    std::unique_lock guard(lock_);
    // Checked under the lock that the adding threads take, so work that arrived since the last
    // pass is not slept through.
    if (!tasks_.empty() || !posted_.empty() || !input_.empty() || quitPosted_ ||
        !idleCallbacks_.empty()) {
        return;
    }
    auto due = timers().nextDue();
    double rate = deviceClock().rate();
    double hostMs = -1;  // for ever
    if (due && rate > 0) {
        // The due time is in device ticks, and the rate turns it into host time: 500 ticks at rate
        // 2 are 250 ms. With the rate at 0 no timer limits the wait.
        hostMs = static_cast<double>(*due - deviceClock().tickMs()) / rate;
        if (hostMs <= 0) {
            return;
        }
    }
    if (maximumWaitMs_ > 0 && (hostMs < 0 || hostMs > maximumWaitMs_)) {
        hostMs = maximumWaitMs_;
    }
    if (hostMs < 0) {
        wake_.wait(guard);
    } else {
        // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the timer is due.
        // Waking early does no harm, because next() looks at everything again.
        wake_.wait_for(guard, std::chrono::milliseconds(static_cast<long long>(std::ceil(hostMs))));
    }
}

bool MessageQueue::next(MSG* out, const MessageFilter& filter, bool remove, bool wait) {
    for (;;) {
        runTasks();
        if (takePosted(out, filter, remove)) {
            return true;
        }
        if (findPaintMessage(out, filter)) {
            return true;
        }
        if (timers().takeDue(out, filter, remove)) {
            return true;
        }
        if (!wait) {
            return false;
        }
        runIdleWork();
        // A handler that did something may have produced messages, so the loop looks again before
        // it sleeps.
        if (idleHandler_ && idleHandler_()) {
            continue;
        }
        waitForWork();
    }
}

void MessageQueue::reset() {
    std::lock_guard guard(lock_);
    posted_.clear();
    input_.clear();
    keyRouting_.reset();
    tasks_.clear();
    quitPosted_ = false;
    idleHandler_ = nullptr;
    idleWork_.clear();
    idleCallbacks_.clear();
    untargetedInput_ = nullptr;
    inputFilter_ = nullptr;
    maximumWaitMs_ = 0;
}

}  // namespace platform::user

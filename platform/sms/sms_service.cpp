/*
 * Queues messages from callers' threads and sends them one after another on a single SMS thread.
 * handOver makes an entry and queues the job; run fetches it with nextWork, sendOne picks the
 * provider, and finish stores the outcome, which awaitOutcome or takeOutcome removes. lock_ guards
 * handles, entries, queue and receipts, but is not held while a provider works, since providers
 * call back into expect and received, which take it.
 */
#include "sms/sms_service.h"

#include <system_error>

#include "kernel/device_log.h"
#include "sms/gammu/gammu_provider.h"
#include "sms/outbox/outbox_provider.h"
#include "sms/smpp/smpp_session.h"
#include "user/message_queue.h"

namespace platform::sms {

SmsService::SmsService() : messages_(user::queue()) {}

SmsService::~SmsService() {
    {
        // Set under the lock, so a waiter cannot test it, find it false and then miss the
        // notification.
        std::lock_guard guard(lock_);
        ending_ = true;
    }
    finished_.notify_all();
    // Ends run's loop. The join happens without the lock, which the thread may still need in
    // finish.
    wakeup_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::unique_lock guard(lock_);
    // Woken waiters still use lock_ and the entries, so the members must outlive the last of them.
    waitersGone_.wait(guard, [&] { return waiting_ == 0; });
}

SMS_HANDLE SmsService::open() {
    std::lock_guard guard(lock_);
    nextHandle_ += 2;
    auto handle = reinterpret_cast<SMS_HANDLE>(nextHandle_);
    handles_[handle] = Handle{};
    return handle;
}

bool SmsService::close(SMS_HANDLE handle) {
    std::lock_guard guard(lock_);
    if (!handles_.erase(handle)) {
        return false;
    }
    // An awaited entry stays, as awaitOutcome still needs it. A message already being sent has
    // left the queue and goes on; finish then finds no entry and drops its outcome.
    auto owned = [&](DWORD id) {
        auto entry = entries_.find(id);
        return entry != entries_.end() && entry->second.owner == handle && !entry->second.awaited;
    };
    // The queue goes first: `owned` looks ids up in entries_, so erasing those before would leave
    // their jobs queued.
    std::erase_if(queue_, [&](const Job& job) { return owned(job.id); });
    std::erase_if(entries_, [&](const auto& entry) { return owned(entry.first); });
    return true;
}

bool SmsService::isOpen(SMS_HANDLE handle) {
    std::lock_guard guard(lock_);
    return handles_.count(handle) > 0;
}

void SmsService::startThread() {
    if (!thread_.joinable()) {
        thread_ = std::thread(&SmsService::run, this);
    }
}

DWORD SmsService::handOver(SMS_HANDLE handle, Job job, bool awaited) {
    std::lock_guard guard(lock_);
    if (!handles_.count(handle) || ending_) {
        return 0;
    }
    try {
        startThread();
    } catch (const std::system_error& e) {
        deviceLog(std::string("sms: the SMS thread cannot start: ") + e.what() +
                  "; nothing was sent");
        return 0;
    }
    // 0 means refused to callers and marks a receipt in window messages, so it is skipped when the
    // counter wraps.
    if (++nextId_ == 0) {
        ++nextId_;
    }
    job.id = nextId_;
    entries_[job.id] = Entry{handle, awaited, false, {}};
    queue_.push_back(std::move(job));
    wakeup_.wake();
    return nextId_;
}

SmsService::Progress SmsService::takeOutcome(SMS_HANDLE handle, DWORD id, SendOutcome* outcome) {
    std::lock_guard guard(lock_);
    auto entry = entries_.find(id);
    // An awaited outcome is reported as unknown, since taking it here would rob awaitOutcome of
    // it.
    if (entry == entries_.end() || entry->second.owner != handle || entry->second.awaited) {
        return Progress::Unknown;
    }
    if (!entry->second.done) {
        return Progress::Sending;
    }
    *outcome = std::move(entry->second.outcome);
    entries_.erase(entry);
    // Its receipts, held back until now, can be read.
    if (auto owner = handles_.find(handle); owner != handles_.end() && receipts_.holds(id)) {
        post(owner->second.window, owner->second.message, 0);
    }
    return Progress::Done;
}

SendOutcome SmsService::awaitOutcome(DWORD id) {
    std::unique_lock guard(lock_);
    ++waiting_;
    finished_.wait(guard, [&] {
        auto entry = entries_.find(id);
        return ending_ || entry == entries_.end() || entry->second.done;
    });
    // Stands when the device ends before the message is done: E_FAIL with its sentence.
    SendOutcome outcome;
    outcome.reason = failureSentence(outcome.result);
    if (auto entry = entries_.find(id); entry != entries_.end() && entry->second.done) {
        outcome = std::move(entry->second.outcome);
        entries_.erase(entry);
    }
    if (--waiting_ == 0 && ending_) {
        waitersGone_.notify_all();
    }
    return outcome;
}

std::optional<DeliveryReceipt> SmsService::takeReceipt() {
    std::lock_guard guard(lock_);
    // The test tells which messages still have an entry, that is, an outcome not yet taken.
    return receipts_.take([&](DWORD message) { return entries_.count(message) > 0; });
}

void SmsService::listen(const SmsSettings& settings) {
    std::lock_guard guard(lock_);
    // Only the first successful call counts; later settings are ignored here.
    if (listened_ || ending_) {
        return;
    }
    try {
        startThread();
    } catch (const std::system_error& e) {
        deviceLog(std::string("sms: the SMS thread cannot start: ") + e.what());
        return;
    }
    listened_ = true;
    listen_ = settings;
    wakeup_.wake();
}

bool SmsService::notifyWindow(SMS_HANDLE handle, HWND window, UINT message) {
    std::lock_guard guard(lock_);
    auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return false;
    }
    found->second = Handle{window, message};
    return true;
}

void SmsService::post(HWND window, UINT message, WPARAM wParam) {
    if (window) {
        messages_.post(MSG{window, message, wParam, 0, 0, {0, 0}});
    }
}

void SmsService::expect(const std::string& gatewayId, DWORD message, std::size_t part,
                        std::size_t parts) {
    std::lock_guard guard(lock_);
    receipts_.expect(gatewayId, message, part, parts);
}

void SmsService::received(DeliveryReceipt receipt) {
    std::lock_guard guard(lock_);
    if (!receipts_.add(std::move(receipt))) {
        return;
    }
    // Every handle is told, as a receipt is not tied to one. wParam 0 means a receipt; a finished
    // message posts its id.
    for (const auto& [handle, notify] : handles_) {
        post(notify.window, notify.message, 0);
    }
}

bool SmsService::nextWork(std::optional<Job>* job, std::optional<SmsSettings>* listen) {
    std::lock_guard guard(lock_);
    if (listen_) {
        *listen = std::move(listen_);
        // Moving from an optional leaves it engaged, so without the reset the same request would
        // be taken again each time.
        listen_.reset();
    }
    if (!queue_.empty()) {
        *job = std::move(queue_.front());
        queue_.pop_front();
    }
    return *job || *listen;
}

SendOutcome SmsService::sendOne(smpp::Session& session, const Job& job) {
    SendOutcome outcome;
    outcome.parts = job.message.encoded.parts.size();
    std::string provider = job.settings.provider();
    if (provider == kSmppProvider) {
        session.send(job, outcome);
    } else if (provider == kGammuProvider) {
        outcome.sent = job.sent;
        sendToGammu(job, wakeup_, outcome);
    } else {
        // Any provider name but the two above goes to the outbox.
        sendToOutbox(job, *this, outcome);
    }
    return outcome;
}

void SmsService::finish(DWORD id, SendOutcome outcome) {
    std::lock_guard guard(lock_);
    auto entry = entries_.find(id);
    if (entry == entries_.end()) {
        return;  // its handle was closed
    }
    entry->second.done = true;
    entry->second.outcome = std::move(outcome);
    finished_.notify_all();
    if (auto owner = handles_.find(entry->second.owner); owner != handles_.end()) {
        post(owner->second.window, owner->second.message, id);
    }
}

void SmsService::run() {
    // Lives as long as the thread, so a link opened for one message can serve the next.
    smpp::Session session(wakeup_, *this);
    while (!wakeup_.stopping()) {
        std::optional<Job> job;
        std::optional<SmsSettings> listen;
        if (!nextWork(&job, &listen)) {
            session.idle();
            continue;
        }
        // Listening comes before the job when both were fetched together.
        if (listen) {
            session.listen(*listen);
        }
        if (job) {
            finish(job->id, sendOne(session, *job));
        }
    }
    session.end();
}

}  // namespace platform::sms

// The SMS service of a device: its open handles, and one thread that does every provider's
// work, so that whoever hands a message over never waits on the network. Messages go one at a
// time, in the order handed over, each with the settings it was handed over with; the thread
// keeps the SMPP session between them. Each message's outcome waits until its handle takes it;
// delivery receipts wait, in the order they came, until one is read. The thread starts with the
// first message and ends with the device, at once: every wait of it ends when the device does.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sms.h"
#include "platform/user.h"
#include "sms/receipt_book.h"
#include "sms/sms_message.h"
#include "sms/wakeup.h"

namespace platform::user {
class MessageQueue;
}

namespace platform::sms::smpp {
class Session;
}

namespace platform::sms {

class SmsService final : private ReceiptSink {
  public:
    SmsService();
    ~SmsService() override;
    SmsService(const SmsService&) = delete;
    SmsService& operator=(const SmsService&) = delete;

    SMS_HANDLE open();
    // False for a handle that is not open. Messages of the handle that have not begun are
    // withdrawn; one under way goes on, and its outcome is dropped unless a SmsSendMessage
    // waits for it.
    bool close(SMS_HANDLE handle);
    bool isOpen(SMS_HANDLE handle);

    // Hands `job` over for `handle`: the message's id (never 0), or 0 when the handle is not
    // open. `awaited`: a caller will wait for the outcome (awaitOutcome), also past a close.
    DWORD handOver(SMS_HANDLE handle, Job job, bool awaited);
    enum class Progress { Done, Sending, Unknown };
    // Done: `outcome` is filled, and forgotten here. Unknown: no such message of the handle.
    Progress takeOutcome(SMS_HANDLE handle, DWORD id, SendOutcome* outcome);
    // Until the outcome of `id` is there, or the device ends.
    SendOutcome awaitOutcome(DWORD id);
    // The oldest receipt waiting; one of a message whose outcome was not taken yet waits for
    // it, so that its ids are known first.
    std::optional<DeliveryReceipt> takeReceipt();
    // Opens the SMPP session when none is open, for receipts that wait at the gateway.
    void listen(const SmsSettings& settings);
    // Outcomes and receipts of `handle` post `message` to `window` (a null window: none).
    bool notifyWindow(SMS_HANDLE handle, HWND window, UINT message);

  private:
    struct Handle {
        HWND window = nullptr;
        UINT message = 0;
    };
    struct Entry {
        SMS_HANDLE owner = nullptr;
        bool awaited = false;
        bool done = false;
        SendOutcome outcome;
    };

    void expect(const std::string& gatewayId, DWORD message, std::size_t part,
                std::size_t parts) override;
    void received(DeliveryReceipt receipt) override;

    void startThread();  // under lock_
    void run();
    // The next message, or settings to listen with; nothing when there is no work.
    bool nextWork(std::optional<Job>* job, std::optional<SmsSettings>* listen);
    SendOutcome sendOne(smpp::Session& session, const Job& job);
    void finish(DWORD id, SendOutcome outcome);
    void post(HWND window, UINT message, WPARAM wParam);  // under lock_

    std::mutex lock_;
    std::condition_variable finished_;
    std::map<SMS_HANDLE, Handle> handles_;
    ULONG_PTR nextHandle_ = 0x5350;  // even, never reused
    DWORD nextId_ = 0;
    std::deque<Job> queue_;
    std::map<DWORD, Entry> entries_;
    ReceiptBook receipts_;
    std::optional<SmsSettings> listen_;
    bool listened_ = false;
    bool ending_ = false;
    int waiting_ = 0;  // callers in awaitOutcome
    std::condition_variable waitersGone_;
    user::MessageQueue& messages_;  // made before the service, so it ends after it
    Wakeup wakeup_;
    std::thread thread_;
};

}  // namespace platform::sms

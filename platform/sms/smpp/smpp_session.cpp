/*
 * Keeps one SMPP connection bound as a transceiver and uses it both to submit messages and to take
 * delivery receipts. A message enters through send, which opens the link if needed and passes each
 * unit to submit; between messages, idle reads the link, sends enquire_link and reopens a dropped
 * session. Incoming PDUs go through serveOne, which either hands back the awaited response or lets
 * serve answer the PDU, so receipts and enquiries are handled during any wait. A null link_ means
 * there is no connection, while bound_ means the bind succeeded; drop, unbind and open keep the
 * two in step. To have the gateway told of the end, call end before destruction.
 */
#include "sms/smpp/smpp_session.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "kernel/device_log.h"
#include "kernel/utf.h"
#include "sms/smpp/message_submits.h"
#include "sms/smpp/smpp_receipt.h"

namespace platform::sms::smpp {
namespace {

using namespace std::chrono_literals;

// Between tries to open the session: from the first delay, twice as long each time.
constexpr std::chrono::milliseconds kFirstReopenDelay = 1s;
// Doubling from one second gives 1, 2, 4, 8, 16 and 32 seconds; the next step would be 64 and is
// cut to this limit.
constexpr std::chrono::milliseconds kLongestReopenDelay = 60s;
// Before a part the gateway throttled goes again: the same growth.
constexpr std::chrono::milliseconds kFirstThrottleDelay = 1s;
constexpr std::chrono::milliseconds kLongestThrottleDelay = 8s;
// The last unbind waits no longer than this for its answer: the device ends at once.
constexpr std::chrono::milliseconds kUnbindWait = 500ms;
// ESME_RINVCMDLEN: a PDU whose fields do not fit its length.
constexpr std::uint32_t kStatusInvalidLength = 0x00000002;

// The text takes 11 bytes with its terminator, so the buffer has room for every 32-bit value; 88
// becomes 0x00000058.
std::string hex(std::uint32_t status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

// A link that could not be opened: nothing was handed over.
Failure unreached() {
    return {SMS_E_NETWORK_UNAVAILABLE, failureSentence(SMS_E_NETWORK_UNAVAILABLE)};
}

std::chrono::milliseconds doubled(std::chrono::milliseconds delay,
                                  std::chrono::milliseconds longest) {
    return std::min(delay * 2, longest);
}

}  // namespace

// These five values are what ensureOpen compares to decide whether the open link still fits a job.
// A change in another setting, such as the throughput, therefore does not end the session.
Gateway Gateway::of(const SmsSettings& settings) {
    return {settings.value("host", "127.0.0.1"), settings.value("port", "2775"),
            settings.value("system_id"), settings.value("password"), settings.value("system_type")};
}

// Opens nothing: the link is made by the first send, or by idle after listen has asked for it.
Session::Session(Wakeup& wakeup, ReceiptSink& receipts)
    : wakeup_(wakeup),
      receipts_(receipts),
      // References of concatenated messages follow one another from a random start, so that
      // messages close in time, also across restarts of the device, do not share one.
      nextReference_(static_cast<std::uint16_t>(std::random_device{}())),
      reopenDelay_(kFirstReopenDelay) {}

// Sends no unbind of its own; end does that while the session is bound.
Session::~Session() = default;

// Sequence numbers run from 1 to 0x7FFFFFFF and then start at 1 again. Zero must not be given out,
// because serveOne reads an awaited number of 0 as "no response is awaited".
std::uint32_t Session::next() {
    std::uint32_t sequence = sequence_;
    sequence_ = sequence_ >= 0x7FFFFFFF ? 1 : sequence_ + 1;
    return sequence;
}

// Open serves two callers: with an outcome the failure belongs to a message, and without one only
// the line is kept, for reopenWhileIdle to log.
void Session::failure(SendOutcome* outcome, Failure result, const std::string& line) {
    if (outcome) {
        outcome->fail(std::move(result), line);
    } else {
        openFailure_ = line;
    }
}

// A failed write leaves link_ in place, so the caller can still ask it for the kind of failure
// before dropping it. A successful one moves the next keepalive enquiry back.
bool Session::write(const std::string& pdu, Deadline deadline, std::string* error) {
    if (!link_->write(pdu, deadline, error)) {
        return false;
    }
    lastTraffic_ = Clock::now();
    return true;
}

// Ends the link without an unbind. The reopening is only scheduled here; idle or the next submit
// carries it out.
void Session::drop(const std::string& why, bool reopen) {
    // Only a session that was open is opened again: a link that failed while it was being
    // opened is the opener's to try again.
    bool wasBound = bound_;
    if (wasBound) {
        deviceLog("sms: the SMPP session with " + where_ + " ended: " + why +
                  (reopen ? "; it is opened again in " + durationText(reopenDelay_) : ""));
    }
    link_.reset();
    bound_ = false;
    enquiryDue_.reset();
    // An answer can come only on the link its request went out on, so the submits noted as late
    // have nothing more to wait for.
    late_.clear();
    if (reopen && wasBound) {
        reopen_ = true;
        reopenAt_ = Clock::now() + reopenDelay_;
    }
}

// Handles at most one PDU. On Time and Stopped the link stays as it is and the caller decides what
// that means; on Dropped, link_ is already null and must not be used.
Session::Pumped Session::serveOne(Deadline until, std::uint32_t awaited, std::string* answer,
                                  std::string* error) {
    auto pdu = link_->readPdu(until, error);
    if (!pdu) {
        switch (link_->failure()) {
            case Connection::Failure::Deadline:
                return Pumped::Time;
            case Connection::Failure::Stopped:
                return Pumped::Stopped;
            default:
                drop(*error, true);
                return Pumped::Dropped;
        }
    }
    lastTraffic_ = Clock::now();
    enquiryDue_.reset();  // whatever comes shows the gateway is there
    Header header = *decodeHeader(*pdu);
    bool response = (header.commandId & kResponseBit) != 0;
    // The match is by sequence number alone, so a generic_nack to the awaited request also comes
    // back as Answer. Callers must look at the command id before they trust the status.
    if (awaited && response && header.sequence == awaited) {
        *answer = std::move(*pdu);
        return Pumped::Answer;
    }
    if (!serve(*pdu)) {
        *error = "the gateway ended the session";
        return Pumped::Dropped;
    }
    return Pumped::Served;
}

// Keeps serving other PDUs until the awaited response comes, the time is over, the device stops or
// the link is lost; Served is never returned. With awaited at 0 it cannot return Answer.
Session::Pumped Session::pump(Deadline until, std::uint32_t awaited, std::string* answer,
                              std::string* error) {
    for (;;) {
        Pumped pumped = serveOne(until, awaited, answer, error);
        if (pumped != Pumped::Served) {
            return pumped;
        }
    }
}

// False means that the link was dropped on the way. A response nobody waits for is not an error
// and gets no reply, since only requests are answered.
bool Session::serve(const std::string& pdu) {
    Header header = *decodeHeader(pdu);
    std::string error;
    // A reply has the connection's full time, not what is left of the wait during which the
    // request came in.
    Deadline deadline = link_->deadlineFromNow();
    switch (header.commandId) {
        case kEnquireLink:
            if (!write(encodeHeaderOnly(kEnquireLinkResp, kStatusOk, header.sequence), deadline,
                       &error)) {
                drop(error, true);
                return false;
            }
            return true;
        case kDeliverSm:
            serveDeliverSm(header, pdu);
            // serveDeliverSm returns nothing; a failed reply shows only in the link it dropped.
            return link_ != nullptr;
        case kUnbind:
            // The result does not matter, because the session is dropped whether or not the
            // gateway could read the reply.
            write(encodeHeaderOnly(kUnbindResp, kStatusOk, header.sequence), deadline, &error);
            drop("the gateway unbound it", true);
            return false;
        case kSubmitSmResp:
            // Only a submit that ran out of time is in late_. Its message was already reported as
            // timed out, so the answer is logged and changes no outcome.
            if (auto late = late_.find(header.sequence); late != late_.end()) {
                deviceLog("sms: the SMPP gateway " + where_ + " answered " + late->second +
                          " after its time (status " + hex(header.status) + ")");
                late_.erase(late);
            }
            return true;
        case kAlertNotification:
            return true;  // it takes no answer
        default:
            break;
    }
    if (!(header.commandId & kResponseBit)) {
        // A request this session does not serve.
        if (!write(encodeHeaderOnly(kGenericNack, kStatusInvalidCommandId, header.sequence),
                   deadline, &error)) {
            drop(error, true);
            return false;
        }
    }
    return true;
}

// Each branch only picks the status, and the single write at the end sends it, so a deliver_sm
// that is refused gets its response too.
void Session::serveDeliverSm(const Header& header, const std::string& pdu) {
    std::uint32_t status = kStatusOk;
    auto deliver = decodeDeliverSm(pdu);
    if (!deliver) {
        deviceLog("sms: the SMPP gateway " + where_ +
                  " sent a deliver_sm whose fields do not fit it; it was refused");
        status = kStatusInvalidLength;
    } else if (auto receipt = receiptOf(*deliver)) {
        // Taken before it is answered: once answered, the gateway forgets it.
        receipts_.received(std::move(*receipt));
    } else {
        deviceLog("sms: the SMPP gateway " + where_ +
                  " delivered a message to this device, which takes none; it was refused");
        status = kStatusPermanentError;
    }
    std::string error;
    if (!write(encodeDeliverSmResp(header.sequence, status), link_->deadlineFromNow(), &error)) {
        drop(error, true);
    }
}

// Waits without going deaf: while there is a link its PDUs are served, and if it drops on the way
// the rest of the time is slept through. False means that the device is stopping; a lost link is
// not reported, so callers check link_ again afterwards.
bool Session::waitUntil(Deadline until) {
    while (Clock::now() < until) {
        if (!link_) {
            return wakeup_.sleepUntil(until);
        }
        std::string answer, error;
        if (pump(until, 0, &answer, &error) == Pumped::Stopped) {
            return false;
        }
    }
    return !wakeup_.stopping();
}

// Connects and binds once, without retrying. Only a bind answered with an error status sets
// refused, which tells callers that trying again with the same settings is pointless; an
// unreachable host, a timeout or a generic_nack leaves it false.
bool Session::open(Deadline deadline, SendOutcome* outcome, bool* refused) {
    *refused = false;
    where_ = gateway_.host + ":" + gateway_.port;
    link_ = std::make_unique<Connection>(settings_.timeout(), &wakeup_);
    // While this is false, a drop inside pump neither logs the end of a session nor schedules a
    // reopening; the failure is reported here instead.
    bound_ = false;
    std::string error;
    if (!link_->connect(gateway_.host, gateway_.port, deadline, &error)) {
        link_.reset();
        failure(outcome, unreached(),
                "the SMPP gateway " + where_ + " cannot be reached: " + error);
        return false;
    }
    std::uint32_t sequence = next();
    Bind bind{gateway_.systemId, gateway_.password, gateway_.systemType};
    std::string answer;
    if (!write(encodeBind(kBindTransceiver, sequence, bind), deadline, &error) ||
        pump(deadline, sequence, &answer, &error) != Pumped::Answer) {
        // After a lost connection pump has already cleared the link, but after a timeout or a stop
        // it is still there, half bound, and has to go.
        link_.reset();
        failure(outcome, unreached(), "SMPP bind with " + where_ + " failed: " + error);
        return false;
    }
    Header header = *decodeHeader(answer);
    if (header.commandId == kGenericNack) {
        link_.reset();
        failure(outcome, unreached(),
                "SMPP bind with " + where_ + " failed: the gateway answered generic_nack (status " +
                    hex(header.status) + ")");
        return false;
    }
    if (header.status != kStatusOk) {
        link_.reset();
        *refused = true;
        failure(outcome, bindStatusFailure(header.status),
                "the SMPP gateway " + where_ + " refused the bind as \"" + bind.systemId +
                    "\" (status " + hex(header.status) + ")");
        return false;
    }
    // From here a drop counts as the end of an open session. The delay goes back to its first
    // value, so earlier failures do not slow the next reopening.
    bound_ = true;
    reopen_ = false;
    reopenDelay_ = kFirstReopenDelay;
    lastSubmit_.reset();  // the pace is the session's
    return true;
}

// Ends the session on purpose, so no reopening stays scheduled. Without a link it does nothing,
// not even cancel one.
void Session::unbind(const std::string& why) {
    if (!link_) {
        return;
    }
    if (!why.empty()) {
        deviceLog("sms: the SMPP session with " + where_ + " ends: " + why);
    }
    // Its own short time, also when the device ends; whatever happens now ends the session.
    link_->ignoreStop();
    // Cleared before the exchange so that a link the gateway closes in answer to the unbind is not
    // logged as lost and opened again.
    bound_ = false;
    Deadline deadline = Clock::now() + std::min(kUnbindWait, settings_.timeout());
    std::uint32_t sequence = next();
    std::string answer, error;
    if (write(encodeHeaderOnly(kUnbind, kStatusOk, sequence), deadline, &error)) {
        // The result is ignored: answered or not, the link is closed next. Receipts that arrive
        // before the answer are still taken.
        pump(deadline, sequence, &answer, &error);
    }
    link_.reset();
    bound_ = false;
    reopen_ = false;
    enquiryDue_.reset();
    late_.clear();
}

// Returns true with a bound link to the job's gateway, or false with the reason of the last failed
// open in the outcome. Tries are spaced by a delay of their own that starts at one second for each
// call and end at the message's deadline.
bool Session::ensureOpen(const Job& job, Deadline deadline, SendOutcome& outcome) {
    Gateway wanted = Gateway::of(job.settings);
    // Must come before gateway_ and settings_ are replaced, since the unbind belongs to the old
    // session and uses its timeout.
    if (link_ && !(wanted == gateway_)) {
        unbind("its settings changed");
    }
    settings_ = job.settings;
    gateway_ = wanted;
    std::chrono::milliseconds delay = kFirstReopenDelay;
    while (!link_) {
        bool refused = false;
        if (open(deadline, &outcome, &refused)) {
            return true;
        }
        if (refused || wakeup_.stopping()) {
            return false;
        }
        // A session that dropped keeps being opened again while idle, from where this ends.
        if (reopen_) {
            reopenDelay_ = doubled(reopenDelay_, kLongestReopenDelay);
            reopenAt_ = Clock::now() + reopenDelay_;
        }
        Deadline again = Clock::now() + delay;
        // A try that could start only at or after the deadline is not waited for, so the message
        // fails at once.
        if (again >= deadline || !wakeup_.sleepUntil(again)) {
            return false;
        }
        delay = doubled(delay, kLongestReopenDelay);
    }
    return true;
}

// Starts from what the job says was already accepted, so a message tried again continues after its
// last accepted part. One deadline covers opening, pacing, throttling and all parts.
void Session::send(const Job& job, SendOutcome& outcome) {
    outcome.sent = job.sent;
    outcome.gatewayIds = job.gatewayIds;
    outcome.receipts = job.settings.receipts() || job.message.statusReport;
    Deadline deadline = Clock::now() + job.settings.timeout();
    auto units = submitsOf(job, nextReference_, outcome);
    if (!units) {
        return;
    }
    std::size_t count = units->submits.size();
    std::size_t parts = job.message.encoded.parts.size();
    // A message that went whole counts all its parts once it is accepted.
    std::size_t first = count == 1 ? (outcome.sent.accepted > 0 ? 1 : 0) : outcome.sent.accepted;
    // With three submits and two accepted, first is 2 and only the third goes. If everything was
    // accepted before, no link is opened and the message simply succeeds.
    if (first < count && !ensureOpen(job, deadline, outcome)) {
        return;
    }
    for (std::size_t i = first; i < count; ++i) {
        if (!submit(units->submits[i], i, count, units->names[i], deadline, job, outcome)) {
            if (count > 1) {
                outcome.note(std::to_string(outcome.sent.accepted) + " of " +
                             std::to_string(count) + " parts of the message to " +
                             toUtf8(job.message.number) + " went");
            }
            return;
        }
        // Updated after each accepted submit, so a failure further on leaves the exact point to
        // resume from.
        outcome.sent.accepted = count == 1 ? parts : i + 1;
    }
    outcome.result = S_OK;
}

// Gets one unit accepted or fails. It is sent again only when the gateway cannot have taken it:
// the write failed on a lost link, or the answer was a throttle or a full queue. Once it is
// written and no answer comes, it is not repeated, as that could deliver it twice.
bool Session::submit(const SubmitSm& unit, std::size_t index, std::size_t units,
                     const std::string& what, Deadline deadline, const Job& job,
                     SendOutcome& outcome) {
    std::chrono::milliseconds throttled = kFirstThrottleDelay;
    double throughput = job.settings.throughput();
    for (;;) {
        if (Clock::now() >= deadline) {
            outcome.fail(SMS_E_NETWORK_UNAVAILABLE,
                         what + " found no way to the gateway " + where_ + " within its time");
            return false;
        }
        // The pace is measured from the start of the previous submit: at a throughput of 2 a
        // second, the next one goes no sooner than 500 ms after it. The first submit of a session
        // has nothing to wait for.
        if (throughput > 0 && lastSubmit_) {
            auto pace = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1 / throughput));
            Deadline at = *lastSubmit_ + pace;
            if (at >= deadline) {
                outcome.fail(SMS_E_NETWORK_UNAVAILABLE,
                             "at the throughput of " + job.settings.value("throughput", "1") +
                                 " a second, " + what + " cannot go within its time");
                return false;
            }
            if (!waitUntil(at)) {
                return false;
            }
        }
        // What the gateway sent meanwhile first: a link it closed is opened again before the
        // part goes, rather than the part going into a link that is gone.
        if (link_) {
            std::string answer, error;
            pump(Clock::now(), 0, &answer, &error);
        }
        // Checked after the waits above, as both may have dropped the link. The new session must
        // fit in the same message deadline.
        if (!link_ && !ensureOpen(job, deadline, outcome)) {
            return false;
        }
        std::uint32_t sequence = next();
        std::string answer, error;
        lastSubmit_ = Clock::now();
        if (!write(encodeSubmitSm(sequence, unit), deadline, &error)) {
            // Nothing the gateway could read: the part goes again on a new link.
            if (link_->failure() == Connection::Failure::Deadline) {
                outcome.fail(SMS_E_NETWORK_UNAVAILABLE,
                             "SMPP submit_sm with " + where_ + " failed: " + error);
                return false;
            }
            drop(error, true);
            continue;
        }
        Pumped pumped = pump(deadline, sequence, &answer, &error);
        if (pumped == Pumped::Time) {
            // The link stays open after a timeout, so the answer may still come; serve then finds
            // the unit's name under this sequence number.
            late_[sequence] = what;
            outcome.fail(SMS_E_TIMEOUT, "SMPP submit_sm with " + where_ + " failed: " + error +
                                            "; " + what + " may or may not have been taken");
            return false;
        }
        if (pumped == Pumped::Stopped) {
            outcome.fail(SMS_E_TIMEOUT,
                         "the device ended while " + what + " waited for the gateway's answer");
            return false;
        }
        // What remains is a dropped link. Unlike a failed write, the gateway may have read the
        // unit, so the loop does not go round again.
        if (pumped != Pumped::Answer) {
            outcome.fail(SMS_E_TIMEOUT, "SMPP submit_sm with " + where_ + " failed: " + error +
                                            " before it answered; " + what +
                                            " may or may not have been taken");
            return false;
        }
        Header header = *decodeHeader(answer);
        if (header.commandId == kGenericNack) {
            outcome.fail(SMS_E_NETWORK_UNAVAILABLE,
                         "SMPP submit_sm with " + where_ +
                             " failed: the gateway answered generic_nack (status " +
                             hex(header.status) + ")");
            return false;
        }
        if (header.status == kStatusOk) {
            std::string id = decodeMessageId(answer).value_or("");
            // Added even when the response has no id, so that every accepted unit has an entry. An
            // empty id cannot be matched to a receipt and is not expected.
            outcome.gatewayIds.push_back(id);
            if (outcome.receipts && !id.empty()) {
                receipts_.expect(id, job.id, index, units);
            }
            return true;
        }
        Failure failed = submitStatusFailure(header.status);
        // This result marks the statuses worth another try; any other one is final for the
        // message.
        if (failed.result != SMS_E_NETWORK_UNAVAILABLE) {
            outcome.fail(std::move(failed), "the SMPP gateway " + where_ + " refused " + what +
                                                " (status " + hex(header.status) + ")");
            return false;
        }
        Deadline again = Clock::now() + throttled;
        std::string busy = header.status == kStatusThrottled ? "throttled" : "its queue is full";
        // Gives up as soon as the next try would be too late. With 10 seconds and immediate
        // answers, tries go at 0, 1, 3 and 7 seconds; the next would be at 15, so it fails at 7.
        if (again >= deadline) {
            outcome.fail(std::move(failed), "the SMPP gateway " + where_ + " answered " + what +
                                                " with " + busy + " (status " + hex(header.status) +
                                                ") until its time ran out");
            return false;
        }
        outcome.note("the SMPP gateway " + where_ + " answered " + what + " with " + busy +
                     " (status " + hex(header.status) + "); it goes again in " +
                     durationText(throttled));
        // The gateway's enquiries and receipts are served during the delay, which keeps the
        // session alive. If it drops, the next round opens it again.
        if (!waitUntil(again)) {
            return false;
        }
        throttled = doubled(throttled, kLongestThrottleDelay);
    }
}

// Asks for a session without a message to send, for receipts. It only makes the opening due at
// once, and idle does it; a session that is open or already scheduled keeps its settings.
void Session::listen(const SmsSettings& settings) {
    if (link_ || reopen_) {
        return;
    }
    settings_ = settings;
    gateway_ = Gateway::of(settings);
    where_ = gateway_.host + ":" + gateway_.port;
    reopen_ = true;
    reopenAt_ = Clock::now();
}

// One try, with the session's full timeout as its deadline. After a drop the first try comes after
// 1 second, and failures put the next ones 2, 4 and more seconds later.
void Session::reopenWhileIdle() {
    bool refused = false;
    if (open(Clock::now() + settings_.timeout(), nullptr, &refused)) {
        deviceLog("sms: the SMPP session with " + where_ + " is open again");
        return;
    }
    if (wakeup_.stopping()) {
        return;
    }
    if (refused) {
        // The same settings would be refused again: the next message tries.
        reopen_ = false;
        deviceLog("sms: " + openFailure_ + "; the session stays closed until the next message");
        return;
    }
    reopenDelay_ = doubled(reopenDelay_, kLongestReopenDelay);
    reopenAt_ = Clock::now() + reopenDelay_;
    deviceLog("sms: " + openFailure_ + "; it is tried again in " + durationText(reopenDelay_));
}

// Returns when there is work to take or the device stops, and otherwise keeps the session going. A
// lost link does not end it: the next round waits for the time to reopen.
void Session::idle() {
    // Work handed over before now was seen by the caller; what comes from here on wakes.
    wakeup_.takenSinceAsked();
    while (!wakeup_.stopping() && !wakeup_.takenSinceAsked()) {
        if (!link_) {
            if (reopen_ && Clock::now() >= reopenAt_) {
                reopenWhileIdle();
                continue;
            }
            if (wakeup_.awaitWake(reopen_ ? reopenAt_ : Clock::time_point::max())) {
                return;
            }
            continue;
        }
        std::chrono::milliseconds keepalive = settings_.keepalive();
        // While an enquire_link is unanswered, its deadline is what counts. Otherwise the next
        // enquiry is due one keepalive after the last traffic in either direction, and a keepalive
        // of 0 means that none is sent.
        Deadline until = enquiryDue_             ? *enquiryDue_
                         : keepalive.count() > 0 ? lastTraffic_ + keepalive
                                                 : Clock::time_point::max();
        std::string error, answer;
        switch (link_->waitForData(until, &error)) {
            case Connection::Ready::Woken:
                return;
            case Connection::Ready::Failed:
                if (link_->failure() == Connection::Failure::Stopped) {
                    return;
                }
                drop(error, true);
                break;
            case Connection::Ready::Data:
                // One PDU, which has the session's time to arrive whole.
                if (serveOne(link_->deadlineFromNow(), 0, &answer, &error) == Pumped::Time) {
                    // Only the timeout is handled here, since serveOne has already dropped a link
                    // that failed. A link stuck in the middle of a PDU is given up rather than
                    // read further.
                    drop("a PDU did not arrive whole within " + durationText(settings_.timeout()),
                         true);
                }
                break;
            case Connection::Ready::Time:
                // The same expiry has two meanings: with an enquiry outstanding the gateway is
                // taken for gone, and without one the link has merely been quiet and is now
                // tested.
                if (enquiryDue_) {
                    drop("no answer to enquire_link within " + durationText(settings_.timeout()),
                         true);
                    break;
                }
                {
                    std::uint32_t sequence = next();
                    if (write(encodeHeaderOnly(kEnquireLink, kStatusOk, sequence),
                              link_->deadlineFromNow(), &error)) {
                        // Any PDU clears this again, not just the enquire_link_resp.
                        enquiryDue_ = link_->deadlineFromNow();
                    } else {
                        drop(error, true);
                    }
                }
                break;
        }
    }
}

// The unbind goes only to a gateway that accepted the bind; any other link is just closed.
void Session::end() {
    if (bound_) {
        unbind("");
    }
    link_.reset();
}

}  // namespace platform::sms::smpp

/*
 * Turns a row's record, and what is kept about its sending, into the text paragraphs of the
 * Details screen. detailParagraphs puts them in their fixed order and takes the wording from the
 * helpers, which read the inputs and change nothing. statusText and reasonText both switch on the
 * same status and must agree: a status that needs explaining has to be handled in each.
 */
#include "screens/details/row_details.h"

#include "platform/wide_string.h"
#include "schedule/due_minute.h"
#include "schedule/local_clock.h"

namespace {

// "12/24/2003 18:30" of a twelve-digit stamp; the stamp as it is otherwise.
std::u16string dueText(const ScheduleRecord& record) {
    // A stamp that gives no due minute may be shorter than twelve digits, so it is returned before
    // the fixed positions below are read.
    if (dueMinuteOf(record.dueStamp) == kNoDueMinute) {
        return record.dueStamp;
    }
    const WCHAR* s = record.dueStamp;
    // The stamp runs year, month, day, hour, minute: "200312241830" has its month at 4, its day at
    // 6 and its year at 0.
    return {s[4], s[5], u'/', s[6], s[7], u'/', s[0],  s[1],
            s[2], s[3], u' ', s[8], s[9], u':', s[10], s[11]};
}

std::u16string timeText(LocalSeconds when) {
    SYSTEMTIME t = localTimeOf(when);
    // The usual text, such as "12/24/2003 18:30", takes 16 characters and a terminator.
    WCHAR text[24];
    wnsprintfW(text, 24, u"%02d/%02d/%04d %02d:%02d", t.wMonth, t.wDay, t.wYear, t.wHour,
               t.wMinute);
    return text;
}

std::u16string statusText(const DetailsInputs& in) {
    switch (in.record.status) {
        case kStatusSent:
            return u"Sent";
        case kStatusDelivered:
            return u"Delivered";
        case kStatusNotDelivered:
            return u"Not delivered";
        case kStatusFailed:
        // A row still marked as sending reads "Failed" like a failed one; the reason line is what
        // tells the two apart.
        case kStatusSending:
            return u"Failed";
        case kStatusWaiting:
            // The time is added just when a retry is kept; without one `nextTry` must not be read.
            return in.extras.retry
                       ? u"Waiting to try again at " + timeText(in.extras.retry->nextTry)
                       : u"Waiting to try again";
        // Any status not named above lands here, and this is the one place where `missed` changes
        // the text.
        default:
            return in.missed ? u"Missed (its time passed before Vantrelo started)" : u"Pending";
    }
}

// Why a failed or waiting row is not sent; nothing for the others.
std::u16string reasonText(const DetailsInputs& in) {
    switch (in.record.status) {
        case kStatusSending:
            return u"Its send was cut short, so it may have gone.";
        case kStatusFailed:
        case kStatusWaiting:
            // An empty reason is replaced, so failed and waiting rows get a reason line in every
            // case.
            return in.extras.failureReason.empty() ? u"Not known." : in.extras.failureReason;
        default:
            return {};
    }
}

// The message's lines, a line break ending each ("\r\n" or "\n").
void addMessageLines(std::vector<std::u16string>& out, const std::u16string& message) {
    // "a\r\nb\n" gives "a", "b" and an empty line, as the text after the last break counts too. An
    // empty message therefore gives one empty line.
    std::size_t start = 0;
    for (;;) {
        std::size_t end = message.find(u'\n', start);
        std::u16string line =
            message.substr(start, end == std::u16string::npos ? end : end - start);
        // One '\r' at most is taken off, at the line's end; others stay in the text.
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        out.push_back(line);
        if (end == std::u16string::npos) {
            return;
        }
        start = end + 1;
    }
}

}  // namespace

// The switch has no default, so a value outside the enumeration also leaves it and reads "Never".
std::u16string repeatRuleName(RepeatRule rule) {
    switch (rule) {
        case RepeatRule::EveryDay:
            return u"Every day";
        case RepeatRule::EveryWeek:
            return u"Every week";
        case RepeatRule::EveryMonth:
            return u"Every month";
        case RepeatRule::EveryYear:
            return u"Every year";
        case RepeatRule::Never:
            break;
    }
    return u"Never";
}

std::vector<std::u16string> detailParagraphs(const DetailsInputs& in) {
    const ScheduleRecord& r = in.record;
    std::vector<std::u16string> out = {
        u"To: " + std::u16string(r.recipientName),
        u"Number: " + std::u16string(r.recipientNumber),
        u"Due: " + dueText(r),
        u"Repeat: " + repeatRuleName(repeatRuleOf(r)),
        u"Status: " + statusText(in),
    };
    // reasonText gives an empty text for statuses that need no reason, and the paragraph is then
    // left out instead of standing there blank.
    if (std::u16string reason = reasonText(in); !reason.empty()) {
        out.push_back(u"Reason: " + reason);
    }
    out.push_back(u"Message:");
    addMessageLines(out, r.messageText);
    return out;
}

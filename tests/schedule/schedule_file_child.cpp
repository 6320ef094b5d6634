// A device program for the tests that kill the schedule file's work at each of its file calls:
//   append COUNT   a save of COUNT records S0, S1, ... at the end of the file
//   open           the program's start: the file loaded into a table
//   extras COUNT   the store of send extras replaced by one of COUNT entries (extrasOf)
//   send MINUTE    the Dispatcher's send of the first row due in MINUTE (YYYYMMDDhhmm): the
//                  row marked (a repeating one continued in the same step), sent to the
//                  device's outbox, its outcome written
//   start MINUTE   the start of the program in MINUTE: missed repeating rows continued
// Exit code 0 when that was done, 1 when the save or the mark was refused, 2 for wrong
// arguments.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/module.h"
#include "schedule/repeat_series.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "schedule/send_extras_file.h"
#include "schedule/sms_transmission.h"
#include "send_extras_samples.h"

namespace {

std::vector<ScheduleRecord> save(int count) {
    std::vector<ScheduleRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::u16string name = u"S" + platform::toUtf16(std::to_string(i));
        std::copy(name.begin(), name.end(), records[static_cast<size_t>(i)].recipientName);
        std::u16string number = u"+4917000" + platform::toUtf16(std::to_string(i));
        std::copy(number.begin(), number.end(), records[static_cast<size_t>(i)].recipientNumber);
        std::copy_n(u"202612241830", 12, records[static_cast<size_t>(i)].dueStamp);
        std::copy_n(u"Killed save", 11, records[static_cast<size_t>(i)].messageText);
    }
    return records;
}

// Sends the first row due in `minute` the way the Dispatcher does.
int send(ScheduleTable& table, DueMinute minute) {
    int row = table.firstDue(minute, minute);
    if (row < 0) {
        return 0;
    }
    PendingSend pending{table.record(row), table.fileIndex(row)};
    if (!markForSend(table, row, pending, minute)) {
        return 1;
    }
    bool sent = sendTextMessage(0, 1, nullptr, pending.record.recipientNumber,
                                pending.record.messageText) != 0;
    pending.record.status = sent ? kStatusSent : kStatusFailed;
    return table.file().rewriteRecord(pending) ? 0 : 1;
}

}  // namespace

// It reads its whole command line itself.
const ProgramDescription* ApplicationDescription() {
    return nullptr;
}

const ResourceTable* ApplicationResources() {
    static constexpr ResourceTable kNone{nullptr, 0};
    return &kNone;
}

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    std::istringstream in(platform::toUtf8(commandLine));
    std::vector<std::string> args;
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    ScheduleFile file;
    file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    if (args.size() == 2 && args[0] == "append") {
        std::vector<ScheduleRecord> records = save(std::stoi(args[1]));
        return file.appendRecords(records.data(), static_cast<int>(records.size())) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "extras") {
        return writeSendExtras(extrasOf(std::stoi(args[1]))) ? 0 : 1;
    }
    ScheduleTable table(file);
    if (args.size() == 1 && args[0] == "open") {
        table.load();
        return 0;
    }
    if (args.size() == 2 && (args[0] == "send" || args[0] == "start")) {
        DueMinute minute = std::stoll(args[1]);
        table.load();
        if (args[0] == "send") {
            return send(table, minute);
        }
        continueMissedSeries(table, minute);
        return 0;
    }
    return 2;
}

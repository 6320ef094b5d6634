#include "screens/editor/edited_record.h"

namespace {

struct SendOutcome {
    std::int32_t status;
    EditedRecordFate fate;
};

constexpr SendOutcome kOutcomes[] = {
    {kStatusSending, EditedRecordFate::BeingSent},
    {kStatusSent, EditedRecordFate::Sent},
    // Sent, and its receipts came meanwhile.
    {kStatusDelivered, EditedRecordFate::Sent},
    {kStatusNotDelivered, EditedRecordFate::Sent},
    {kStatusFailed, EditedRecordFate::Failed},
    // A try that did not reach the network: the edit takes its place, so that its next try
    // never sends the old text beside the new one.
    {kStatusWaiting, EditedRecordFate::Unchanged},
};

}  // namespace

EditedRecord findEditedRecord(const ScheduleFile& file, const ScheduleRecord& opened,
                              std::int32_t index) {
    std::int32_t at = file.locateRecord(opened, index);
    if (at == index || at == ScheduleFile::kUnreadable) {
        return {at == index ? EditedRecordFate::Unchanged : EditedRecordFate::Unreadable, at};
    }
    for (const SendOutcome& outcome : kOutcomes) {
        if (outcome.status == opened.status) {
            continue;
        }
        ScheduleRecord changed = opened;
        changed.status = outcome.status;
        std::int32_t found = file.locateRecord(changed, index);
        if (found == index) {
            return {outcome.fate, index};
        }
        if (found == ScheduleFile::kUnreadable) {
            return {EditedRecordFate::Unreadable, found};
        }
    }
    return at >= 0 ? EditedRecord{EditedRecordFate::Unchanged, at}
                   : EditedRecord{EditedRecordFate::Gone, ScheduleFile::kNotFound};
}

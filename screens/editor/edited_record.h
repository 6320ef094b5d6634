// What became of the record an edit was opened on: the Dispatcher keeps sending while the
// editor is open, so by OK the record may have been sent, or be gone.
#pragma once

#include <cstdint>

#include "schedule/schedule_file.h"

enum class EditedRecordFate { Unchanged, Sent, Failed, BeingSent, Gone, Unreadable };

struct EditedRecord {
    EditedRecordFate fate;
    std::int32_t index;  // where the unchanged record stands now
};

// `opened` stood at `index` when the editor opened. It is unchanged while the file holds it
// with its status, there or, moved, elsewhere. Its own place holding its texts under another
// status is what a send made of it, even when a record elsewhere has the same texts and the
// old status: that one is another schedule.
EditedRecord findEditedRecord(const ScheduleFile& file, const ScheduleRecord& opened,
                              std::int32_t index);

// What the main screen hands the schedule editor before it runs it.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "schedule/schedule_record.h"

class ScheduleTable;

struct ScheduleEditorInputs {
    int editorMode = 0;  // 0 new schedule, 1 edit of an existing record
    // Edit mode: the record as the main screen showed it, status included, and its index in
    // the file. The editor opens on its texts; OK saves over it only while the file still
    // holds it so, since one sent meanwhile must not go out again.
    std::int32_t editIndex = 0;
    ScheduleRecord editedRecord{};
    ScheduleTable* scheduleTable = nullptr;  // the main screen's; not owned
    HINSTANCE instanceHandle = nullptr;
};

// Runs the editor modally over `owner` and returns its result: IDOK after a save.
using ScheduleEditorRunner = int (*)(ScheduleEditorInputs& inputs, HWND owner);

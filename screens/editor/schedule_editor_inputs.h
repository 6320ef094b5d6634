// What the main screen hands the schedule editor before it runs it.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "schedule/schedule_record.h"

class ScheduleFile;

struct ScheduleEditorInputs {
    int editorMode = 0;  // 0 new schedule, 1 edit of an existing record
    std::int32_t editIndex = 0;
    WCHAR initialMessage[161] = {};
    WCHAR initialDueStamp[16] = {};
    WCHAR initialNumber[16] = {};
    WCHAR initialName[55] = {};
    // Edit mode: the record as the main screen showed it, status included. OK saves over it
    // only while the file still holds it so; one sent meanwhile must not go out again.
    ScheduleRecord editedRecord{};
    ScheduleFile* scheduleFile = nullptr;  // the main screen's; not owned
    HINSTANCE instanceHandle = nullptr;
};

// Runs the editor modally over `owner` and returns its result: IDOK after a save.
using ScheduleEditorRunner = int (*)(ScheduleEditorInputs& inputs, HWND owner);

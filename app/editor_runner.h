// How the main screen runs the schedule editor in the program, with the recipient picker
// behind the editor's Add Recipient.
#pragma once

#include "screens/editor/schedule_editor_inputs.h"

int runProgramEditor(ScheduleEditorInputs& inputs, HWND owner);

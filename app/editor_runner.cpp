#include "app/editor_runner.h"

#include "screens/editor/schedule_editor_dialog.h"

namespace {

// Add Recipient adds nobody until the recipient picker is part of the program.
void noRecipientPicker(PickMode, ListControl&, int, HINSTANCE, HWND) {}

}  // namespace

int runProgramEditor(ScheduleEditorInputs& inputs, HWND owner) {
    return runScheduleEditor(inputs, owner, noRecipientPicker);
}

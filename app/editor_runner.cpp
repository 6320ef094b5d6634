/*
 * Hands the picker to the editor as a function; the editor's result returns unchanged.
 */
#include "app/editor_runner.h"

#include "screens/editor/schedule_editor_dialog.h"
#include "screens/picker/recipient_picker_runner.h"

int runProgramEditor(ScheduleEditorInputs& inputs, HWND owner) {
    return runScheduleEditor(inputs, owner, runRecipientPicker);
}

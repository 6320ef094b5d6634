// The schedule editor: recipients, the date and time of sending and a message of at most
// 160 characters; OK writes one record per recipient to the main screen's schedule file.
#pragma once

#include <vector>

#include "platform/gdi.h"
#include "schedule/record_marks.h"
#include "screens/editor/recipient_picker_request.h"
#include "screens/editor/schedule_editor_inputs.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class ScheduleEditorDialog final : public ScreenDialog {
  public:
    ScheduleEditorDialog() = default;
    ~ScheduleEditorDialog() = default;

    ScheduleEditorInputs inputs;
    // Runs the recipient picker for Add Recipient.
    RecipientPickerRunner pickerRunner = nullptr;

    HWND menuBar = nullptr;
    ListControl recipientList;
    ListControl messageEdit;
    // The message edit control's own procedure, which its replacement hands every message on
    // to; the replacement finds the editor in the control's GWL_USERDATA.
    WNDPROC messageEditDefaultProc = nullptr;

  protected:
    bool mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result) override;

  private:
    LRESULT onInitDialog();
    bool createMessageEdit(const RECT& client);
    bool createRecipientList(const RECT& client);
    void prefillForEdit();
    LRESULT onSave();
    bool readDueStamp(DueStampText& stamp);
    LRESULT store(std::vector<ScheduleRecord> records);
    LRESULT onAddRecipients(PickMode mode);
    LRESULT onDeleteRecipient();
    LRESULT onCancel();
    LRESULT onRepeat(RepeatRule rule);
    LRESULT onInitMenuPopup(WPARAM popup, LPARAM lParam);

    // Keys and focus.
    LRESULT onNotify(LPARAM lParam);
    void markEmptyListFocus(bool show);
    LRESULT onBackKey(UINT message, WPARAM wParam, LPARAM lParam);

    // Drawing of the recipient rows.
    LRESULT onDrawItem(const DRAWITEMSTRUCT& item);

    // The user agreed to save an edit whose record changed meanwhile as a new schedule.
    bool savesAsNew = false;
    // How the schedule repeats: checked in the Repeat menu; an edit starts at its row's.
    RepeatRule repeatRule = RepeatRule::Never;
};

// The message edit control's replacement procedure: Up in the first line moves the focus to
// the time picker.
LRESULT messageEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs an editor on `inputs` modally over `owner` with `picker` behind Add Recipient: IDOK
// after a save, 0 after Cancel, -1 when the dialog cannot be made.
int runScheduleEditor(const ScheduleEditorInputs& inputs, HWND owner, RecipientPickerRunner picker);

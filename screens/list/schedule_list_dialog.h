// The main screen: the schedule table under a panel with the current date and time, the
// commands New Schedule, Edit, Delete, About and Exit, and the Dispatcher it hosts.
#pragma once

#include "platform/gdi.h"
#include "schedule/dispatcher.h"
#include "schedule/schedule_file.h"
#include "screens/editor/schedule_editor_inputs.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class ScheduleListDialog final : public ScreenDialog, public DispatcherHost {
  public:
    ScheduleListDialog() = default;
    // Writes a send's outcome still owed to the file, then releases the icons, the fonts and
    // the timer, then the schedule file object.
    ~ScheduleListDialog();

    bool processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                        DWORD mapNumber) override;

    // DispatcherHost
    HWND dispatcherWindow() override { return window; }
    ListControl& scheduleTable() override { return scheduleList; }
    ScheduleFile& scheduleFileOfTable() override { return scheduleFile; }
    void drawHeaderPanel() override;

    HINSTANCE instance = nullptr;
    Dispatcher dispatcher;
    HICON iconPending = nullptr;
    HICON iconSent = nullptr;
    HICON iconFailed = nullptr;
    // A pending row whose minute passed before the program started.
    HICON iconMissed = nullptr;
    ListControl scheduleList;
    ScheduleFile scheduleFile;
    HFONT rowNameFont = nullptr;
    HFONT rowTextFont = nullptr;
    HFONT headerTitleFont = nullptr;
    HFONT headerClockFont = nullptr;

    // How New Schedule and Edit run the schedule editor; start-up sets it.
    ScheduleEditorRunner editorRunner = nullptr;

    // The display form "MM/DD/YYYY hh:mm" of a due stamp, written over `text` when it holds
    // that template; null (text kept) when the stamp is shorter than 12 characters.
    static LPWSTR formatDueStamp(LPWSTR text, LPCWSTR dueStamp);

  private:
    LRESULT onInitDialog();
    bool createTable();
    LRESULT onBackKey(LPARAM lParam);
    LRESULT onNotify(LPARAM lParam);
    LRESULT onInitMenuPopup(WPARAM popup);
    LRESULT onMinimize();
    LRESULT onCancel();
    LRESULT onNewSchedule();
    LRESULT onEdit();
    LRESULT runEditor(ScheduleEditorInputs& inputs);
    LRESULT onDelete();
    LRESULT onAbout();

    // Rendering.
    void createFonts();
    LRESULT onPaint();
    LRESULT drawScheduleRow(const DRAWITEMSTRUCT& item);
};

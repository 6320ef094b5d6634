// The main screen: the schedule table under a panel with the current date and time, the
// commands New Schedule, Edit, Delete, Details, About and Exit, and the Dispatcher it hosts.
#pragma once

#include "platform/gdi.h"
#include "schedule/dispatcher.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "screens/editor/schedule_editor_inputs.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class ScheduleListDialog final : public ScreenDialog, public DispatcherHost {
  public:
    ScheduleListDialog() = default;
    // Writes a send's outcome still owed to the file, then releases the icons, the fonts and
    // the timer, then the schedule table and file objects.
    ~ScheduleListDialog();

    // DispatcherHost
    HWND dispatcherWindow() override { return window; }
    ScheduleTable& scheduleTable() override { return table; }
    HWND scheduleView() override { return scheduleList.window; }
    void showTableAnew() override;
    void drawHeaderPanel() override;
    void showTitle(LPCWSTR title) override;

    HINSTANCE instance = nullptr;
    Dispatcher dispatcher;
    HICON iconPending = nullptr;
    HICON iconSent = nullptr;
    HICON iconFailed = nullptr;
    // A pending row whose minute passed before the program started.
    HICON iconMissed = nullptr;
    // A row whose send did not reach the network and that waits for its next try.
    HICON iconWaiting = nullptr;
    HICON iconDelivered = nullptr;
    HICON iconNotDelivered = nullptr;
    // Beside the due time of a row that repeats.
    HICON iconRepeat = nullptr;
    // The owner-data list that draws the rows in view from the table.
    ListControl scheduleList;
    ScheduleFile scheduleFile;
    ScheduleTable table{scheduleFile};
    HFONT rowNameFont = nullptr;
    HFONT rowTextFont = nullptr;
    HFONT headerTitleFont = nullptr;
    HFONT headerClockFont = nullptr;

    // How New Schedule and Edit run the schedule editor; start-up sets it.
    ScheduleEditorRunner editorRunner = nullptr;

    // The display form "MM/DD/YYYY hh:mm" of a due stamp, written over `text` when it holds
    // that template; null (text kept) when the stamp is shorter than 12 characters.
    static LPWSTR formatDueStamp(LPWSTR text, LPCWSTR dueStamp);

  protected:
    bool mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result) override;

  private:
    LRESULT onInitDialog();
    bool createTable();
    LRESULT onBackKey(LPARAM lParam);
    LRESULT onNotify(LPARAM lParam);
    void onDisplayRequest(NMLVDISPINFOW& request) const;
    void onListKey(NMLVKEYDOWN& key);
    LRESULT onInitMenuPopup(WPARAM popup);
    LRESULT onMinimize();
    LRESULT onCancel();
    LRESULT onNewSchedule();
    LRESULT onEdit();
    LRESULT runEditor(ScheduleEditorInputs& inputs);
    LRESULT onDelete();
    LRESULT onDetails();
    LRESULT onAbout();

    // Rendering.
    void createFonts();
    LRESULT onPaint();
    LRESULT drawScheduleRow(const DRAWITEMSTRUCT& item);
};

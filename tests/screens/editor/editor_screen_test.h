// The fixture of the schedule editor's tests: the program's resources and the editor run
// modally on a device with the virtual clock (2026-12-22 10:00), driven by keys, with a test
// picker behind Add Recipient that inserts the rows a test gives it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../../schedule/schedule_files.h"
#include "../../ui/ui_test.h"
#include "../screen_probes.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "ui/table_cells.h"

// What the test picker was handed, and the recipients it picks on its next run.
struct TestPicker {
    std::vector<Recipient> toAdd;
    std::vector<PickMode> modes;
    std::vector<int> rowsBefore;  // the editor's recipients when it ran
    HINSTANCE instance = nullptr;
    HWND focusWhenRun = nullptr;

    static TestPicker& current() {
        static TestPicker picker;
        return picker;
    }
    static std::vector<Recipient> run(PickMode mode, HINSTANCE instance, HWND owner) {
        TestPicker& p = current();
        p.modes.push_back(mode);
        p.rowsBefore.push_back(static_cast<int>(
            SendMessageW(GetDlgItem(owner, IDC_RECIPIENT_LIST), LVM_GETITEMCOUNT, 0, 0)));
        p.instance = instance;
        p.focusWhenRun = GetFocus();
        return std::exchange(p.toAdd, {});
    }
};

class EditorScreenTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        TestPicker::current() = TestPicker{};
        file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
        editor.inputs.scheduleTable = &table;
        editor.inputs.instanceHandle = appModule().instance();
        editor.pickerRunner = TestPicker::run;
    }
    // Runs the editor until it ends; its result.
    int run() { return runModal(&editor, IDD_SCHEDULE_EDITOR, GetActiveWindow(), 0); }
    // Ends the editor from the script without a save.
    void closeEditor() {
        script().then([this] { EndDialog(editor.window, 0); });
    }
    // Opens an edit of `record` at `index`, as the main screen fills the inputs.
    void editOf(const ScheduleRecord& record, int index) {
        ScheduleEditorInputs& in = editor.inputs;
        in.editorMode = 1;
        in.editIndex = index;
        in.editedRecord = record;
    }
    // Menu, Add Recipient, Individual with these rows from the test picker.
    void addRecipients(std::vector<Recipient> rows) {
        script().then([rows] { TestPicker::current().toAdd = rows; });
        script().press(VK_TSOFT2).press('1').press('1');
    }
    // Types `text` into the message.
    void typeMessage(const std::u16string& text) {
        script().then([this] { SetFocus(edit()); }).type(text);
    }
    void records(const std::vector<ScheduleRecord>& all) {
        schedule_files::write(deviceRoot(), all);
    }
    std::vector<ScheduleRecord> stored() const { return schedule_files::read(deviceRoot()); }
    static ScheduleRecord row(const std::u16string& name, std::int32_t status = kStatusPending,
                              const std::u16string& stamp = u"202612241830") {
        return schedule_files::record(name, u"+4917012", stamp, u"Message to " + name, status);
    }

    HWND list() const { return editor.recipientList.window; }
    HWND edit() const { return editor.messageEdit.window; }
    HWND picker(int id) const { return GetDlgItem(editor.window, id); }
    std::u16string messageText() const {
        WCHAR text[400] = {};
        GetWindowTextW(edit(), text, 400);
        return text;
    }
    std::vector<std::u16string> column(int c) const {
        std::vector<std::u16string> out;
        for (int i = 0; i < editor.recipientList.rowCount(); ++i) {
            WCHAR text[300];
            readCell(list(), i, c, text, 299);
            out.emplace_back(text);
        }
        return out;
    }
    bool selected(int row) const {
        return SendMessageW(list(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
    }
    SYSTEMTIME pickerValue(int id) const {
        SYSTEMTIME t{};
        SendMessageW(picker(id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    }
    void setPicker(int id, int year, int month, int day, int hour, int minute, int second = 0) {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        SendMessageW(picker(id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    }

    ScheduleFile file;
    // The main screen's table over the file, which a save goes through.
    ScheduleTable table{file};
    ScheduleEditorDialog editor;
};

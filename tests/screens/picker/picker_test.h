// The fixture of the picker's tests: the program's resources, a phone book filled through the
// phone book code, and the picker run modally over a stand-in for the editor that holds the
// recipient list, driven by keys.
#pragma once

#include <string>
#include <vector>

#include "../../contacts/phone_book_fill.h"
#include "../../ui/ui_test.h"
#include "resources/resource_ids.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "ui/table_cells.h"

class PickerTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        picker.instanceHandle = appModule().instance();
        owner = CreateWindowExW(0, u"STATIC", u"New Schedule", WS_POPUP | WS_VISIBLE, 0, 20, 176,
                                180, nullptr, nullptr, nullptr, nullptr);
        recipients.createList(owner, RECT{0, 0, 176, 100}, u"", WS_CHILD | LVS_REPORT, 0,
                              IDC_RECIPIENT_LIST, nullptr);
        for (int column = 0; column < 2; ++column) {
            LVCOLUMNW c{LVCF_WIDTH, 0, 176, nullptr, 0, column};
            SendMessageW(recipients.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&c));
        }
    }
    void TearDown() override {
        DestroyWindow(owner);
        UiTest::TearDown();
    }

    // Runs the picker until a step presses Add or Cancel; the dialog's result.
    int run() { return runModal(&picker, IDD_RECIPIENT_PICKER, owner, 0); }

    void recipient(const std::u16string& name, const std::u16string& number) {
        int row = recipients.insertRowText(recipients.rowCount(), name.c_str());
        recipients.setCell(row, 1, LVIF_TEXT, number.c_str(), 0, 0, 0, 0);
    }
    std::vector<std::u16string> recipientRows() const {
        std::vector<std::u16string> out;
        for (int i = 0; i < recipients.rowCount(); ++i) {
            WCHAR name[120], number[120];
            readCell(recipients.window, i, 0, name, 119);
            readCell(recipients.window, i, 1, number, 119);
            out.push_back(std::u16string(name) + u" " + number);
        }
        return out;
    }
    // The view row selected in the match list, or -1.
    int selectedViewRow() const {
        return static_cast<int>(SendMessageW(picker.matchList.window, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    UINT checkOf(int candidate) const {
        return checkStateOf(
            static_cast<UINT>(SendMessageW(picker.candidateList.window, LVM_GETITEMSTATE,
                                           static_cast<WPARAM>(candidate), LVIS_STATEIMAGEMASK)));
    }
    std::u16string cell(int row, int column) const {
        WCHAR text[80];
        readCell(picker.candidateList.window, row, column, text, 79);
        return text;
    }
    // Cells 2, 3 and 4 of the first `rows` candidate rows: "view|match|position".
    std::vector<std::u16string> view(int rows) const {
        std::vector<std::u16string> out;
        for (int i = 0; i < rows; ++i) {
            out.push_back(cell(i, 2) + u"|" + cell(i, 3) + u"|" + cell(i, 4));
        }
        return out;
    }

    HWND owner = nullptr;
    ListControl recipients;
    RecipientPickerDialog picker{PickMode::Individual, recipients, 0, nullptr};
};

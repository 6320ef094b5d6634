// The fixture of the picker's tests: the program's resources, a phone book filled through the
// phone book code, and the picker run modally over a stand-in for the editor, driven by keys.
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
    }
    void TearDown() override {
        DestroyWindow(owner);
        UiTest::TearDown();
    }

    // Runs the picker until a step presses Add or Cancel; the dialog's result.
    int run() { return runModal(&picker, IDD_RECIPIENT_PICKER, owner, 0); }

    // What Add picked: "name number" each.
    std::vector<std::u16string> pickedRows() const {
        std::vector<std::u16string> out;
        for (const Recipient& r : picker.picked()) {
            out.push_back(r.name + u" " + r.number);
        }
        return out;
    }
    // The view row selected in the match list, or -1.
    int selectedViewRow() const {
        return static_cast<int>(SendMessageW(picker.matchList.window, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // What the hidden candidate list shows of a candidate's check mark: 1 or 2.
    UINT checkOf(int candidate) const {
        return checkStateOf(
            static_cast<UINT>(SendMessageW(picker.candidateList.window, LVM_GETITEMSTATE,
                                           static_cast<WPARAM>(candidate), LVIS_STATEIMAGEMASK)));
    }
    // A cell of the hidden candidate list, as the window tree reads it.
    std::u16string cell(int row, int column) const {
        WCHAR text[80];
        readCell(picker.candidateList.window, row, column, text, 79);
        return text;
    }
    // The first `rows` view rows: "candidate|match text|position".
    std::vector<std::u16string> view(int rows) const {
        std::vector<std::u16string> out;
        for (int i = 0; i < rows; ++i) {
            const ViewRow& row = picker.model.viewRow(i);
            out.push_back(number(row.candidate) + u"|" + std::u16string(picker.model.matchText(i)) +
                          u"|" + (row.match.position ? number(row.match.position) : u""));
        }
        return out;
    }
    static std::u16string number(int n) {
        std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }

    HWND owner = nullptr;
    RecipientPickerDialog picker{PickMode::Individual, nullptr};
};

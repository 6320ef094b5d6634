// The "Add Recipient" screen: the candidates and the search's view in a model, a visible
// owner-data list whose rows are drawn from the view, and a hidden owner-data list that shows
// every candidate with its check mark and the view's rows for the window tree. Add ends the
// screen with the chosen recipients.
#pragma once

#include <vector>

#include "contacts/pick_mode.h"
#include "contacts/recipient.h"
#include "platform/controls.h"
#include "screens/picker/picker_model.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class RecipientPickerDialog final : public ScreenDialog {
  public:
    RecipientPickerDialog(PickMode mode, HINSTANCE instanceHandle)
        : mode(mode), instanceHandle(instanceHandle) {}

    void afterDestroy(HWND oldWindow) override;

    LRESULT drawRow(const DRAWITEMSTRUCT& item);
    // What Add chose, in the order it is to be added; nothing after Cancel.
    const std::vector<Recipient>& picked() const { return picked_; }

    // What the editor hands over.
    PickMode mode;
    HINSTANCE instanceHandle;

    PickerModel model;
    ListControl candidateList;  // hidden: one row per candidate, its cells from the model
    ListControl matchList;      // visible: one row per view row, drawn from the model

  protected:
    bool mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result) override;

  private:
    LRESULT onInitDialog();
    bool createLists();
    void load();
    LRESULT onAdd();
    std::vector<Recipient> pickIndividuals() const;
    std::vector<Recipient> pickGroupMembers() const;
    LRESULT onCancel();
    LRESULT onNotify(LPARAM lParam);
    void describeCandidateRow(NMLVDISPINFOW& request) const;
    LRESULT onListKey(NMLVKEYDOWN& key);
    void moveCursor(NMLVKEYDOWN& key);
    void toggleCheck();
    LRESULT onSearchKey(WORD key);
    LRESULT onBackKey(LPARAM lParam);
    // The lists after the model's view changed.
    void showFilter();
    void showAllCandidates(PickerState before);
    // The candidate view row `viewRow` shows (0 for a row that is not there).
    int candidateAt(int viewRow) const;
    // The candidate list's selection mark follows view row `viewRow`.
    void syncCandidateCursor(int viewRow);
    void selectViewRow(int viewRow);
    void redrawCheckBox(bool checked, int viewRow);

    std::vector<Recipient> picked_;
};

// The "Add Recipient" screen: every candidate in a hidden list with its check mark, and a
// visible owner-data list whose rows are drawn from the candidates that the working cells
// name for each position. Add appends the chosen recipients to the editor's list.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "screens/editor/recipient_picker_request.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class RecipientPickerDialog final : public ScreenDialog {
  public:
    RecipientPickerDialog(PickMode mode, ListControl& recipientList, std::int32_t insertIndex,
                          HINSTANCE instanceHandle)
        : mode(mode),
          recipientList(recipientList),
          insertIndex(insertIndex),
          instanceHandle(instanceHandle) {}

    bool processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                        DWORD mapNumber) override;
    void afterDestroy(HWND oldWindow) override;

    // Rebuilds the view from the candidates and the search text and places the cursor on the
    // first match in load order.
    void applyFilter(ListControl& matches);
    // The candidate list's selection mark follows view row `viewRow`.
    void syncCandidateCursor(int viewRow);
    LRESULT drawRow(const DRAWITEMSTRUCT& item);

    // What the editor hands over.
    PickMode mode;
    ListControl& recipientList;  // the editor's; not owned
    std::int32_t insertIndex;
    HINSTANCE instanceHandle;

    ListControl candidateList;  // hidden: every candidate, its check mark and working cells
    ListControl matchList;      // visible: only a count of view rows
    WCHAR searchText[21] = {};
    std::int32_t searchActive = 0;
    std::int32_t matchFound = 0;
    std::int32_t noMatch = 0;
    std::int32_t selectionSynced = 0;

  private:
    LRESULT onInitDialog();
    bool createLists();
    LRESULT onAdd();
    void addIndividuals();
    LRESULT onCancel();
    LRESULT onNotify(LPARAM lParam);
    void onDisplayRequest(const NMLVDISPINFOW& request);
    LRESULT onListKey(NMLVKEYDOWN& key);
    void moveCursor(NMLVKEYDOWN& key);
    void toggleCheck();
    LRESULT onSearchKey(WORD key);
    LRESULT onBackKey(LPARAM lParam);
    void showAllCandidates();
    void redrawCheckBox(bool checked, int viewRow);

    // The candidate a view row shows (cell 2 of candidate row `viewRow`).
    int candidateAt(int viewRow) const;
    UINT checkStateOfCandidate(int candidate) const;
};

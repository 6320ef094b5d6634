// The Details screen: everything about one row of the schedule, as lines under one another
// that Up and Down scroll: the recipient's name and number, the due date and time, the repeat
// rule, the status, for a failed or waiting row why its last try failed, and the whole
// message. "OK" and Back (on its release) close it.
#pragma once

#include "screens/details/details_inputs.h"
#include "ui/list_control.h"
#include "ui/screen_dialog.h"

class DetailsDialog final : public ScreenDialog {
  public:
    DetailsDialog() = default;
    ~DetailsDialog() = default;

    DetailsInputs inputs;
    ListControl lines;

  protected:
    bool mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result) override;

  private:
    LRESULT onInitDialog();
    void fillLines();
    LRESULT onNotify(LPARAM lParam);
    LRESULT onBackKey(LPARAM lParam);
    LRESULT onClose();
    int rowsInView() const;

    // The first line in view.
    int top = 0;
};

// Runs the Details screen on `inputs` modally over `owner`; its result (IDOK), or -1 when the
// dialog cannot be made.
int runDetails(const DetailsInputs& inputs, HWND owner);

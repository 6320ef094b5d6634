// The base of every screen: a dialog run modally from a template, whose messages reach the
// screen object's message map through a thunk bound by the dialog's first message.
#pragma once

#include "platform/user.h"
#include "ui/app_module.h"

class ScreenDialog;

using ScreenProcedure = INT_PTR (*)(ScreenDialog* screen, UINT message, WPARAM wParam,
                                    LPARAM lParam);

// Stands in for the dialog procedure of a bound window: the dialog manager calls `entry`
// with the window handle, which finds the thunk in the window's DWL_USER long and calls the
// screen's procedure with the screen object instead.
struct DialogThunk {
    ScreenDialog* screen;
    ScreenProcedure procedure;

    static INT_PTR entry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class ScreenDialog {
  public:
    ScreenDialog(const ScreenDialog&) = delete;
    ScreenDialog& operator=(const ScreenDialog&) = delete;

    // The screen's message map, opened the same way for every screen: a non-zero map number
    // is never handled; WM_COMMAND goes to the screen's command entries by its identifier
    // (the low word of wParam), every other message to its message entries. A message or
    // command without an entry is not handled.
    virtual bool processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT* result, DWORD mapNumber);
    virtual ScreenProcedure dialogProcedure();
    // Called with the old window handle after an unhandled WM_DESTROY.
    virtual void afterDestroy(HWND oldWindow);

    HWND window = nullptr;
    // The message being dispatched, or null between messages.
    const MSG* currentMessage = nullptr;

  protected:
    ScreenDialog() = default;
    // The screen's entries: true, with the message's result, for a message or a command that
    // has one; the handler's return value is the result.
    virtual bool mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual bool mapCommand(WORD notification, WORD command, HWND control, LRESULT& result);
    // Screens are destroyed by their openers, which know their type.
    ~ScreenDialog() = default;

  private:
    friend int runModal(ScreenDialog* screen, int templateId, HWND owner, LPARAM param);
    friend INT_PTR startDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Before the dialog exists the screen's entry in the creation list; once bound, its thunk.
    union {
        CreationData creation;
        DialogThunk thunk;
    } binding{};
};

// Runs `screen` as a modal dialog from template `templateId`; the dialog's result, or -1 when
// the template is missing or the dialog cannot be created.
int runModal(ScreenDialog* screen, int templateId, HWND owner, LPARAM param);

// The dialog procedure every screen's dialog starts with: binds the window to the screen
// registered on this thread and passes the first message on.
INT_PTR startDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Routes one message into the screen's message map and turns the result into what the
// dialog manager expects.
INT_PTR sharedDialogProc(ScreenDialog* screen, UINT message, WPARAM wParam, LPARAM lParam);

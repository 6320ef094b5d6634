/*
 * Runs screens as modal dialogs and routes window messages to the screen object. runModal()
 * registers the screen for the current thread, and the dialog's first message makes
 * startDialogProc() claim it and install the thunk. From then on DialogThunk::entry() hands
 * messages to the screen's procedure. sharedDialogProc() offers them to processMessage(), which
 * separates commands from other messages, and converts the outcome for the dialog manager.
 */
#include "ui/screen_dialog.h"

#include "platform/shell.h"

namespace {

// Messages whose handler result is the dialog procedure's own result.
bool returnsResultDirectly(UINT message) {
    return message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
           message == WM_COMPAREITEM || message == WM_INITDIALOG ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

}  // namespace

bool ScreenDialog::processMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                  DWORD mapNumber) {
    if (mapNumber != 0) {
        return false;
    }
    if (message == WM_COMMAND) {
        return mapCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), *result);
    }
    return mapMessage(message, wParam, lParam, *result);
}

bool ScreenDialog::mapMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

bool ScreenDialog::mapCommand(WORD, WORD, HWND, LRESULT&) {
    return false;
}

ScreenProcedure ScreenDialog::dialogProcedure() {
    return sharedDialogProc;
}

void ScreenDialog::afterDestroy(HWND) {}

INT_PTR DialogThunk::entry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window with no thunk stored yet reports the message as not handled.
    auto* thunk = reinterpret_cast<DialogThunk*>(GetWindowLongW(window, DWL_USER));
    return thunk ? thunk->procedure(thunk->screen, message, wParam, lParam) : 0;
}

int runModal(ScreenDialog* screen, int templateId, HWND owner, LPARAM param) {
    AppModule& module = appModule();
    module.addCreationData(screen, &screen->binding.creation);
    INT_PTR result = -1;
    HRSRC found = FindResourceW(module.resourceInstance(), MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (found) {
        auto* dialogTemplate =
            static_cast<LPCDLGTEMPLATEW>(LoadResource(module.resourceInstance(), found));
        result = DialogBoxIndirectParamW(module.resourceInstance(), dialogTemplate, owner,
                                         startDialogProc, param);
    }
    // A dialog that never got its first message leaves the entry registered; a later dialog
    // on this thread must not be handed this screen once it is gone.
    module.removeCreationData(&screen->binding.creation);
    return static_cast<int>(result);
}

INT_PTR startDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Taking the entry also unlinks it, which has to happen before the thunk is written below,
    // because both share the binding union and the list fields are overwritten.
    ScreenDialog* screen = appModule().takeCreationData();
    if (!screen) {
        return 0;
    }
    screen->window = window;
    screen->binding.thunk = DialogThunk{screen, screen->dialogProcedure()};
    // The thunk is stored before the procedure is switched, since entry() looks it up there. It
    // lives inside the screen, so the screen must outlast the window's messages.
    SetWindowLongW(window, DWL_USER, reinterpret_cast<LONG_PTR>(&screen->binding.thunk));
    SetWindowLongW(window, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&DialogThunk::entry));
    return DialogThunk::entry(window, message, wParam, lParam);
}

INT_PTR sharedDialogProc(ScreenDialog* screen, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG record{screen->window, message, wParam, lParam, 0, {0, 0}};
    // A handler can cause another message to be dispatched before it returns. Saving the outer
    // record makes it current again afterwards and keeps the pointer from outliving this local
    // one.
    const MSG* previous = screen->currentMessage;
    screen->currentMessage = &record;
    LRESULT result = 0;
    bool handled = screen->processMessage(screen->window, message, wParam, lParam, &result, 0);
    screen->currentMessage = previous;

    if (handled) {
        if (message == WM_INITDIALOG) {
            SHINITDLGINFO info{SHIDIM_FLAGS, screen->window,
                               SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            SHInitDialog(&info);
        }
        if (returnsResultDirectly(message)) {
            return result;
        }
        // For the remaining messages the dialog manager reads the result from DWL_MSGRESULT, and
        // the return value only says that the message was handled.
        SetWindowLongW(screen->window, DWL_MSGRESULT, result);
        return 1;
    }
    if (message == WM_DESTROY) {
        HWND old = screen->window;
        // Cleared first, so afterDestroy() finds no current window and gets the old handle as its
        // argument.
        screen->window = nullptr;
        screen->afterDestroy(old);
    }
    return 0;
}

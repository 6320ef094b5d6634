// A small device program that platform tests start as a second process on a device.
//   mutex NAME             create the named mutex, print new/exists/failed, wait for stdin EOF
//   mutex-race NAME        the same, after one byte arrives on stdin (a start barrier)
//   dialog CAPTION         a modal dialog with an owned pop-up "Popup", covered by a window
//                          "Cover"; prints "ready", then "foreground TEXT" on every change
//   modal CAPTION [min]    a modal dialog (minimised with "min"); prints "ready"; ends with
//                          the dialog's result, so a close request ends it with 2
//   find CLASS NAME [forward|forward-owned]
//                          FindWindowW, then SetForegroundWindow (with the low bit)
//   typing                 a modal dialog "Typing" with a field that shows what it is given:
//                          characters, and arrow keys as <up> <down>; Back ends it
//   demo [ROWS]            a screen with a soft-key bar (Exit, Menu), a list of three checked
//                          rows (or ROWS, the rest named "Row N"); the menu shows Edit checked;
//                          "New Schedule" asks a question in a message box
//   schedule-churn         deletes the first record of the schedule file and appends it again
//                          at the end, for ever, printing "churning" once (killed by tests)
//   clock                  prints the device's local time
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "schedule/schedule_file.h"
#include "testing/demo_resources.h"
#include "testing/dialog_template_builder.h"

namespace {

// Splits at white space, so no argument can hold a space, and an empty command line gives an empty
// list.
std::vector<std::string> words(LPWSTR commandLine) {
    std::istringstream in(platform::toUtf8(commandLine));
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// Standard output into a pipe is buffered in blocks; without the flush a test waiting for the line
// would not see it until the program ends.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Throws away what arrives until read returns 0 at the end of input, or -1 on an error. The parent
// thus decides how long the program lives by keeping the pipe open.
void waitForInputEnd() {
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
}

// With the barrier, the process stands ready before the call that races, so several can be
// released at nearly the same moment. Input that ends before the byte comes gives exit code 3 and
// no mutex.
int mutex(const std::string& name, bool barrier) {
    if (barrier) {
        char byte;
        if (::read(0, &byte, 1) != 1) {
            return 3;
        }
    }
    std::u16string wide = platform::toUtf16(name);
    HANDLE m = CreateMutexW(nullptr, FALSE, wide.c_str());
    // Read at once, before another call can change it. CreateMutexW returns a handle for an
    // existing name too, so only this code tells "exists" from "new".
    DWORD error = GetLastError();
    say(!m ? "failed " + std::to_string(error) : error == ERROR_ALREADY_EXISTS ? "exists" : "new");
    // The handle stays open while this waits, which keeps the name taken for other processes.
    waitForInputEnd();
    return 0;
}

// What dialog() hands to peerDialog, and what the procedure keeps between ticks. started lets the
// set-up run once; lastForeground is the text last printed, so a title is printed only when it
// differs. It starts empty, so a foreground without a title prints nothing at first.
struct DialogRun {
    std::u16string caption;
    bool cover = false;
    bool minimise = false;
    bool started = false;
    std::u16string lastForeground;
};
DialogRun run;

INT_PTR CALLBACK peerDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // A modal dialog is shown only after WM_INITDIALOG returns, so covering or minimising
            // it waits for the first tick.
            SetTimer(dialog, 1, 20, nullptr);
            return TRUE;
        case WM_TIMER: {
            if (!run.started) {
                run.started = true;
                if (run.cover) {
                    platform::testing::DialogTemplateBuilder popup(WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                                                   50, u"Popup");
                    CreateDialogIndirectParamW(nullptr, popup.get(), dialog, nullptr, 0);
                    // The pop-up above is owned by the dialog; this window has no owner, and is
                    // created last to lie over both.
                    platform::testing::DialogTemplateBuilder cover(WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                                                   50, u"Cover");
                    CreateDialogIndirectParamW(nullptr, cover.get(), nullptr, nullptr, 0);
                }
                if (run.minimise) {
                    ShowWindow(dialog, SW_MINIMIZE);
                }
                // Said after the set-up, so a test that has read it finds the windows in place.
                say("ready");
            }
            // The foreground is polled at each tick, about every 20 ms; one that comes and goes
            // between two ticks is not reported. With no foreground window the text is empty.
            if (run.cover) {
                WCHAR text[64] = {};
                if (HWND foreground = GetForegroundWindow()) {
                    GetWindowTextW(foreground, text, 64);
                }
                if (run.lastForeground != text) {
                    run.lastForeground = text;
                    say("foreground " + platform::toUtf8(text));
                }
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

int dialog(const std::string& caption, bool cover, bool minimise) {
    // The procedure reads run as soon as the dialog exists, so it is filled in first.
    run.caption = platform::toUtf16(caption);
    run.cover = cover;
    run.minimise = minimise;
    platform::testing::DialogTemplateBuilder builder(WS_POPUP | WS_CAPTION, 0, 0, 100, 80,
                                                     run.caption);
    return static_cast<int>(
        DialogBoxIndirectParamW(nullptr, builder.get(), nullptr, peerDialog, 0));
}

// The window's own text is the field's only store: each key appends to it, and painting reads it
// back.
LRESULT CALLBACK echoField(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto append = [w](const std::u16string& more) {
        // One unit more than the length, for the terminator. For "ab" the buffer has 3 units,
        // GetWindowTextW returns 2, and the resize cuts the terminator off again.
        std::u16string text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, u'\0');
        text.resize(
            static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
        SetWindowTextW(w, (text + more).c_str());
        InvalidateRect(w, nullptr, TRUE);
    };
    if (message == WM_CHAR) {
        append(std::u16string(1, static_cast<char16_t>(wParam)));
        return 0;
    }
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        append(wParam == VK_UP ? u"<up>" : u"<down>");
        return 0;
    }
    if (message == WM_GETDLGCODE) {
        // Without this answer the dialog's keyboard handling would use the arrow keys to move the
        // focus, and they would not reach the field.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        SetBkColor(dc, RGB(255, 255, 200));
        // An opaque text call with no text fills the rectangle with the background colour.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        WCHAR text[256] = {};
        GetWindowTextW(w, text, 256);
        DrawTextW(dc, text, -1, &r, DT_SINGLELINE);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

INT_PTR CALLBACK typingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        say("ready");
        // TRUE lets the dialog give the focus to its first tab stop, the echo field, so typed keys
        // land there.
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

int typing() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = echoField;
    wc.lpszClassName = u"echo";
    // The template names this class, so it must be registered before the dialog creates its
    // controls.
    RegisterClassW(&wc);
    platform::testing::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 14, 117, 120,
                                               u"Typing");
    t.control(u"echo", 7, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 10, 100, 12);
    return static_cast<int>(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, typingDialog, 0));
}

// At WM_INITDIALOG lParam is the number of rows, sent by demo() as the dialog's parameter.
INT_PTR CALLBACK demoDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        // The menu bar is resource 1 of the module the dialog was created with, which demo() takes
        // from its DemoResources.
        SHMENUBARINFO bar{sizeof(SHMENUBARINFO),
                          dialog,
                          0,
                          1,
                          reinterpret_cast<HINSTANCE>(GetWindowLongW(dialog, GWL_HINSTANCE)),
                          0,
                          0,
                          nullptr};
        SHCreateMenuBar(&bar);
        HWND list = CreateWindowExW(
            0, WC_LISTVIEWW, u"",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, 0,
            0, 176, 120, dialog, reinterpret_cast<HMENU>(50), nullptr, nullptr);
        // A mask of 0 applies the whole style value rather than chosen bits.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
        const char16_t* named[] = {u"Ada Brennholt", u"Bruno Calvet", u"Clara Dunmore"};
        for (int row = 0; row < static_cast<int>(lParam); ++row) {
            // The number is the index from 0: with 5 rows, the last two are "Row 3" and "Row 4".
            std::u16string name =
                row < 3 ? named[row] : u"Row " + platform::toUtf16(std::to_string(row));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = name.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        SetFocus(list);
        say("ready");
        // FALSE keeps the focus just set on the list; TRUE would let the dialog choose a control
        // itself.
        return FALSE;
    }
    if (message == WM_INITMENUPOPUP) {
        // wParam is the menu about to open, so the check mark is in place before it is seen.
        CheckMenuItem(reinterpret_cast<HMENU>(wParam), 40002, MF_BYCOMMAND | MF_CHECKED);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 40001) {
        // The answer is not used; either button leaves the list as it is.
        MessageBoxW(dialog, u"Delete selected SMS schedule?", u"CONFIRM DELETE",
                    MB_ICONQUESTION | MB_YESNO);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == 3 || LOWORD(wParam) == IDCANCEL)) {
        // The command's number becomes the exit code: 3 for the soft key, 2 for IDCANCEL.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

int demo(int rows) {
    // Static, so that the module outlives the dialog, which loads its menu from it.
    static platform::testing::DemoResources resources;
    INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
    // Registers the list view class, which demoDialog needs when it creates the list.
    InitCommonControlsEx(&init);
    HINSTANCE module = resources.module();
    platform::testing::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 102, 86,
                                               u"Demo", 10, u"System");
    return static_cast<int>(DialogBoxIndirectParamW(module, t.get(), nullptr, demoDialog, rows));
}

// Each round turns the file by one record: A B C becomes B C, then B C A. A reader at the same
// time may thus find one record fewer. It returns only when a step fails, with 5.
int scheduleChurn() {
    ScheduleFile file;
    file.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    say("churning");
    for (;;) {
        // Opened anew each round, because another record is first by then, and closed again before
        // the deletion.
        FILE* in = _wfopen(u"\\ipsm\\windows\\vantrelo.fil", u"rb");
        ScheduleRecord first;
        bool read = in && std::fread(&first, sizeof first, 1, in) == 1;
        if (in)
            std::fclose(in);
        // The order matters: a record is deleted only when its copy has been read, and the file is
        // opened for appending only after the deletion succeeded.
        if (!read || file.deleteRecord(0) != 1 || !file.openForAppend()) {
            return 5;
        }
        file.appendRecord(first);
        file.closeStream();
    }
}

// Needs at least three words, which WinMain checks. Any fourth word asks for the forwarding, but
// only "forward-owned" sets the low bit.
int find(const std::vector<std::string>& args) {
    std::u16string cls = platform::toUtf16(args[1]), name = platform::toUtf16(args[2]);
    HWND found = FindWindowW(cls.c_str(), name.c_str());
    say(found ? "found" : "none");
    if (found && args.size() > 3) {
        // The low bit asks for a pop-up the window owns, where there is one, to come forward
        // instead: a handle 0x40 would be passed as 0x41.
        ULONG_PTR handle =
            reinterpret_cast<ULONG_PTR>(found) | (args[3] == "forward-owned" ? 1 : 0);
        say(SetForegroundWindow(reinterpret_cast<HWND>(handle)) ? "forward ok" : "forward failed");
    }
    return 0;
}

int printClock() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    say(text);
    return 0;
}

}  // namespace

// It reads its whole command line itself.
const ProgramDescription* ApplicationDescription() {
    return nullptr;
}

const ResourceTable* ApplicationResources() {
    // Static, because the caller gets a pointer to it that must stay valid after the return.
    static constexpr ResourceTable kNone{nullptr, 0};
    return &kNone;
}

// The first word picks the mode, and the mode's result is the exit code tests look at. A known
// command with too few words falls through to the end and gives 64, like an unknown one.
int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    auto args = words(commandLine);
    if (args.size() >= 2 && (args[0] == "mutex" || args[0] == "mutex-race")) {
        return mutex(args[1], args[0] == "mutex-race");
    }
    if (args.size() >= 2 && args[0] == "dialog") {
        return dialog(args[1], true, false);
    }
    if (args.size() >= 2 && args[0] == "modal") {
        return dialog(args[1], false, args.size() > 2 && args[2] == "min");
    }
    if (args.size() >= 3 && args[0] == "find") {
        return find(args);
    }
    if (!args.empty() && args[0] == "typing") {
        return typing();
    }
    if (!args.empty() && args[0] == "schedule-churn") {
        return scheduleChurn();
    }
    if (!args.empty() && args[0] == "demo") {
        return demo(args.size() > 1 ? std::stoi(args[1]) : 3);
    }
    if (!args.empty() && args[0] == "clock") {
        return printClock();
    }
    say("unknown command");
    return 64;
}

// Sends the due messages of the schedule table, one per tick of the main screen's 5-second
// timer, and writes each one's outcome back into the schedule file on the following tick.
#pragma once

#include <cstdint>

#include "schedule/schedule_file.h"
#include "ui/list_control.h"

// What the Dispatcher works on: the screen that hosts it.
class DispatcherHost {
  public:
    virtual HWND dispatcherWindow() = 0;
    virtual ListControl& scheduleTable() = 0;
    virtual ScheduleFile& scheduleFileOfTable() = 0;
    // Redraws the clock panel at the top of the screen.
    virtual void drawHeaderPanel() = 0;

  protected:
    ~DispatcherHost() = default;
};

// The Dispatcher's state, kept in the hosting screen object as three consecutive fields.
struct Dispatcher {
    // The due stamp of the minute the scan serves; renewed only on ticks that begin idle.
    WCHAR nowStamp[16] = {};
    // 1 idle; 0 while a send awaits its write-back (the busy state).
    std::int32_t idle = 0;
    PendingSend pending{};

    // One tick; the WM_TIMER result (0).
    LRESULT dispatchTick(DispatcherHost& host);

  private:
    bool writeBack(DispatcherHost& host);
    bool findDueRow(DispatcherHost& host);
};

// The result of the most recent send: 1 sent, 0 failed. One for the whole program.
extern std::int32_t lastSendOk;

constexpr UINT kDispatcherTimer = 1;
constexpr UINT kDispatcherPeriodMs = 5000;

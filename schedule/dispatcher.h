// Sends the due messages of the schedule table, one per tick of the main screen's 5-second
// timer. A record is marked in the schedule file before it is handed to the SMS service, which
// sends it without the screen waiting; a later tick takes its outcome, writes it to the record
// and shows it, so that no message is handed to the network twice. A program that ends while a
// message is on its way leaves its record marked, as a crash does. A send that did not reach the
// network waits for its next try (send_retries.h), which a tick takes once no message of the minute
// is due. Each tick reads the delivery receipts that came (delivery_receipts.h).
#pragma once

#include <cstdint>

#include "schedule/delivery_receipts.h"
#include "schedule/schedule_table.h"
#include "schedule/send_retries.h"
#include "schedule/sms_transmission.h"

// What the Dispatcher works on: the screen that hosts it.
class DispatcherHost {
  public:
    virtual HWND dispatcherWindow() = 0;
    virtual ScheduleTable& scheduleTable() = 0;
    // The owner-data list that draws the table's rows.
    virtual HWND scheduleView() = 0;
    // The list drops what it showed of the rows and shows the table's rows anew, from the
    // first, none of them selected.
    virtual void showTableAnew() = 0;
    // Redraws the clock panel at the top of the screen.
    virtual void drawHeaderPanel() = 0;
    // Sets the screen's title, as every title change is made.
    virtual void showTitle(LPCWSTR title) = 0;

  protected:
    ~DispatcherHost() = default;
};

// The Dispatcher's state, kept in the hosting screen object.
struct Dispatcher {
    // The due stamp of the minute the scan serves; renewed only on ticks that begin idle.
    DueStampText nowStamp = {};
    // 1 idle; 0 while a send is on its way or awaits its write-back (the busy state).
    std::int32_t idle = 0;
    PendingSend pending{};
    // The minute the screen started in. A pending row of an earlier minute was missed: it is
    // never sent by itself. One of a later minute that was held up still goes out.
    DueStampText startStamp = {};
    // The outcome of the last send is not in the file yet: nothing else goes out until it is.
    bool outcomeOwed = false;
    // A status that had to be written could not be: the caption says so while it lasts.
    bool statusNotSaved = false;
    // Where the last outcome went in the file (-1: nowhere, its record was gone), and the
    // table's row of the record when it was sent: the write-back tick shows it there.
    std::int32_t outcomeIndex = -1;
    int sentRow = -1;
    // The status the last send leaves its record in: sent, failed, or waiting for a retry.
    std::int32_t outcomeStatus = kStatusFailed;
    // The tries again of sends that did not reach the network, and why sends failed.
    SendRetries retries;
    // The sent records waiting for their delivery receipts.
    DeliveryReceipts receipts;
    // The message handed over whose outcome has not come, and whether it was a try again.
    TextMessageInFlight sending;
    bool sendingRetry = false;
    LocalSeconds sentAt = 0;

    // Before the timer starts: idle, this minute is the start, and the retries under way are
    // read from the device.
    void start();
    // One tick; the WM_TIMER result (0).
    LRESULT dispatchTick(DispatcherHost& host);
    // Writes an outcome still owed, or one that came and was not taken yet; the program calls
    // it before it ends, and a message still on its way leaves its record marked.
    void finish(DispatcherHost& host);
    // A pending row with this due stamp was missed: its minute passed before the start.
    bool missed(LPCWSTR dueStamp) const;

  private:
    void showOutcome(DispatcherHost& host);
    void reloadTable(DispatcherHost& host);
    void showTableAgain(DispatcherHost& host, int mark);
    bool findDueRow(const ScheduleTable& table, LPCWSTR thisMinute, bool catchUp);
    bool findRetryRow(const ScheduleTable& table);
    bool takeRow(const ScheduleTable& table, int row);
    void sendPending(DispatcherHost& host);
    // The try's outcome is kept and goes to the file.
    void endTry(DispatcherHost& host, HRESULT result, const SMS_PARTS_SENT& partsSent,
                LPCWSTR reason);
    bool writeOutcome(ScheduleFile& file);
    void noteStatusWrite(bool written);
};

// The result of the most recent send: 1 sent, 0 failed. One for the whole program.
extern std::int32_t lastSendOk;

constexpr UINT kDispatcherTimer = 1;
constexpr UINT kDispatcherPeriodMs = 5000;

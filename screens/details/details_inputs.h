// What the main screen hands the Details screen: one row as the table holds it, and what the
// device keeps about its sending.
#pragma once

#include "schedule/schedule_record.h"
#include "schedule/send_extras.h"

struct DetailsInputs {
    ScheduleRecord record{};
    // A pending row whose minute passed before the program started.
    bool missed = false;
    // Empty when the device keeps nothing about the record's sending.
    SendExtras extras;
};

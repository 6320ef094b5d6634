// The date and time picker ("SysDateTimePick32"): MM/DD/YYYY, or hh:mm with DTS_TIMEFORMAT.
// It always holds a value; Left and Right choose the field, Up and Down change it with the
// calendar's rules, digits type into it. The window tree shows its value as drawn, and the
// field with the focus.
#pragma once

namespace platform::controls {

void registerDateTimePickerClass();

}  // namespace platform::controls

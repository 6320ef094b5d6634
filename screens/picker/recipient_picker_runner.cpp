#include "screens/picker/recipient_picker_runner.h"

#include <type_traits>

#include "resources/resource_ids.h"
#include "screens/picker/recipient_picker_dialog.h"

static_assert(std::is_same_v<decltype(&runRecipientPicker), RecipientPickerRunner>);

std::vector<Recipient> runRecipientPicker(PickMode mode, HINSTANCE instanceHandle, HWND owner) {
    RecipientPickerDialog picker(mode, instanceHandle);
    // What was picked is the picker's by now; the result says nothing more.
    runModal(&picker, IDD_RECIPIENT_PICKER, owner, 0);
    picker.window = nullptr;
    return picker.picked();
}

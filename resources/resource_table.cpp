/*
 * Gathers the program's resources into one constant table, built entirely at compile time. The
 * template, menu, bar and string builders each yield a byte block, which is wrapped with its type
 * and number into a table row pointing at those bytes. Callers receive a pointer to the finished
 * table. A new resource needs its bytes and a row, and data that outgrows its block stops the
 * build.
 */
#include "resources/resource_table.h"

#include "platform/user.h"
#include "resources/dialog_templates.h"
#include "resources/icon_data.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "resources/soft_key_bars.h"
#include "resources/string_table.h"

namespace resources {
namespace {

// The platform's standard resource type numbers. Icon rows use the group type but carry a complete
// ICO file.
constexpr WORD kDialog = 5, kMenu = 4, kString = 6, kRcData = 10, kGroupIcon = 14;

constexpr TemplateBytes kScheduleList = scheduleListTemplate();
constexpr TemplateBytes kScheduleEditor = scheduleEditorTemplate();
constexpr TemplateBytes kRecipientPicker = recipientPickerTemplate();
constexpr TemplateBytes kDetails = detailsTemplate();
constexpr MenuBytes kMainMenu = mainMenu();
constexpr BarBytes kListBar = listSoftKeys();
constexpr BarBytes kEditorBar = editorSoftKeys();
constexpr BarBytes kPickerBar = pickerSoftKeys();
constexpr BarBytes kDetailsBar = detailsSoftKeys();
constexpr StringEntry kStrings[] = {
    {IDS_EXIT, u"Exit"},     {IDS_MENU, u"Menu"}, {IDS_OK, u"OK"},
    {IDS_CANCEL, u"Cancel"}, {IDS_ADD, u"Add"},
};
// Each block covers 16 identifiers: this one takes Exit to Cancel (6 to 9), the next takes Add
// (16).
constexpr StringBlock kStrings1 = stringBlock(1, kStrings);
constexpr StringBlock kStrings2 = stringBlock(2, kStrings);

// The row keeps a pointer into the block, so the block must have static storage. The size is the
// part filled, not the capacity.
template <std::size_t N>
constexpr ResourceEntry entry(WORD type, int name, const ResourceBytes<N>& bytes) {
    return {type, static_cast<WORD>(name), bytes.data, static_cast<DWORD>(bytes.size)};
}

template <std::size_t N>
constexpr ResourceEntry icon(int name, const BYTE (&ico)[N]) {
    return {kGroupIcon, static_cast<WORD>(name), ico, static_cast<DWORD>(N)};
}

constexpr ResourceEntry kEntries[] = {
    entry(kDialog, IDD_SCHEDULE_LIST, kScheduleList),
    entry(kDialog, IDD_SCHEDULE_EDITOR, kScheduleEditor),
    entry(kDialog, IDD_RECIPIENT_PICKER, kRecipientPicker),
    entry(kDialog, IDD_DETAILS, kDetails),
    entry(kMenu, IDR_MAIN_MENU, kMainMenu),
    entry(kRcData, IDR_SOFTKEYS_LIST, kListBar),
    entry(kRcData, IDR_SOFTKEYS_EDITOR, kEditorBar),
    entry(kRcData, IDR_SOFTKEYS_PICKER, kPickerBar),
    entry(kRcData, IDR_SOFTKEYS_DETAILS, kDetailsBar),
    entry(kString, 1, kStrings1),
    entry(kString, 2, kStrings2),
    icon(IDI_APP, kAppIcon),
    icon(IDI_SENT, kSentIcon),
    icon(IDI_GROUP, kPeopleIcon),
    icon(IDI_CONTACT, kContactIcon),
    icon(IDI_SIM, kSimIcon),
    icon(IDI_FAILED, kFailedIcon),
    icon(IDI_PENDING, kPendingIcon),
    icon(IDI_MISSED, kMissedIcon),
    icon(IDI_WAITING, kWaitingIcon),
    icon(IDI_REPEAT, kRepeatIcon),
    icon(IDI_DELIVERED, kDeliveredIcon),
    icon(IDI_NOT_DELIVERED, kNotDeliveredIcon),
};

// The count follows from the array, so adding a row is enough.
constexpr ResourceTable kTable{kEntries, sizeof kEntries / sizeof kEntries[0]};

}  // namespace

const ResourceTable* programResources() {
    return &kTable;
}

}  // namespace resources

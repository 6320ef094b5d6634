// A device program for the tests that kill a save: it runs the schedule editor on the
// device's schedule file, types a message, adds recipients through a test picker and
// presses OK, the way a person would; the tests kill it at each of its file calls.
//   new COUNT            a new schedule to COUNT recipients R0, R1, ...
//   edit INDEX COUNT     an edit of the record at INDEX, with COUNT recipients more
// Exit code 0 after the editor ended with IDOK, 1 otherwise, 2 for wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/module.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "testing/script.h"
#include "ui/app_module.h"
#include "user/message_queue.h"

namespace {

constexpr char16_t kSchedulePath[] = u"\\ipsm\\windows\\vantrelo.fil";
int recipientsToAdd = 0;

std::vector<Recipient> addRecipients(PickMode, HINSTANCE, HWND) {
    std::vector<Recipient> picked;
    for (int i = 0; i < recipientsToAdd; ++i) {
        picked.push_back({u"R" + platform::toUtf16(std::to_string(i)),
                          u"+4917000" + platform::toUtf16(std::to_string(i))});
    }
    return picked;
}

// The record at `index`, as the main screen hands an edit its inputs.
bool readRecord(int index, ScheduleRecord& record) {
    FILE* file = _wfopen(kSchedulePath, u"rb");
    bool read = file && std::fseek(file, index * static_cast<long>(sizeof record), SEEK_SET) == 0 &&
                std::fread(&record, sizeof record, 1, file) == 1;
    if (file) {
        std::fclose(file);
    }
    return read;
}

}  // namespace

// It reads its whole command line itself.
const ProgramDescription* ApplicationDescription() {
    return nullptr;
}

const ResourceTable* ApplicationResources() {
    return resources::programResources();
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    std::istringstream in(platform::toUtf8(commandLine));
    std::vector<std::string> args;
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    bool edit = args.size() == 3 && args[0] == "edit";
    if (!edit && !(args.size() == 2 && args[0] == "new")) {
        return 2;
    }
    recipientsToAdd = std::atoi(args.back().c_str());

    INITCOMMONCONTROLSEX controls{8, ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);
    appModule().init(instance);
    ScheduleFile file;
    file.setPath(kSchedulePath);
    ScheduleTable table(file);
    table.load();
    ScheduleEditorInputs inputs;
    inputs.scheduleTable = &table;
    inputs.instanceHandle = instance;
    if (edit) {
        ScheduleRecord record;
        inputs.editorMode = 1;
        inputs.editIndex = std::atoi(args[1].c_str());
        if (!readRecord(inputs.editIndex, record)) {
            return 1;
        }
        inputs.editedRecord = record;
    }

    platform::testing::Script script;
    if (!edit) {
        script.type(u"Killed save");
    }
    if (recipientsToAdd > 0) {
        script.press(VK_TSOFT2).press('1').press('1');
    }
    script.press(VK_TSOFT1);
    platform::user::queue().setIdleHandler([&script] {
        if (!script.runNext()) {
            PostQuitMessage(1);  // the editor did not end on OK
        }
        return true;
    });
    int result = runScheduleEditor(inputs, GetActiveWindow(), addRecipients);
    appModule().term();
    return result == IDOK ? 0 : 1;
}

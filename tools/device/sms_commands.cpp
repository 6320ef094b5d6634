// The SMS commands: the outbox the device's network received, and the device settings that
// choose and configure the SMS provider.
#include <cstdio>

#include "device/command.h"
#include "files/settings_file.h"
#include "kernel/device_root.h"
#include "kernel/json_text.h"
#include "kernel/settings.h"
#include "runtime/device_settings.h"
#include "sms/outbox/outbox_store.h"

namespace tool {
namespace {

bool prepare(const Invocation& in) {
    std::string error;
    if (!platform::prepareDeviceRoot(in.device, &error)) {
        fail(error);
        return false;
    }
    return true;
}

int outbox(const Invocation& in) {
    std::vector<std::string> args = in.args;
    bool json = takeFlag(args, "--json");
    if (!args.empty()) {
        return usage("outbox [--json]");
    }
    if (!prepare(in)) {
        return kFailed;
    }
    std::vector<platform::sms::OutboxEntry> entries;
    std::string error;
    if (!platform::sms::readOutbox(in.device, &entries, &error)) {
        return fail("the outbox cannot be read: " + error);
    }
    std::vector<Listed> listed;
    for (const auto& e : entries) {
        using platform::jsonString;
        std::string parts;
        for (const std::string& part : e.parts) {
            parts += (parts.empty() ? "" : ", ") + jsonString(part);
        }
        listed.push_back({"{\"time\": " + jsonString(e.deviceTime) + ", \"number\": " +
                              jsonString(e.number) + ", \"encoding\": " + jsonString(e.encoding) +
                              ", \"text\": " + jsonString(e.text) + ", \"parts\": [" + parts + "]}",
                          e.deviceTime + "\t" + e.number + "\t" + e.encoding + "\t" + e.text});
    }
    printListed(listed, json);
    return kDone;
}

// Splits "section.key"; false when either part is missing.
bool splitName(const std::string& name, std::string* section, std::string* key) {
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return false;
    }
    *section = name.substr(0, dot);
    *key = name.substr(dot + 1);
    return true;
}

// device.ini as the device reads it; false (and one line) when it cannot be read.
bool readSettings(const Invocation& in, platform::Settings* settings) {
    std::string text, error;
    if (!platform::readSettingsFile(in.device, &text, &error)) {
        fail(error);
        return false;
    }
    *settings = platform::Settings::parse(text, nullptr);
    return true;
}

// device.ini with one entry set, the one the device reads (names without case); every other
// line is kept as it is, and the file is replaced owner-only in one step.
int settingsSet(const Invocation& in) {
    std::string section, key;
    if (in.args.size() != 2 || !splitName(in.args[0], &section, &key) ||
        in.args[1].find('\n') != std::string::npos) {
        return usage("settings set SECTION.KEY VALUE");
    }
    if (!prepare(in)) {
        return kFailed;
    }
    // A name that would not read back as itself ("a=b", "#x", "[x]") is no setting.
    platform::Settings alone;
    alone.set(section, key, in.args[1]);
    if (!platform::Settings::parse(alone.text(), nullptr).get(section, key)) {
        return fail("\"" + in.args[0] + "\" cannot be a setting's name");
    }
    const platform::SettingRules& rules = platform::deviceSettingRules();
    if (auto problem = platform::settingValueProblem(rules, section, key, in.args[1])) {
        return fail(*problem);
    }
    platform::Settings settings;
    if (!readSettings(in, &settings)) {
        return kFailed;
    }
    settings.set(section, key, in.args[1]);
    std::string error;
    if (!platform::writeSettingsFile(in.device, settings.text(), &error)) {
        return fail(error);
    }
    // A misspelt key would otherwise pass unseen.
    if (auto warning = platform::unknownSettingWarning(rules, section, key)) {
        std::fprintf(stderr, "vantrelo-device: warning: %s\n", warning->c_str());
    }
    std::string name = platform::foldSettingName(section) + "." + platform::foldSettingName(key);
    const platform::SettingRule* rule = platform::findSettingRule(rules, section, key);
    if (rule && rule->taken == platform::SettingTaken::AtEachSend) {
        std::printf("%s is set; a running program uses it from its next message on\n",
                    name.c_str());
    } else if (rule) {
        std::printf("%s is set; a running program uses it once it is started again\n",
                    name.c_str());
    } else {
        std::printf("%s is set\n", name.c_str());
    }
    return kDone;
}

// The entries of device.ini as the device reads them; secrets are shown as set, never as
// their value.
int settingsList(const Invocation& in) {
    if (!in.args.empty()) {
        return usage("settings list");
    }
    platform::Settings settings;
    if (!prepare(in) || !readSettings(in, &settings)) {
        return kFailed;
    }
    auto entries = settings.entries();
    for (const auto& e : entries) {
        std::string value = platform::isSecretSetting(e.section, e.key) ? "(set)" : e.value;
        std::printf("%s.%s = %s\n", e.section.c_str(), e.key.c_str(), value.c_str());
    }
    // An empty listing would look like a failure: say where settings go and how.
    if (entries.empty()) {
        std::printf(
            "no settings in %s/device.ini; every setting has its default "
            "(vantrelo-device settings set SECTION.KEY VALUE writes one)\n",
            in.device.c_str());
    }
    return kDone;
}

}  // namespace

const std::vector<Command>& smsCommands() {
    static const std::vector<Command> commands = {
        {{"outbox"}, "outbox [--json]", outbox},
        {{"settings", "set"}, "settings set SECTION.KEY VALUE", settingsSet},
        {{"settings", "list"}, "settings list", settingsList},
    };
    return commands;
}

}  // namespace tool

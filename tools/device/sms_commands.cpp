// The SMS commands: the outbox the device's network received, and the device settings that
// choose and configure the SMS provider.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "device/command.h"
#include "kernel/device_root.h"
#include "kernel/json_text.h"
#include "kernel/settings.h"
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
        listed.push_back({"{\"time\": " + jsonString(e.deviceTime) + ", \"number\": " +
                              jsonString(e.number) + ", \"encoding\": " + jsonString(e.encoding) +
                              ", \"text\": " + jsonString(e.text) + "}",
                          e.deviceTime + "\t" + e.number + "\t" + e.encoding + "\t" + e.text});
    }
    printListed(listed, json);
    return kDone;
}

bool isSecret(const std::string& key) {
    return key == "password";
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

std::string readDeviceIni(const Invocation& in) {
    std::ifstream file(in.device + "/device.ini");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// device.ini with one entry set: other lines are kept as they are; the file is written
// owner-only and replaced in one step.
int settingsSet(const Invocation& in) {
    std::string section, key;
    if (in.args.size() != 2 || !splitName(in.args[0], &section, &key) ||
        in.args[1].find('\n') != std::string::npos) {
        return usage("settings set SECTION.KEY VALUE");
    }
    if (!prepare(in)) {
        return kFailed;
    }
    std::string path = in.device + "/device.ini";
    std::string old = readDeviceIni(in);
    // Where the entry is, or else the last line of its section; npos when there is neither.
    size_t replace = std::string::npos, sectionEnd = std::string::npos;
    platform::forEachSettingsLine(old, [&](size_t number, const platform::SettingsLine& line) {
        if (line.section == section) {
            sectionEnd = number;
            if (line.kind == platform::SettingsLine::Kind::Entry && line.key == key &&
                replace == std::string::npos) {
                replace = number - 1;
            }
        }
    });
    std::vector<std::string> lines;
    std::istringstream split(old);
    for (std::string line; std::getline(split, line);) {
        lines.push_back(line);
    }
    std::string entry = key + " = " + in.args[1];
    if (replace != std::string::npos) {
        lines[replace] = entry;
    } else {
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + section + "]");
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<long>(sectionEnd), entry);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
                   ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                   ::fsync(fd) == 0;
    if (fd >= 0) {
        written = ::close(fd) == 0 && written;
    }
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return fail("cannot write " + path);
    }
    std::printf("%s.%s is set\n", section.c_str(), key.c_str());
    return kDone;
}

// The entries of device.ini; secrets are shown as set, never as their value.
int settingsList(const Invocation& in) {
    if (!in.args.empty()) {
        return usage("settings list");
    }
    if (!prepare(in)) {
        return kFailed;
    }
    size_t entries = 0;
    platform::forEachSettingsLine(
        readDeviceIni(in), [&entries](size_t, const platform::SettingsLine& line) {
            if (line.kind == platform::SettingsLine::Kind::Entry) {
                std::string key(line.key);
                std::string value = isSecret(key) ? "(set)" : std::string(line.value);
                std::printf("%.*s.%s = %s\n", static_cast<int>(line.section.size()),
                            line.section.data(), key.c_str(), value.c_str());
                ++entries;
            }
        });
    // An empty listing would look like a failure: say where settings go and how.
    if (entries == 0) {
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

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

std::string trimmed(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    size_t end = s.find_last_not_of(" \t\r");
    return begin == std::string::npos ? "" : s.substr(begin, end - begin + 1);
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
    std::vector<std::string> lines;
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
    }
    std::string entry = key + " = " + in.args[1];
    std::string current;
    size_t sectionEnd = std::string::npos;
    bool replaced = false;
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
        std::string line = trimmed(lines[i]);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        if (current != section) {
            continue;
        }
        sectionEnd = i + 1;
        size_t equals = line.find('=');
        if (equals != std::string::npos && trimmed(line.substr(0, equals)) == key) {
            lines[i] = entry;
            replaced = true;
        }
    }
    if (!replaced) {
        if (sectionEnd == std::string::npos) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (trimmed(lines[i]) == "[" + section + "]") {
                    sectionEnd = i + 1;
                }
            }
        }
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
    std::ifstream file(in.device + "/device.ini");
    std::string current;
    for (std::string line; std::getline(file, line);) {
        line = trimmed(line);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || equals == std::string::npos) {
            continue;
        }
        std::string key = trimmed(line.substr(0, equals));
        std::string value = isSecret(key) ? "(set)" : trimmed(line.substr(equals + 1));
        std::printf("%s.%s = %s\n", current.c_str(), key.c_str(), value.c_str());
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

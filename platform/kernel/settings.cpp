/*
 * Parses INI text into a list of lines, answers lookups from it, edits it and writes it back. Each
 * line keeps its raw text beside the folded section and key, so lookups compare folded names while
 * text() returns untouched lines as written. The last entry of a name wins, and get, set and
 * entries all follow that rule. The device's own copy sits in DeviceSettings behind a mutex:
 * holdDeviceSettings replaces it, and deviceSetting reads it after trying the environment.
 */
#include "kernel/settings.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "kernel/device_services.h"

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    // The cast matters: isspace is undefined for a negative char, which a UTF-8 byte can be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// The settings the device reads and what they were read from. Sends may read them on another
// thread than the one that reads the file again.
struct DeviceSettings {
    // Guards settings and source together; the functions that take it return copies, so no result
    // points into the shared settings after the lock is released.
    std::mutex lock;
    Settings settings;
    SettingsSource source;
};

DeviceSettings& current() {
    return device().get<DeviceSettings>();
}

}  // namespace

Settings Settings::parse(std::string_view text, std::vector<std::string>* problems) {
    Settings result;
    std::string section;
    size_t number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        Line line;
        line.text = std::string(text.substr(0, end));
        // A final newline leaves text empty and ends the loop, so it adds no blank line. A
        // carriage return stays in line.text, but trim drops it from content.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        std::string_view content = trim(line.text);
        const char* problem = nullptr;
        if (content.empty() || content.front() == ';' || content.front() == '#') {
            // blank or a comment
        } else if (content.front() == '[') {
            std::string_view name = content.size() >= 2
                                        ? trim(content.substr(1, content.size() - 2))
                                        : std::string_view();
            // "[ SMS ]" becomes section "sms". "[sms" was cut to "sm" above but is refused here
            // for its missing bracket, and the section before it stays in force.
            if (content.back() != ']' || name.empty()) {
                problem = "a section header needs a name inside [ ]";
            } else {
                section = foldSettingName(name);
                line.header = true;
            }
        } else {
            // The first equals sign splits, so "a = b = c" gives key "a" and value "b = c". An
            // empty value is accepted, an empty key is not.
            size_t equals = content.find('=');
            std::string_view key =
                equals == std::string_view::npos ? "" : trim(content.substr(0, equals));
            if (key.empty()) {
                problem = "expected \"key = value\"";
            } else {
                line.entry = true;
                line.key = foldSettingName(key);
                line.value = std::string(trim(content.substr(equals + 1)));
            }
        }
        if (problem && problems) {
            problems->push_back("line " + std::to_string(number) + ": " + problem);
        }
        line.section = section;
        result.lines_.push_back(std::move(line));
    }
    return result;
}

std::optional<std::string> Settings::get(std::string_view section, std::string_view key) const {
    std::string s = foldSettingName(section), k = foldSettingName(key);
    // Searching backwards makes the first match the last entry of the name, also when its section
    // appears more than once.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->entry && it->section == s && it->key == k) {
            return it->value;
        }
    }
    return std::nullopt;
}

void Settings::set(std::string_view section, std::string_view key, std::string_view value) {
    Line entry;
    entry.entry = true;
    entry.section = foldSettingName(section);
    entry.key = foldSettingName(key);
    entry.value = std::string(trim(value));
    entry.text = entry.key + " = " + entry.value;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t place = kNone;       // the last entry of the name
    size_t sectionEnd = kNone;  // behind the last header or entry of the section
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].section == entry.section && (lines_[i].header || lines_[i].entry)) {
            sectionEnd = i + 1;
            if (lines_[i].entry && lines_[i].key == entry.key) {
                place = i;
            }
        }
    }
    if (place != kNone) {
        // The whole line is replaced, so its old spacing and letter case go with it.
        lines_[place] = entry;
    } else if (sectionEnd != kNone) {
        // With [sms] at 0, an entry at 1, a blank at 2 and [gps] at 3, sectionEnd for sms is 2, so
        // the new entry lands before the blank.
        lines_.insert(lines_.begin() + static_cast<long>(sectionEnd), entry);
        place = sectionEnd;
    } else {
        Line header;
        header.text = "[" + entry.section + "]";
        header.header = true;
        header.section = entry.section;
        lines_.push_back(header);
        lines_.push_back(entry);
        place = lines_.size() - 1;
    }
    // Earlier entries of the name would only confuse a reader of the file.
    for (size_t i = place; i-- > 0;) {
        if (lines_[i].entry && lines_[i].section == entry.section && lines_[i].key == entry.key) {
            lines_.erase(lines_.begin() + static_cast<long>(i));
        }
    }
}

std::vector<Settings::Entry> Settings::entries() const {
    std::vector<Entry> out;
    for (const Line& line : lines_) {
        if (!line.entry) {
            continue;
        }
        bool seen = false;
        for (const Entry& e : out) {
            seen = seen || (e.section == line.section && e.key == line.key);
        }
        if (!seen) {
            // get finds at least this line, so the dereference holds; its value may come from a
            // later entry than this one.
            out.push_back({line.section, line.key, *get(line.section, line.key)});
        }
    }
    return out;
}

std::string Settings::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text + "\n";
    }
    return out;
}

std::string foldSettingName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isSecretSetting(std::string_view section, std::string_view key) {
    return foldSettingName(section) == "sms" && foldSettingName(key) == "password";
}

void holdDeviceSettings(Settings settings, const SettingsSource& source) {
    DeviceSettings& held = current();
    std::lock_guard guard(held.lock);
    held.settings = std::move(settings);
    held.source = source;
}

SettingsSource deviceSettingsSource() {
    DeviceSettings& held = current();
    std::lock_guard guard(held.lock);
    return held.source;
}

std::vector<Settings::Entry> deviceSettingEntries() {
    DeviceSettings& held = current();
    std::lock_guard guard(held.lock);
    return held.settings.entries();
}

std::optional<std::string> deviceSetting(std::string_view section, std::string_view key,
                                         const char* environmentName) {
    if (environmentName) {
        // A variable set to an empty string still counts as set and hides the entry from the file.
        if (const char* value = std::getenv(environmentName)) {
            return std::string(value);
        }
    }
    DeviceSettings& held = current();
    std::lock_guard guard(held.lock);
    return held.settings.get(section, key);
}

}  // namespace platform

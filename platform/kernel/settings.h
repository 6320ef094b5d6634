// Device settings: device.ini in the device root, with environment overrides. Sections and
// keys compare without case wherever settings are read or written, in the program as in
// vantrelo-device, so that what one writes is what the other reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// INI text ("[section]", "key = value", "; comment", "# comment") as lines: the reader and
// the writer of device.ini. Lines that are none of these are reported as "line N: ..." and
// otherwise kept as they are.
class Settings {
  public:
    static Settings parse(std::string_view text, std::vector<std::string>* problems);

    // The value the device reads: that of the last entry of the name.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Makes `value` the one the device reads: the last entry of the name takes it and every
    // other entry of the name goes; with none, a new entry ends the last section of that
    // name, or a new section at the end of the text. Names are written lower-cased. Every
    // other line stays as it was.
    void set(std::string_view section, std::string_view key, std::string_view value);

    struct Entry {
        std::string section;  // lower-cased
        std::string key;      // lower-cased
        std::string value;
    };
    // Each name once, in the order of its first entry, with the value the device reads.
    std::vector<Entry> entries() const;
    std::string text() const;

  private:
    struct Line {
        std::string text;  // as written
        bool header = false;
        bool entry = false;
        std::string section;  // lower-cased: the section the line stands in
        std::string key;      // lower-cased
        std::string value;
    };
    std::vector<Line> lines_;
};

// A section or key name as settings compare it: lower-cased.
std::string foldSettingName(std::string_view name);

// Secrets are shown as set and never logged: [sms] password, in any case.
bool isSecretSetting(std::string_view section, std::string_view key);

// Loads <root>/device.ini (a missing file is an empty one); problem lines go to the device
// log. False with `error` set when the file is there but cannot be read (see settings_file.h).
bool loadDeviceSettings(const std::string& root, std::string* error);

enum class SettingsRefresh { Unchanged, Reread, Unreadable };
// Reads the loaded device.ini again when it changed since (another file in its place, another
// size or time), so that a running program takes what was written meanwhile: a send uses
// the file as it is at that moment. Unreadable (with `error` set) leaves no settings from
// the file. Before any load there is nothing to read again.
SettingsRefresh refreshDeviceSettings(std::string* error);

// Each name of the settings read from device.ini once, with the value the device reads.
std::vector<Settings::Entry> deviceSettingEntries();

// The value of an environment variable when set, else of the device.ini entry.
std::optional<std::string> deviceSetting(std::string_view section, std::string_view key,
                                         const char* environmentName);

}  // namespace platform

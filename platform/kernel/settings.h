// Device settings: device.ini in the device root, with environment overrides. Sections and
// keys compare without case wherever settings are read or written, in the program as in
// vantrelo-device, so that what one writes is what the other reads.
#pragma once

#include <cstdint>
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

// What the device's settings were read from: the device root, and a stamp of device.ini as
// it was then that tells whether it changed since (which file it is, its size and times).
struct SettingsSource {
    std::string root;  // empty before any load: only the environment counts
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const SettingsSource&) const = default;
};

// Makes `settings` the device's, as read from `source`; sends may read them on another
// thread meanwhile.
void holdDeviceSettings(Settings settings, const SettingsSource& source);
SettingsSource deviceSettingsSource();

// Each name of the settings read from device.ini once, with the value the device reads.
std::vector<Settings::Entry> deviceSettingEntries();

// The value of an environment variable when set, else of the device.ini entry.
std::optional<std::string> deviceSetting(std::string_view section, std::string_view key,
                                         const char* environmentName);

}  // namespace platform

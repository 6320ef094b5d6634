// Device settings: device.ini in the device root, with environment overrides.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of INI text as the settings read it.
struct SettingsLine {
    enum class Kind { Blank, Section, Entry, Problem };
    Kind kind = Kind::Blank;
    std::string_view section;  // the section the line stands in (a header: its own)
    std::string_view key;
    std::string_view value;
    const char* problem = nullptr;  // what is wrong with a Problem line
};

// Calls `visit` with every line of `text` in order, numbered from 1; blank lines and
// comments are Blank.
void forEachSettingsLine(std::string_view text,
                         const std::function<void(size_t number, const SettingsLine&)>& visit);

class Settings {
  public:
    // Parses INI text ("[section]", "key = value", "; comment", "# comment"). Lines that are
    // none of these are reported in `problems` as "line N: ..." and otherwise skipped.
    static Settings parse(std::string_view text, std::vector<std::string>* problems);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string value);

  private:
    std::map<std::string, std::string, std::less<>> values_;  // "section.key" -> value
};

// Loads <root>/device.ini (a missing file is an empty one); problems go to the device log.
void loadDeviceSettings(const std::string& root);
void resetDeviceSettings();

// The value of an environment variable when set, else of the device.ini entry.
std::optional<std::string> deviceSetting(std::string_view section, std::string_view key,
                                         const char* environmentName);

}  // namespace platform

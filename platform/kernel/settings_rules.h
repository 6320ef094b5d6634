// What each setting may hold. One set of rules refuses a bad value wherever it would enter:
// at `vantrelo-device settings set`, at a program's start, and at each send for the settings
// a running program reads again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/settings.h"

namespace platform {

// When a running program takes a changed value.
enum class SettingTaken { AtStart, AtEachSend };

struct SettingRule {
    const char* section;      // lower-case, as settings compare names
    const char* key;          // lower-case
    const char* environment;  // the variable that overrides device.ini
    SettingTaken taken;
    // Why `value` cannot be the setting, as the words after its name ("must be ...");
    // nothing when it can. A secret's value is never quoted.
    std::optional<std::string> (*problem)(std::string_view value);
};

using SettingRules = std::vector<SettingRule>;

// The rule of section.key (names without case); nothing when none names it.
const SettingRule* findSettingRule(const SettingRules& rules, std::string_view section,
                                   std::string_view key);

// "section.key must be ..." when `value` breaks the rule of that name; nothing when it keeps
// it or no rule names it.
std::optional<std::string> settingValueProblem(const SettingRules& rules, std::string_view section,
                                               std::string_view key, std::string_view value);

// The value each rule names as the device reads it now (the environment before device.ini),
// checked: false with one line that names the first refused one and where it came from.
bool checkSettingsInForce(const SettingRules& rules, std::string* error);

// For a key no rule names in a section that rules do name: one line that names the keys the
// section has, since a misspelt key would otherwise go unseen. Nothing for other names.
std::optional<std::string> unknownSettingWarning(const SettingRules& rules,
                                                 std::string_view section, std::string_view key);

// The same for each of `entries`, one line each.
std::vector<std::string> unknownSettingWarnings(const SettingRules& rules,
                                                const std::vector<Settings::Entry>& entries);

// A whole text that is a number from `minimum` to `maximum`.
std::optional<double> parseNumberSetting(std::string_view text, double minimum, double maximum);
// A whole text that is a whole number from `minimum` to `maximum`.
std::optional<long> parseWholeNumberSetting(std::string_view text, long minimum, long maximum);

// "from MINIMUM to MAXIMUM", the numbers written as short as they go.
std::string rangeText(double minimum, double maximum);

// ", not \"value\"" (escaped as JSON), for the end of a problem that may show the value.
std::string notValue(std::string_view value);

}  // namespace platform

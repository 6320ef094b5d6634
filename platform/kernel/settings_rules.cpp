/*
 * Looks settings up in a table of rules and turns a refused value or an unknown key into one line
 * of text. Names passed in are folded first and then compared with the rule's own strings as they
 * stand, so a rule must be written in folded form to be found. settingValueProblem puts the folded
 * name before the words a rule returns, and checkSettingsInForce runs it over the values in force
 * and adds where the refused one came from. The number parsers take a whole text or nothing, so
 * trailing characters are refused rather than dropped.
 */
#include "kernel/settings_rules.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "kernel/json_text.h"

namespace platform {
namespace {

std::string nameOf(std::string_view section, std::string_view key) {
    return foldSettingName(section) + "." + foldSettingName(key);
}

bool sectionKnown(const SettingRules& rules, const std::string& section) {
    for (const SettingRule& rule : rules) {
        if (section == rule.section) {
            return true;
        }
    }
    return false;
}

}  // namespace

const SettingRule* findSettingRule(const SettingRules& rules, std::string_view section,
                                   std::string_view key) {
    // Both names are folded once, before the loop. The first match wins, so a second rule of the
    // same name would have no effect. The result points into `rules` and lasts only as long as
    // that vector is left unchanged.
    std::string s = foldSettingName(section), k = foldSettingName(key);
    for (const SettingRule& rule : rules) {
        if (s == rule.section && k == rule.key) {
            return &rule;
        }
    }
    return nullptr;
}

std::optional<std::string> settingValueProblem(const SettingRules& rules, std::string_view section,
                                               std::string_view key, std::string_view value) {
    const SettingRule* rule = findSettingRule(rules, section, key);
    // A name without a rule is no problem here; unknownSettingWarning is what reports it.
    if (!rule) {
        return std::nullopt;
    }
    if (auto problem = rule->problem(value)) {
        return nameOf(section, key) + " " + *problem;
    }
    return std::nullopt;
}

bool checkSettingsInForce(const SettingRules& rules, std::string* error) {
    for (const SettingRule& rule : rules) {
        auto value = deviceSetting(rule.section, rule.key, rule.environment);
        // A setting that has no value is skipped, so a rule cannot make a setting compulsory.
        if (!value) {
            continue;
        }
        if (auto problem = settingValueProblem(rules, rule.section, rule.key, *value)) {
            // Used only to name the source in the message. The variable overrides device.ini, so
            // it is named when it is set; a rule may have no variable, and getenv must not be
            // given null.
            bool fromEnvironment = rule.environment && std::getenv(rule.environment);
            *error =
                *problem + " (from " +
                (fromEnvironment ? std::string(rule.environment)
                                 : "device.ini [" + std::string(rule.section) + "] " + rule.key) +
                ")";
            return false;
        }
    }
    return true;
}

std::optional<std::string> unknownSettingWarning(const SettingRules& rules,
                                                 std::string_view section, std::string_view key) {
    std::string s = foldSettingName(section);
    // Quiet for a section that no rule names, since there would be no keys to list as the right
    // ones.
    if (!sectionKnown(rules, s) || findSettingRule(rules, section, key)) {
        return std::nullopt;
    }
    std::string known;
    for (const SettingRule& rule : rules) {
        if (s == rule.section) {
            known += (known.empty() ? "" : ", ") + std::string(rule.key);
        }
    }
    return nameOf(section, key) + " is not a setting: [" + s + "] has " + known +
           "; it is kept, and nothing reads it";
}

std::vector<std::string> unknownSettingWarnings(const SettingRules& rules,
                                                const std::vector<Settings::Entry>& entries) {
    std::vector<std::string> warnings;
    for (const Settings::Entry& entry : entries) {
        if (auto warning = unknownSettingWarning(rules, entry.section, entry.key)) {
            warnings.push_back(*warning);
        }
    }
    return warnings;
}

std::optional<double> parseNumberSetting(std::string_view text, double minimum, double maximum) {
    // Decimal only: strtod would also take blanks, "nan" and hexadecimal.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string digits(text);
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    // The character check lets through texts such as "1e" or "1-2", where strtod stops early, so
    // the end must be the closing zero. An overflow such as "1e999" comes back as infinity and
    // fails against a finite maximum.
    if (*end != '\0' || !(value >= minimum && value <= maximum)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> parseWholeNumberSetting(std::string_view text, long minimum, long maximum) {
    // One leading minus is set aside for the digit check, so "-5" passes while "-", "--5" and "+5"
    // are refused.
    std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string whole(text);
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good value. The check is needed because an overflow returns LONG_MAX or LONG_MIN,
    // which may lie within the bounds.
    errno = 0;
    long value = std::strtol(whole.c_str(), nullptr, 10);
    if (errno == ERANGE || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

std::string rangeText(double minimum, double maximum) {
    std::ostringstream out;
    // A stream's default format gives six significant digits: 0.5 and 4 give "from 0.5 to 4", but
    // 1234567 would show as 1.23457e+06.
    out << "from " << minimum << " to " << maximum;
    return out.str();
}

std::string notValue(std::string_view value) {
    // Quoted with escapes: a value from the environment may hold a line break.
    return ", not " + jsonString(std::string(value));
}

}  // namespace platform

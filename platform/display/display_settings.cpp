/*
 * Holds the rules for the two display settings and reads the scale for the caller. A rule's check
 * returns nothing for a good value and the reason for a bad one. The scale's check and
 * displayScale share parseScale, so both accept the same range.
 */
#include "display/display_settings.h"

namespace platform::display {
namespace {

std::optional<long> parseScale(std::string_view text) {
    return parseWholeNumberSetting(text, kMinimumScale, kMaximumScale);
}

}  // namespace

const SettingRules& displaySettingRules() {
    static const SettingRules rules = {
        {"display", "backend", "VANTRELO_DISPLAY", SettingTaken::AtStart,
         [](std::string_view value) -> std::optional<std::string> {
             // Empty is the default: sdl where the host has a display.
             if (value.empty() || value == "sdl" || value == "headless") {
                 return std::nullopt;
             }
             return "must be sdl or headless" + notValue(value);
         }},
        {"display", "scale", "VANTRELO_SCALE", SettingTaken::AtStart,
         [](std::string_view value) -> std::optional<std::string> {
             if (parseScale(value)) {
                 return std::nullopt;
             }
             return "must be a whole number " + rangeText(kMinimumScale, kMaximumScale) +
                    notValue(value);
         }},
    };
    return rules;
}

int displayScale() {
    auto text = deviceSetting("display", "scale", "VANTRELO_SCALE");
    // An unset scale and one that parseScale refuses both give kDefaultScale, 3; a refused value
    // is not reported here.
    return static_cast<int>(text ? parseScale(*text).value_or(kDefaultScale) : kDefaultScale);
}

}  // namespace platform::display

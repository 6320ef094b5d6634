/*
 * Joins the rule tables of the parts into one and holds the loaded settings against it.
 */
#include "runtime/device_settings.h"

#include "display/display_settings.h"
#include "kernel/clock_settings.h"
#include "kernel/device_log.h"
#include "sms/provider_settings.h"

namespace platform {

const SettingRules& deviceSettingRules() {
    // Built on the first call and kept, so the reference and pointers to its rules stay good.
    static const SettingRules rules = [] {
        SettingRules all;
        for (const SettingRules* part :
             {&clockSettingRules(), &display::displaySettingRules(), &sms::smsSettingRules()}) {
            all.insert(all.end(), part->begin(), part->end());
        }
        return all;
    }();
    return rules;
}

bool checkDeviceSettings(std::string* error) {
    // Warnings come first, so they are logged even when a value is then refused.
    for (const std::string& warning :
         unknownSettingWarnings(deviceSettingRules(), deviceSettingEntries())) {
        deviceLog("device.ini: " + warning);
    }
    return checkSettingsInForce(deviceSettingRules(), error);
}

}  // namespace platform

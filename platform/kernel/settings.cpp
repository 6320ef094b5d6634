#include "kernel/settings.h"

#include <sys/stat.h>
#include <cctype>
#include <cstdlib>

#include <fstream>
#include <sstream>

#include "kernel/device_log.h"

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string composite(std::string_view section, std::string_view key) {
    return lower(section) + "." + lower(key);
}

Settings& current() {
    static Settings settings;
    return settings;
}

}  // namespace

void forEachSettingsLine(std::string_view text,
                         const std::function<void(size_t number, const SettingsLine&)>& visit) {
    std::string_view section;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        SettingsLine read;
        read.section = section;
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            read.kind = SettingsLine::Kind::Blank;
        } else if (line.front() == '[') {
            std::string_view name =
                line.size() >= 2 ? trim(line.substr(1, line.size() - 2)) : std::string_view();
            if (line.back() != ']' || name.empty()) {
                read.kind = SettingsLine::Kind::Problem;
                read.problem = "a section header needs a name inside [ ]";
            } else {
                read.kind = SettingsLine::Kind::Section;
                section = read.section = name;
            }
        } else {
            size_t equals = line.find('=');
            read.key = equals == std::string_view::npos ? "" : trim(line.substr(0, equals));
            if (read.key.empty()) {
                read.kind = SettingsLine::Kind::Problem;
                read.problem = "expected \"key = value\"";
            } else {
                read.kind = SettingsLine::Kind::Entry;
                read.value = trim(line.substr(equals + 1));
            }
        }
        visit(lineNumber, read);
    }
}

Settings Settings::parse(std::string_view text, std::vector<std::string>* problems) {
    Settings result;
    forEachSettingsLine(text, [&](size_t number, const SettingsLine& line) {
        if (line.kind == SettingsLine::Kind::Entry) {
            result.set(line.section, line.key, std::string(line.value));
        } else if (line.kind == SettingsLine::Kind::Problem && problems) {
            problems->push_back("line " + std::to_string(number) + ": " + line.problem);
        }
    });
    return result;
}

std::optional<std::string> Settings::get(std::string_view section, std::string_view key) const {
    auto it = values_.find(composite(section, key));
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void Settings::set(std::string_view section, std::string_view key, std::string value) {
    values_[composite(section, key)] = std::move(value);
}

void loadDeviceSettings(const std::string& root) {
    std::string path = root + "/device.ini";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        current() = Settings();
        return;
    }
    // The file may hold the gateway's password: it is the owner's alone.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) &&
        ::chmod(path.c_str(), 0600) == 0) {
        deviceLog("device.ini was open to other users; narrowed to owner-only");
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> problems;
    current() = Settings::parse(text.str(), &problems);
    for (const std::string& problem : problems) {
        deviceLog("device.ini " + problem + " (line ignored)");
    }
}

void resetDeviceSettings() {
    current() = Settings();
}

std::optional<std::string> deviceSetting(std::string_view section, std::string_view key,
                                         const char* environmentName) {
    if (environmentName) {
        if (const char* value = std::getenv(environmentName)) {
            return std::string(value);
        }
    }
    return current().get(section, key);
}

}  // namespace platform

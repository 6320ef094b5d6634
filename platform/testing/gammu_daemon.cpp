#include "testing/gammu_daemon.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::testing {
namespace {

std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "/usr/bin/" + program;
}

std::string configurationText(const std::string& spool, const std::string& sentFolder) {
    return "[gammu]\n"
           "model = dummy\n"
           "connection = none\n"
           "device = " +
           spool +
           "/phone\n"
           "\n"
           "[smsd]\n"
           "service = files\n"
           "logfile = " +
           spool +
           "/smsd.log\n"
           "debuglevel = 1\n"
           "inboxpath = " +
           spool +
           "/inbox/\n"
           "outboxpath = " +
           spool +
           "/outbox/\n"
           "sentsmspath = " +
           spool + "/" + sentFolder +
           "/\n"
           "errorsmspath = " +
           spool +
           "/error/\n"
           // Look at the outbox every second, not every thirty.
           "commtimeout = 1\n"
           "loopsleep = 1\n";
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

GammuDaemon::GammuDaemon(Filing filing) {
    const std::string& spool = spool_.path();
    for (const char* folder : {"inbox", "outbox", "sent", "error", "phone", "unfiled"}) {
        std::filesystem::create_directory(spool + "/" + folder);
    }
    // The injector is always told about the real sent folder. To make the daemon fail to
    // file, it gets a configuration of its own whose sent folder is taken away once it has
    // checked it at its start: the move there fails and it falls back to the error folder.
    std::ofstream(configuration()) << configurationText(spool, "sent");
    std::string daemonConfiguration = configuration();
    if (filing == Filing::Error) {
        daemonConfiguration = spool + "/daemon.rc";
        std::ofstream(daemonConfiguration) << configurationText(spool, "unfiled");
    }
    ChildProcess::Options options;
    options.arguments = {onPath("gammu-smsd"), "-c", daemonConfiguration};
    options.mergeErrors = true;
    daemon_ = std::make_unique<ChildProcess>(options);
    // A minute by the clock: the daemon starts slowly on a loaded machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!running_ && std::chrono::steady_clock::now() < deadline) {
        running_ =
            fileText(spool + "/smsd.log").find("Starting phone communication") != std::string::npos;
        if (!running_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (running_ && filing == Filing::Error) {
        std::filesystem::remove(spool + "/unfiled");
        std::ofstream(spool + "/unfiled") << "not a folder\n";
    }
}

GammuDaemon::~GammuDaemon() {
    stop();
}

void GammuDaemon::stop() {
    // A clean stop: the daemon then also removes its shared-memory status segment.
    if (running_) {
        daemon_->sendSignal(SIGTERM);
        daemon_->wait(10'000);
        running_ = false;
    }
}

std::vector<std::string> GammuDaemon::filesIn(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(spool_.path() + "/" + folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<GammuDaemon::Message> GammuDaemon::message(const std::string& folder,
                                                         const std::string& name) const {
    // Gammu 1.42 writes a sent file's first part again, once for each part it sent, before the
    // message itself: the file is copies of the message, each from its section 000 on, and the
    // copy with the most parts is the message.
    std::vector<Message> copies;
    std::istringstream lines(fileText(spool_.path() + "/" + folder + "/" + name));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // the daemon writes its files with CR LF
        }
        if (line.rfind("[SMSBackup", 0) == 0) {
            if (line == "[SMSBackup000]" || copies.empty()) {
                copies.emplace_back();
            }
            copies.back().parts.emplace_back();
            continue;
        }
        if (copies.empty()) {
            continue;
        }
        Message& m = copies.back();
        auto value = [&](const std::string& key) -> std::optional<std::string> {
            if (line.rfind(key + " = ", 0) != 0) {
                return std::nullopt;
            }
            return line.substr(key.size() + 3);
        };
        if (auto number = value("Number")) {
            m.number = number->size() >= 2 ? number->substr(1, number->size() - 2) : *number;
        } else if (auto coding = value("Coding")) {
            m.coding = *coding;
        } else if (auto header = value("UDH")) {
            m.parts.back().header = *header;
        } else if (line.rfind("Text", 0) == 0 && line.find(" = ") == 6) {
            // Text00, Text01, ...: UTF-16 big-endian as hexadecimal digits, in pieces.
            std::string digits = line.substr(9);
            for (size_t i = 0; i + 4 <= digits.size(); i += 4) {
                m.parts.back().text.push_back(
                    static_cast<char16_t>(std::stoi(digits.substr(i, 4), nullptr, 16)));
            }
        }
    }
    auto most = std::max_element(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        return a.parts.size() < b.parts.size();
    });
    if (most == copies.end() || most->number.empty()) {
        return std::nullopt;
    }
    Message m = *most;
    // The last octet of a concatenation header numbers its part.
    std::vector<const Part*> ordered;
    for (const Part& part : m.parts) {
        ordered.push_back(&part);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Part* a, const Part* b) {
        auto sequence = [](const Part* p) {
            return p->header.size() >= 2
                       ? std::stoi(p->header.substr(p->header.size() - 2), nullptr, 16)
                       : 0;
        };
        return sequence(a) < sequence(b);
    });
    for (const Part* part : ordered) {
        m.text += part->text;
    }
    return m;
}

}  // namespace platform::testing

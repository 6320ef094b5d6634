// The gammu provider against the real gammu SMS daemon, started for each test with Gammu's
// dummy phone and the files backend in a temporary spool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kernel/utf.h"
#include "long_texts.h"
#include "platform/sms.h"
#include "runtime/device_runtime.h"
#include "sms/gsm_alphabet.h"
#include "sms/sms_encoder.h"
#include "testing/device_fixture.h"
#include "testing/gammu_daemon.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

// One message through SmsOpen, SmsSendMessage and SmsClose, the way the program sends.
HRESULT sendOne(const std::u16string& number, const std::u16string& text) {
    SMS_HANDLE handle = nullptr;
    HRESULT opened = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    if (FAILED(opened)) {
        return opened;
    }
    SMS_ADDRESS destination{};
    std::copy(number.begin(), number.end(), destination.ptsAddress);
    TEXT_PROVIDER_SPECIFIC_DATA specific{PS_MESSAGE_OPTION_NONE, PS_MESSAGE_CLASS1, PSRO_NONE};
    SMS_MESSAGE_ID id = 0;
    HRESULT sent = SmsSendMessage(
        handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text.data()),
        static_cast<DWORD>(2 * text.size()), reinterpret_cast<const BYTE*>(&specific),
        sizeof specific, SMSDE_OPTIMAL, 0, &id);
    SmsClose(handle);
    return sent;
}

// Every file under a folder, as paths relative to it.
std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class GammuTest : public DeviceTest {
  protected:
    // Each setting, PATH among them, goes back to what it was when the test ends.
    void SetUp() override {
        DeviceTest::SetUp();
        environment.set("VANTRELO_SMS_PROVIDER", "gammu");
        environment.set("VANTRELO_SMS_TIMEOUT", "20");
        environment.unset("VANTRELO_SMS_GAMMU_CONFIG");
    }
    void use(const GammuDaemon& daemon) {
        ASSERT_TRUE(daemon.running()) << "gammu-smsd did not start (is gammu-smsd installed?)";
        environment.set("VANTRELO_SMS_GAMMU_CONFIG", daemon.configuration());
    }

    ScopedEnvironment environment;
};

TEST_F(GammuTest, MessagesReachTheDaemonsSentFolderWhole) {
    GammuDaemon daemon;
    use(daemon);
    auto deviceBefore = treeOf(deviceRoot());
    struct Case {
        std::u16string number;
        std::u16string text;
        const char* coding;
    };
    const Case cases[] = {
        {u"+4917012345", u"Hello there", "Default_No_Compression"},
        // Not in the GSM alphabet: it goes as Unicode, not as question marks.
        {u"0170", u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440",
         "Unicode_No_Compression"},
        // One argument each, never a shell: quotes, $( ) and a leading dash stay text.
        {u"*100#", u"-text $(touch pwned) \"q\" 'x'; \\", "Default_No_Compression"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendOne(c.number, c.text), S_OK) << toUtf8(c.text);
    }
    std::vector<std::string> sent = daemon.filesIn("sent");
    ASSERT_EQ(sent.size(), 3u);
    std::vector<GammuDaemon::Message> messages;
    for (const std::string& name : sent) {
        messages.push_back(*daemon.message("sent", name));
    }
    for (const Case& c : cases) {
        auto found = std::find_if(messages.begin(), messages.end(),
                                  [&](const auto& m) { return m.number == toUtf8(c.number); });
        ASSERT_NE(found, messages.end()) << toUtf8(c.number);
        EXPECT_EQ(found->text, c.text);
        EXPECT_EQ(found->coding, c.coding);
    }
    EXPECT_TRUE(daemon.filesIn("outbox").empty());
    EXPECT_TRUE(daemon.filesIn("error").empty());
    // Nothing of the sends stays with the device: the daemon's spool has them all.
    EXPECT_EQ(treeOf(deviceRoot()), deviceBefore);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// What a part of a message takes of its SMS: septets, or UCS-2 units.
std::size_t sizeOf(const std::u16string& text, const std::string& coding) {
    if (coding == "Unicode_No_Compression") {
        return text.size();
    }
    std::size_t septets = 0;
    for (char16_t c : text) {
        septets += static_cast<std::size_t>(sms::gsmSeptetsOf(c));
    }
    return septets;
}

// Longer texts go as one multipart message: the daemon makes the parts, each an SMS with the
// header that joins them, and files the message once all of them went.
TEST_F(GammuTest, LongTextsReachTheSentFolderAsOneMultipartMessageWhole) {
    GammuDaemon daemon;
    use(daemon);
    struct Case {
        std::u16string number;
        std::u16string text;
        const char* coding;
        std::size_t parts;
        std::size_t room;
    };
    const Case cases[] = {
        {u"0171", long_texts::kCyrillic150, "Unicode_No_Compression", 3, sms::kUcs2PartUnits},
        {u"0172", long_texts::kEuro160, "Default_No_Compression", 2, sms::kGsmPartSeptets},
        {u"0173", long_texts::kCyrillic70, "Unicode_No_Compression", 1, sms::kUcs2SingleUnits},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendOne(c.number, c.text), S_OK) << toUtf8(c.number);
    }
    std::vector<std::string> sent = daemon.filesIn("sent");
    ASSERT_EQ(sent.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.number));
        std::optional<GammuDaemon::Message> m;
        for (const std::string& name : sent) {
            if (auto read = daemon.message("sent", name);
                read && read->number == toUtf8(c.number)) {
                m = read;
            }
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text, c.text);
        EXPECT_EQ(m->coding, c.coding);
        ASSERT_EQ(m->parts.size(), c.parts);
        for (size_t i = 0; i < m->parts.size(); ++i) {
            const std::string& header = m->parts[i].header;
            EXPECT_LE(sizeOf(m->parts[i].text, m->coding), c.room);
            if (c.parts == 1) {
                EXPECT_EQ(header, "");
                continue;
            }
            // The concatenation element, one reference, the count and this part's number.
            ASSERT_EQ(header.size(), 12u);
            EXPECT_EQ(header.substr(0, 6), "050003");
            EXPECT_EQ(header.substr(6, 2), m->parts[0].header.substr(6, 2));
            EXPECT_EQ(std::stoi(header.substr(8, 2), nullptr, 16), static_cast<int>(c.parts));
            EXPECT_EQ(std::stoi(header.substr(10, 2), nullptr, 16), static_cast<int>(i + 1));
        }
    }
    EXPECT_TRUE(daemon.filesIn("outbox").empty());
    EXPECT_TRUE(daemon.filesIn("error").empty());
}

TEST_F(GammuTest, AMessageTheDaemonMovesToItsErrorFolderFails) {
    GammuDaemon daemon(GammuDaemon::Filing::Error);
    use(daemon);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sendOne(u"0170", u"will fail"), SMS_E_REFUSED);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("moved it to its error folder " + daemon.spool() + "/error/"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("will fail"), std::string::npos) << log;
    EXPECT_EQ(daemon.filesIn("error").size(), 1u);
}

TEST_F(GammuTest, AMessageStillQueuedAtTheTimeoutCountsAsHandedOver) {
    GammuDaemon daemon;
    use(daemon);
    daemon.stop();  // the daemon will take it when it runs again
    environment.set("VANTRELO_SMS_TIMEOUT", "0.5");
    EXPECT_EQ(sendOne(u"0170", u"later"), S_OK);
    ASSERT_EQ(daemon.filesIn("outbox").size(), 1u);
    EXPECT_EQ(daemon.message("outbox", daemon.filesIn("outbox")[0])->text, u"later");
}

TEST_F(GammuTest, WhatCannotBeHandedOverFailsWithOneLogLineAndNeverTheText) {
    GammuDaemon daemon;
    use(daemon);
    TempDir elsewhere;
    std::string noGammuSection = elsewhere.path() + "/no-gammu.rc";
    std::ofstream(noGammuSection) << "[smsd]\nservice = files\noutboxpath = " << daemon.spool()
                                  << "/outbox/\n";
    // Read like every file: a FIFO is never waited on, an endless device never read on.
    std::string fifo = elsewhere.path() + "/fifo.rc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = elsewhere.path() + "/huge.rc";
    std::ofstream(huge) << "[gammu]\n" << std::string(1024 * 1024, ';') << "\n";
    std::string savedPath = std::getenv("PATH");
    struct Case {
        const char* what;
        std::u16string number;
        std::string configuration;
        std::string path;  // PATH while sending
        HRESULT result;
        std::string logged;
    };
    const Case cases[] = {
        {"no injector", u"0170", daemon.configuration(), elsewhere.path(),
         SMS_E_NETWORK_UNAVAILABLE,
         "gammu-smsd-inject cannot be started: No such file or directory"},
        {"missing configuration", u"0170", elsewhere.path() + "/none.rc", savedPath, E_FAIL,
         "configuration " + elsewhere.path() + "/none.rc cannot be read: No such file"},
        {"configuration without a phone", u"0170", noGammuSection, savedPath, E_FAIL,
         "(exit code 2): Failed to read config"},
        {"configuration that is a FIFO", u"0170", fifo, savedPath, E_FAIL,
         "configuration " + fifo + " cannot be read: it is not a regular file"},
        {"configuration that never ends", u"0170", "/dev/zero", savedPath, E_FAIL,
         "configuration /dev/zero cannot be read: it is not a regular file"},
        {"configuration of more than 1 MB", u"0170", huge, savedPath, E_FAIL,
         "configuration " + huge + " cannot be read: it is larger than 1 MB"},
        {"empty number", u"", daemon.configuration(), savedPath, SMS_E_REFUSED,
         "a message without a number is refused"},
        {"number with a letter", u"0170 12a", daemon.configuration(), savedPath, SMS_E_REFUSED,
         "\"0170 12a\" is not a phone number"},
        {"number that reads as an option", u"-c", daemon.configuration(), savedPath, SMS_E_REFUSED,
         "\"-c\" is not a phone number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.set("VANTRELO_SMS_GAMMU_CONFIG", c.configuration);
        environment.set("PATH", c.path);
        ::testing::internal::CaptureStderr();
        HRESULT result = sendOne(c.number, u"secret words");
        std::string log = ::testing::internal::GetCapturedStderr();
        environment.set("PATH", savedPath);
        EXPECT_EQ(result, c.result);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.find("secret words"), std::string::npos) << log;
    }
    EXPECT_TRUE(daemon.filesIn("outbox").empty());
    EXPECT_TRUE(daemon.filesIn("sent").empty());
}

// The daemon files the number as dialled, not as it was written.
TEST_F(GammuTest, ANumberWrittenWithSeparatorsReachesTheDaemonAsDialled) {
    GammuDaemon daemon;
    use(daemon);
    EXPECT_EQ(sendOne(u"+44 7700 (900) 12-3", u"spaced"), S_OK);
    std::vector<std::string> sent = daemon.filesIn("sent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(daemon.message("sent", sent[0])->number, "+447700900123");
}

// The daemon's files backend sends no delivery receipts back: the outcome says none come.
TEST_F(GammuTest, TheDaemonGivesNoReceipts) {
    GammuDaemon daemon;
    use(daemon);
    SMS_HANDLE handle = nullptr;
    ASSERT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr), S_OK);
    SMS_ADDRESS destination{SMSAT_NETWORKSPECIFIC, {u'0', u'1', u'7', u'0'}};
    const std::u16string text = u"no receipt";
    SMS_MESSAGE_ID id = 0;
    ASSERT_EQ(SmsSendMessageAsync(handle, nullptr, &destination, nullptr,
                                  reinterpret_cast<const BYTE*>(text.data()),
                                  static_cast<DWORD>(2 * text.size()), nullptr, 0, SMSDE_OPTIMAL, 0,
                                  &id, nullptr),
              S_OK);
    SMS_SEND_OUTCOME outcome{};
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    HRESULT taken = S_FALSE;
    while ((taken = SmsGetMessageOutcome(handle, id, &outcome)) == S_FALSE &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(taken, S_OK);
    EXPECT_EQ(outcome.hrResult, S_OK);
    EXPECT_FALSE(outcome.fReceipts);
    EXPECT_EQ(outcome.dwGatewayIds, 0u);
    SMS_RECEIPT receipt;
    EXPECT_EQ(SmsReadReceipt(handle, &receipt), S_FALSE);
    SmsClose(handle);
}

// An injector that never finishes: a stand-in script on PATH, since the real one cannot be
// made to hang on purpose.
class HangingInjectorTest : public GammuTest {
  protected:
    void SetUp() override {
        GammuTest::SetUp();
        {
            std::ofstream fake(bin.path() + "/gammu-smsd-inject");
            fake << "#!/bin/sh\necho $$ > '" << pidFile << "'\nexec sleep 60\n";
        }
        ::chmod((bin.path() + "/gammu-smsd-inject").c_str(), 0755);
        environment.set("PATH", bin.path() + ":" + std::getenv("PATH"));
        std::ofstream(configuration) << "[smsd]\nservice = files\n";
        environment.set("VANTRELO_SMS_GAMMU_CONFIG", configuration);
    }
    // The injector's process, once it has started; 0 when it did not within a minute.
    pid_t injector() const {
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        pid_t pid = 0;
        while (!(std::ifstream(pidFile) >> pid) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pid;
    }
    TempDir bin;
    TempDir spool;
    std::string pidFile = bin.path() + "/pid";
    std::string configuration = spool.path() + "/gammurc";
};

// It is killed at the timeout and the send fails.
TEST_F(HangingInjectorTest, AnInjectorPastTheTimeoutIsKilled) {
    environment.set("VANTRELO_SMS_TIMEOUT", "0.5");
    ::testing::internal::CaptureStderr();
    HRESULT result = sendOne(u"0170", u"hangs");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, SMS_E_TIMEOUT);
    EXPECT_NE(log.find("did not finish within 0.5 s and was stopped"), std::string::npos) << log;
    pid_t pid = injector();
    ASSERT_NE(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1);  // gone, and reaped
    EXPECT_EQ(errno, ESRCH);
}

// The device ends while the injector runs, long before the timeout: at once, and the
// injector with it.
TEST_F(HangingInjectorTest, TheDeviceEndsAtOnceWhileTheInjectorRuns) {
    environment.set("VANTRELO_SMS_TIMEOUT", "600");
    SMS_HANDLE handle = nullptr;
    ASSERT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr), S_OK);
    SMS_ADDRESS destination{SMSAT_NETWORKSPECIFIC, {u'0', u'1', u'7', u'0'}};
    SMS_MESSAGE_ID id = 0;
    ASSERT_EQ(SmsSendMessageAsync(handle, nullptr, &destination, nullptr, nullptr, 0, nullptr, 0,
                                  SMSDE_OPTIMAL, 0, &id, nullptr),
              S_OK);
    pid_t pid = injector();
    ASSERT_NE(pid, 0);
    ::testing::internal::CaptureStderr();
    auto ending = std::async(std::launch::async, [] { stopDevice(); });
    ASSERT_EQ(ending.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the device waited for the injector";
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    DeviceTest::SetUp();
}

}  // namespace
}  // namespace platform::testing

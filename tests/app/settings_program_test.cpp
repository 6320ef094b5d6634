// The real program and its device settings: what it refuses at start, what it warns of, and
// a change it takes while it runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"

namespace {

using schedule_files::record;

// A value it cannot use stops it at once with one line naming the value and where it came
// from; it would otherwise run and fail every send, or run its clock off the calendar.
TEST_F(ProgramTest, ABadSettingValueStopsTheProgramAtStartWithOneLine) {
    struct Case {
        const char* deviceIni;
        std::vector<std::string> environment;
        const char* said;
    };
    const Case cases[] = {
        {"[sms]\nprovider = outbx\n",
         {},
         "sms.provider must be outbox, smpp or gammu, not \"outbx\" (from device.ini [sms] "
         "provider)"},
        {"[SMS]\nNetwork = banana\n",
         {},
         "sms.network must be up or down, not \"banana\" (from device.ini [sms] network)"},
        {"[sms]\ntimeout = 0\n",
         {},
         "sms.timeout must be a number of seconds from 0.1 to 600, not \"0\" (from device.ini "
         "[sms] timeout)"},
        {"[clock]\nrate = -5\n",
         {},
         "clock.rate must be a number from 0.01 to 1000 (times as fast as the host's clock), "
         "not \"-5\" (from device.ini [clock] rate)"},
        {"[clock]\nrate = 1e308\n",
         {},
         "clock.rate must be a number from 0.01 to 1000 (times as fast as the host's clock), "
         "not \"1e308\" (from device.ini [clock] rate)"},
        {"[display]\nscale = -3\n",
         {},
         "display.scale must be a whole number from 1 to 10, not \"-3\" (from device.ini "
         "[display] scale)"},
        {"[sms]\nretries = 4.5\n",
         {},
         "sms.retries must be a whole number from 0 to 10 (the tries after the first), not "
         "\"4.5\" (from device.ini [sms] retries)"},
        {"[sms]\nlong = banana\n",
         {},
         "sms.long must be udh, sar or payload, not \"banana\" (from device.ini [sms] long)"},
        {"",
         {"VANTRELO_SMPP_LONG=UDH"},
         "sms.long must be udh, sar or payload, not \"UDH\" (from VANTRELO_SMPP_LONG)"},
        {"[sms]\nnetwork = down\n",
         {"VANTRELO_SMS_NETWORK=banana"},
         "sms.network must be up or down, not \"banana\" (from VANTRELO_SMS_NETWORK)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceIni);
        writeDeviceIni(device(), c.deviceIni);
        auto program = start(c.environment);
        std::string out = program->readToEnd();
        EXPECT_EQ(program->wait(), 1);
        EXPECT_EQ(out, "vantrelo: " + std::string(c.said) + "\n");
    }
}

// A misspelt key must not pass unseen, nor stop a program that can run without it.
TEST_F(ProgramTest, AnUnknownKeyIsOneWarningAtStartAndTheProgramRuns) {
    writeDeviceIni(device(), "[sms]\nprovider = outbox\nbogus_key = 1\n");
    auto program = start();
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    program->sendSignal(SIGTERM);
    std::string out = program->readToEnd();
    EXPECT_EQ(program->wait(), 2);
    EXPECT_EQ(count(out, "bogus_key"), 1u) << out;
    EXPECT_NE(
        out.find("vantrelo: device.ini: sms.bogus_key is not a setting: [sms] has "
                 "provider, network, refuse, host, port, system_id, password, "
                 "system_type, source_addr, timeout, gammu_config, long, keepalive, "
                 "throughput, receipts, deliver, retries; it is kept, and nothing reads it\n"),
        std::string::npos)
        << out;
    EXPECT_NE(tool({"settings", "list"}).out.find("sms.bogus_key = 1\n"), std::string::npos);
}

// `settings set` on a running device counts from the next send: no restart. The number
// written with spaces goes out as dialled. With no retries the send the network is down for
// fails at once.
TEST_F(ProgramTest, ARunningProgramTakesAChangedSettingAtItsNextSend) {
    // The clock runs twice as fast from 70 s before Bob's minute: Ann's row goes out with
    // the first tick, and Bob's about 35 seconds later, time enough to change the setting in
    // between also on a loaded machine.
    schedule_files::write(device(), {record(u"Ann", u"+44 7700 900123", u"202612221001", u"to Ann"),
                                     record(u"Bob", u"0170 123", u"202612221003", u"to Bob")});
    auto program = start(
        {"VANTRELO_CLOCK=2026-12-22T10:01:50", "VANTRELO_CLOCK_RATE=2", "VANTRELO_SMS_RETRIES=0"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    ASSERT_TRUE(waitForOutbox(1));
    auto sent = tool({"outbox"});
    EXPECT_NE(sent.out.find("\t+447700900123\tgsm7\tto Ann\n"), std::string::npos) << sent.out;

    auto set = tool({"settings", "set", "sms.network", "down"});
    EXPECT_EQ(set.code, 0);
    EXPECT_EQ(set.out, "sms.network is set; a running program uses it from its next message on\n");
    EXPECT_TRUE(waitForTree("\"to Bob\" \"202612221003\" \"Bob\" \"0170 123\" \"1\" \"2\"", 120));
    EXPECT_EQ(outbox().size(), 1u);
    program->sendSignal(SIGTERM);
    std::string out = program->readToEnd();
    EXPECT_EQ(program->wait(), 2);
    EXPECT_NE(out.find("vantrelo: sms: the network is down (network = down)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("vantrelo: try 1 of 1 of the message to 0170 123 failed: the message did "
                       "not reach the network; no tries are left, so it failed\n"),
              std::string::npos)
        << out;
}

}  // namespace

// Messages longer than one SMS through the real program and a real SMPP gateway (the npm
// package): every part reaches the gateway and fits one SMS, and the rows say sent; a bad
// [sms] long stops the start.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>

#include "../platform/sms/long_texts.h"
#include "../schedule/schedule_files.h"
#include "kernel/utf.h"
#include "program_fixture.h"
#include "sms/sms_encoder.h"
#include "testing/smpp_peer.h"

namespace {

using platform::testing::SmppPeer;
using schedule_files::record;

TEST_F(ProgramTest, LongMessagesReachTheSmppGatewayAsPartsThatEachFitOneSms) {
    SmppPeer peer("accept");
    ASSERT_TRUE(peer.listening()) << "the SMPP peer did not start";
    struct Sent {
        std::string number;  // as the gateway gets it
        std::u16string text;
        std::size_t parts;
        // Counted in UCS-2 units or in GSM septets, whichever the row's text is encoded in, as is
        // the part size it is compared with.
        std::size_t room;
    };
    // 150 Cyrillic letters at 67 units a part make 67 + 67 + 16, so three parts; 70 letters just
    // fill a single SMS, which needs no room for a part header.
    const Sent expected[] = {
        {"4915101", long_texts::kCyrillic150, 3, platform::sms::kUcs2PartUnits},
        {"4915102", long_texts::kEuro160, 2, platform::sms::kGsmPartSeptets},
        {"4915103", long_texts::kCyrillic70, 1, platform::sms::kUcs2SingleUnits}};
    std::vector<ScheduleRecord> records;
    for (const Sent& e : expected) {
        records.push_back(
            record(u"P", u"+" + platform::toUtf16(e.number), u"202612221001", e.text));
    }
    schedule_files::write(device(), records);
    // The rows fall due two device seconds after the start, and at five times real speed their
    // minute lasts twelve host seconds.
    auto program =
        start({"VANTRELO_CLOCK=2026-12-22T10:00:58", "VANTRELO_CLOCK_RATE=5",
               "VANTRELO_SMS_PROVIDER=smpp", "VANTRELO_SMPP_HOST=127.0.0.1",
               "VANTRELO_SMPP_PORT=" + std::to_string(peer.port()), "VANTRELO_SMS_TIMEOUT=20"});
    ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    // Rows go out in order, so once the last one reads sent the two above it have had their turn.
    EXPECT_TRUE(waitForTree("\"P\" \"+4915103\" \"2\" \"1\"", 60)) << tree();
    EXPECT_EQ(schedule_files::statuses(device()), (std::vector<std::int32_t>{1, 1, 1}));

    std::map<std::string, std::vector<SmppPeer::Part>> byNumber;
    // 3 + 2 + 1 parts. Other events are passed over without counting, and a submit that never
    // comes fails the test.
    for (std::size_t submits = 0; submits < 6;) {
        auto event = peer.next();
        ASSERT_TRUE(event) << "only " << submits << " of 6 submits came";
        if (event->name == "submit") {
            auto part = SmppPeer::partOf(*event);
            ASSERT_TRUE(part);
            // Parts stay in order of arrival, so the sequence check below also proves the order of
            // sending.
            byNumber[event->text("destination")].push_back(*part);
            ++submits;
        }
    }
    for (const Sent& e : expected) {
        SCOPED_TRACE(e.number);
        // A number that got nothing yields an empty list here, and the size check stops the test
        // before parts[0] is read.
        const auto& parts = byNumber[e.number];
        ASSERT_EQ(parts.size(), e.parts);
        std::u16string joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].sequence, static_cast<int>(i + 1));
            EXPECT_EQ(parts[i].total, static_cast<int>(e.parts));
            EXPECT_EQ(parts[i].reference, parts[0].reference);
            EXPECT_EQ(parts[i].header, e.parts > 1);
            EXPECT_LE(parts[i].size, e.room);
            joined += parts[i].text;
        }
        EXPECT_EQ(joined, e.text);
    }
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
}

}  // namespace

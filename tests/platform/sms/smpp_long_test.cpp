// Texts longer than one SMS over SMPP, against the real npm gateway: the parts of one
// message as concatenated SMS (a user data header by default, the sar_ parameters or one
// message_payload when the gateway wants them), each part decoded and the parts joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kernel/device_services.h"
#include "long_texts.h"
#include "sms/sms_encoder.h"
#include "sms/sms_service.h"
#include "sms_fixture.h"

namespace platform::testing {
namespace {

using long_texts::kCyrillic150;
using long_texts::kCyrillic70;
using long_texts::kEuro160;

// The submits the peer reports until `count` have come, as parts.
std::vector<SmppPeer::Part> partsReceived(SmppPeer& peer, std::size_t count) {
    std::vector<SmppPeer::Part> parts;
    while (parts.size() < count) {
        auto event = peer.next();
        if (!event) {
            ADD_FAILURE() << "only " << parts.size() << " of " << count << " submits came";
            break;
        }
        if (event->name == "submit") {
            auto part = SmppPeer::partOf(*event);
            EXPECT_TRUE(part) << "a submit_sm that is no part of a message";
            if (part) {
                parts.push_back(*part);
            }
        }
    }
    return parts;
}

// The parts of one message, as a receiving phone joins them: all of them there, each once, in
// order, under one reference; each within one SMS.
std::u16string joined(const std::vector<SmppPeer::Part>& parts, std::size_t room) {
    std::u16string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].reference, parts[0].reference);
        EXPECT_EQ(parts[i].total, static_cast<int>(parts.size()));
        EXPECT_EQ(parts[i].sequence, static_cast<int>(i + 1));
        EXPECT_LE(parts[i].size, room);
        text += parts[i].text;
    }
    return text;
}

using SmppLongTest = SmppTest;

TEST_F(SmppLongTest, LongTextsGoAsPartsBehindAUserDataHeaderEachFittingOneSms) {
    start("accept");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(send(handle, u"0151", kCyrillic150), S_OK);
    EXPECT_EQ(send(handle, u"0152", kEuro160), S_OK);
    EXPECT_EQ(send(handle, u"0153", kCyrillic70), S_OK);
    EXPECT_EQ(SmsClose(handle), S_OK);

    auto parts = partsReceived(*peer, 6);
    ASSERT_EQ(parts.size(), 6u);
    std::vector<SmppPeer::Part> cyrillic(parts.begin(), parts.begin() + 3);
    std::vector<SmppPeer::Part> euro(parts.begin() + 3, parts.begin() + 5);
    EXPECT_TRUE(cyrillic[0].header && euro[0].header);
    EXPECT_EQ(joined(cyrillic, sms::kUcs2PartUnits), kCyrillic150);
    EXPECT_EQ(joined(euro, sms::kGsmPartSeptets), kEuro160);
    EXPECT_NE(cyrillic[0].reference, euro[0].reference);  // one message from the next
    // 70 letters stay one SMS, without a header.
    EXPECT_EQ(parts[5].reference, -1);
    EXPECT_FALSE(parts[5].header);
    EXPECT_EQ(parts[5].text, kCyrillic70);
    EXPECT_EQ(parts[5].size, 70u);
}

TEST_F(SmppLongTest, AGatewayThatWantsSarParametersOrOnePayloadGetsThem) {
    struct Case {
        const char* long_;
        std::size_t submits;
    };
    for (const Case& c : {Case{"sar", 3}, Case{"payload", 1}}) {
        SCOPED_TRACE(c.long_);
        start("accept");
        environment.set("VANTRELO_SMPP_LONG", c.long_);
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        ASSERT_EQ(result, S_OK);
        EXPECT_EQ(send(handle, u"0151", kCyrillic150), S_OK);
        EXPECT_EQ(send(handle, u"0152", kCyrillic150), S_OK);
        SmsClose(handle);
        std::vector<SmppPeer::Event> submits;
        while (submits.size() < 2 * c.submits) {
            auto event = peer->nextNamed("submit");
            ASSERT_TRUE(event) << "only " << submits.size() << " submits came";
            submits.push_back(*event);
        }
        EXPECT_FALSE(peer->nextNamed("submit", 200)) << "more submits than parts";
        ASSERT_EQ(submits.size(), 2 * c.submits);
        std::vector<SmppPeer::Part> parts;
        for (const auto& submit : submits) {
            EXPECT_EQ(submit.fields.at("esm"), "0");  // never a header in the text
            EXPECT_EQ(submit.fields.at("payload"), c.submits == 1 ? "1" : "0");
            parts.push_back(*SmppPeer::partOf(submit));
        }
        if (c.submits == 1) {
            EXPECT_EQ(parts[0].text, kCyrillic150);
            EXPECT_EQ(parts[0].reference, -1);
            continue;
        }
        std::vector<SmppPeer::Part> first(parts.begin(), parts.begin() + 3);
        std::vector<SmppPeer::Part> second(parts.begin() + 3, parts.end());
        EXPECT_EQ(joined(first, sms::kUcs2PartUnits), kCyrillic150);
        EXPECT_EQ(joined(second, sms::kUcs2PartUnits), kCyrillic150);
        EXPECT_NE(first[0].reference, second[0].reference);
    }
}

// A part refused fails the message, and the log says how far it got. A later try with what
// the first one reported sends only the parts still owed, under the same reference.
TEST_F(SmppLongTest, ARefusedPartFailsTheMessageAndALaterTrySendsOnlyThePartsOwed) {
    start("refuse-submit:2");
    sms::SmsService& service = device().get<sms::SmsService>();
    SMS_HANDLE handle = service.open();
    sms::Job job;
    job.message.number = u"0151";
    job.message.text = kCyrillic150;
    job.message.encoded = sms::encodeText(job.message.text, sms::Encoding::Ucs2);
    job.settings = sms::SmsSettings::current();

    ::testing::internal::CaptureStderr();
    sms::SendOutcome first = service.awaitOutcome(service.handOver(handle, job, true));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.result, SMS_E_REFUSED);
    EXPECT_NE(log.find("refused part 2 of 3 of a message to 0151 (status 0x00000045)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("sms: 1 of 3 parts of the message to 0151 went"), std::string::npos) << log;
    EXPECT_EQ(first.sent.accepted, 1u);
    EXPECT_EQ(first.gatewayIds, std::vector<std::string>{"1"});

    job.sent = first.sent;
    job.gatewayIds = first.gatewayIds;
    sms::SendOutcome later = service.awaitOutcome(service.handOver(handle, job, true));
    EXPECT_EQ(later.result, S_OK);
    EXPECT_EQ(later.sent.accepted, 3u);
    EXPECT_EQ(later.gatewayIds, (std::vector<std::string>{"1", "3", "4"}));
    service.close(handle);

    auto parts = partsReceived(*peer, 4);
    ASSERT_EQ(parts.size(), 4u);
    std::vector<int> sequences;
    for (const auto& part : parts) {
        EXPECT_EQ(part.reference, first.sent.reference);
        sequences.push_back(part.sequence);
    }
    EXPECT_EQ(sequences, (std::vector<int>{1, 2, 2, 3}));  // part 1 went once
    EXPECT_EQ(parts[0].text + parts[2].text + parts[3].text, kCyrillic150);
}

// Through the SMS service as the program uses it: a part the gateway is too busy for fails
// the message as not handed over, with how far it got; handing that back on another try sends
// the parts owed, under the same reference, over a connection of its own.
TEST_F(SmppLongTest, ATryOfAMessageThatWentInPartSendsThePartsOwed) {
    start("throttle-submit:2");
    SMS_PARTS_SENT sent{};
    auto sendTry = [&] {
        HRESULT opened;
        SMS_HANDLE handle = open(&opened);
        EXPECT_EQ(opened, S_OK);
        SMS_ADDRESS destination = addressOf(u"0151");
        TEXT_PROVIDER_SPECIFIC_DATA specific{PS_MESSAGE_OPTION_NONE, PS_MESSAGE_CLASS1, PSRO_NONE};
        HRESULT result = SmsSendMessageParts(handle, nullptr, &destination, nullptr,
                                             reinterpret_cast<const BYTE*>(kCyrillic150.data()),
                                             static_cast<DWORD>(2 * kCyrillic150.size()),
                                             reinterpret_cast<const BYTE*>(&specific),
                                             sizeof specific, SMSDE_OPTIMAL, 0, nullptr, &sent);
        SmsClose(handle);
        return result;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sendTry(), SMS_E_NETWORK_UNAVAILABLE);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sent.partsAccepted, 1);
    EXPECT_EQ(sendTry(), S_OK);
    EXPECT_EQ(sent.partsAccepted, 3);

    auto parts = partsReceived(*peer, 4);
    ASSERT_EQ(parts.size(), 4u);
    std::vector<int> sequences;
    for (const auto& part : parts) {
        EXPECT_EQ(part.reference, sent.reference);
        sequences.push_back(part.sequence);
    }
    EXPECT_EQ(sequences, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(parts[0].text + parts[2].text + parts[3].text, kCyrillic150);
}

TEST_F(SmppLongTest, ALongValueThatIsNoneOfTheThreeFailsTheOpen) {
    start("accept");
    environment.set("VANTRELO_SMPP_LONG", "banana");
    ::testing::internal::CaptureStderr();
    HRESULT result;
    EXPECT_EQ(open(&result), nullptr);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, E_FAIL);
    EXPECT_NE(log.find("sms.long must be udh, sar or payload, not \"banana\""), std::string::npos)
        << log;
}

}  // namespace
}  // namespace platform::testing

// The SMS service: the outbox provider, and the SMPP provider against a real SMPP gateway.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "kernel/utf.h"
#include "long_texts.h"
#include "runtime/device_runtime.h"
#include "sms_fixture.h"

namespace platform::testing {
namespace {

// Runs the SMS calls of the platform end to end and compares what a program asked for with what
// left the device. With the outbox provider a sent message lands in an SQLite file under the
// device root, which is read back as entries; with the SMPP provider it goes to a gateway process,
// whose events are taken one after another. Environment variables choose the provider and its
// failures. Tests set them before opening a handle, send, close, and then look at the result code,
// the log on stderr, the failure reason and what arrived.
TEST_F(SmsTest, TheOutboxTakesMessagesInOrderWithTimeNumberTextAndEncoding) {
    HRESULT opened;
    SMS_HANDLE handle = open(&opened);
    ASSERT_EQ(opened, S_OK);
    // The braces and the euro sign are in the extension table of the GSM alphabet, so this text
    // still counts as gsm7. The spaces in the number are dropped on the way out.
    EXPECT_EQ(send(handle, u"+49 151 2345", u"Hello {there} \u20AC"), S_OK);
    // The clock counts milliseconds: 65000 moves the device from 10:00:00 to 10:01:05, the time
    // expected of the second message.
    clock().advance(65000);
    // Cyrillic is outside the GSM alphabet, so the optimal encoding falls back to ucs2 for the
    // whole message.
    EXPECT_EQ(send(handle, u"0151", u"\u041F\u0440\u0438\u0432\u0435\u0442"), S_OK);
    EXPECT_EQ(send(handle, u"0152", u""), S_OK);
    // The text would fit gsm7; the encoding asked for explicitly wins over the shorter one.
    EXPECT_EQ(send(handle, u"0153", u"plain", 0, SMSDE_UCS2), S_OK);
    EXPECT_EQ(SmsClose(handle), S_OK);

    auto entries = outbox();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].deviceTime, "2026-12-22 10:00:00");
    EXPECT_EQ(entries[0].number, "+491512345");
    // Entries hold UTF-8, while the calls take UTF-16: U+20AC comes back as the three bytes E2 82
    // AC.
    EXPECT_EQ(entries[0].text, "Hello {there} \xE2\x82\xAC");
    EXPECT_EQ(entries[0].encoding, "gsm7");
    EXPECT_EQ(entries[1].deviceTime, "2026-12-22 10:01:05");
    EXPECT_EQ(entries[1].text, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(entries[1].encoding, "ucs2");
    EXPECT_EQ(entries[2].text, "");
    EXPECT_EQ(entries[3].encoding, "ucs2");
    // The sequence number gives the order of sending, which device times cannot do alone: the last
    // three messages share one time.
    EXPECT_LT(entries[0].sequence, entries[1].sequence);
}

TEST_F(SmsTest, TheOutboxRecordsThePartsEachMessageWentAs) {
    HRESULT opened;
    SMS_HANDLE handle = open(&opened);
    ASSERT_EQ(opened, S_OK);
    // The texts sit on both sides of the limits. A lone message holds 70 UCS-2 characters or 160
    // septets; one of a series holds 67 or 153, because the header that joins the parts takes
    // room.
    const std::u16string texts[] = {long_texts::kCyrillic150, long_texts::kEuro160,
                                    long_texts::kCyrillic70, u""};
    for (const std::u16string& text : texts) {
        EXPECT_EQ(send(handle, u"0151", text), S_OK);
    }
    SmsClose(handle);
    auto entries = outbox();
    ASSERT_EQ(entries.size(), 4u);
    // Each number belongs to the text at the same index. An empty text still goes out as one part,
    // not none.
    const std::vector<std::size_t> parts = {3, 2, 1, 1};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(entries[i].parts.size(), parts[i]);
        // The parts put together must give the whole text again, so a cut loses or repeats no
        // character and no joining header shows up in the stored parts.
        std::string joined;
        for (const std::string& part : entries[i].parts) {
            joined += part;
        }
        EXPECT_EQ(joined, entries[i].text);
    }
    // Sizes are taken in UTF-16 units because the limit counts those: 67 Cyrillic letters are 134
    // bytes in the stored UTF-8.
    EXPECT_EQ(toUtf16(entries[0].parts[0]).size(), 67u);
    EXPECT_EQ(toUtf16(entries[1].parts[1]).size(), 14u);  // after 146 characters, 153 septets
}

// An outbox an older program wrote has no parts: its messages read as they were.
TEST_F(SmsTest, AnOutboxWrittenBeforePartsWereKeptStillReads) {
    // SQLite creates a missing database file but not a missing folder, so the folder has to be
    // there before the open.
    std::filesystem::create_directories(deviceRoot() + "/sms");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((deviceRoot() + "/sms/outbox.db").c_str(), &db), SQLITE_OK);
    // This table has no place for parts. The send below has to work on it as it stands, with the
    // old row kept.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE messages (sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " device_time TEXT NOT NULL, number TEXT NOT NULL, text TEXT NOT NULL,"
                           " encoding TEXT NOT NULL);"
                           "INSERT INTO messages (device_time, number, text, encoding)"
                           " VALUES ('2026-12-22 09:00:00', '0150', 'old', 'gsm7')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    HRESULT opened;
    SMS_HANDLE handle = open(&opened);
    ASSERT_EQ(opened, S_OK);
    EXPECT_EQ(send(handle, u"0151", u"new"), S_OK);
    SmsClose(handle);
    auto entries = outbox();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "old");
    // An empty list means that no parts were recorded; a new message of one part has a list with
    // that one text in it.
    EXPECT_TRUE(entries[0].parts.empty());
    EXPECT_EQ(entries[1].parts, std::vector<std::string>{"new"});
}

TEST_F(SmsTest, OpensThatFail) {
    // The handle starts as a value that is not null, so finding null after the refused opens shows
    // that a failing SmsOpen clears it.
    SMS_HANDLE handle = reinterpret_cast<SMS_HANDLE>(1);
    EXPECT_EQ(SmsOpen(u"Some Other Protocol", SMS_MODE_SEND, &handle, nullptr), E_INVALIDARG);
    EXPECT_TRUE(FAILED(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_RECEIVE, &handle, nullptr)));
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(FAILED(SmsOpen(SMS_MSGTYPE_TEXT, 7, &handle, nullptr)));

    // An unknown provider name already fails the open, unlike a network that is down, which shows
    // only when a message is sent.
    environment.set("VANTRELO_SMS_PROVIDER", "carrier-pigeon");
    HRESULT result;
    EXPECT_EQ(open(&result), nullptr);
    EXPECT_TRUE(FAILED(result));

    // A network that is down fails each message, not the handle.
    environment.set("VANTRELO_SMS_PROVIDER", "outbox");
    environment.set("VANTRELO_SMS_NETWORK", "down");
    handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(send(handle, u"0151", u"no network"), SMS_E_NETWORK_UNAVAILABLE);
    EXPECT_EQ(SmsClose(handle), S_OK);
    // The failed message left no entry: the outbox holds what was sent, not what was tried.
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SmsTest, RefusedNumbersAndBadArguments) {
    // The pattern covers numbers beginning with +49. It is matched against the number as dialled,
    // so 04915 passes although its digits are close to those of +4915.
    environment.set("VANTRELO_SMS_REFUSE", "+49*");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_TRUE(FAILED(send(handle, u"+4915", u"no")));
    EXPECT_EQ(send(handle, u"04915", u"yes"), S_OK);
    // With GSM demanded, a letter outside that alphabet is an error; it is neither replaced nor
    // sent as ucs2.
    EXPECT_EQ(send(handle, u"0151", u"\u041F", 0, SMSDE_GSM), E_INVALIDARG);

    SMS_ADDRESS destination = addressOf(u"0151");
    // The data length is in bytes and the text is UTF-16. Three bytes are one and a half
    // characters and are refused; the next call passes two, a whole character, so its missing
    // destination is the one thing wrong.
    const BYTE odd[3] = {'a', 0, 'b'};
    EXPECT_EQ(SmsSendMessage(handle, nullptr, &destination, nullptr, odd, 3, nullptr, 0,
                             SMSDE_OPTIMAL, 0, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(SmsSendMessage(handle, nullptr, nullptr, nullptr, odd, 2, nullptr, 0, SMSDE_OPTIMAL,
                             0, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(SmsClose(handle), S_OK);
    // A closed handle is recognised as such: closing it again or sending with it gives E_HANDLE.
    EXPECT_EQ(SmsClose(handle), E_HANDLE);
    EXPECT_EQ(send(handle, u"0151", u"closed"), E_HANDLE);

    auto entries = outbox();
    // Of all the sends here one was accepted, so the refused ones left nothing behind.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, "04915");
}

// What a failure means for another try: not handed over (the network down) may be sent
// again; a refusal never is. Each failure says why in one sentence; a success says nothing.
TEST_F(SmsTest, AFailureSaysWhetherTheMessageWasHandedOverAndWhy) {
    // One way to fail: the variable and value that bring it about, the number to send to, and the
    // result and reason the program must then see.
    struct Case {
        const char* what;
        const char* variable;
        const char* value;
        std::u16string number;
        HRESULT result;
        std::u16string reason;
    };
    // The network being down is told apart from a refusal by its result, since that is what a
    // program goes by when it decides on another try. Two rows share SMS_E_REFUSED and differ in
    // the reason.
    const Case cases[] = {
        {"the network down", "VANTRELO_SMS_NETWORK", "down", u"0151", SMS_E_NETWORK_UNAVAILABLE,
         u"The message did not reach the network."},
        {"a refused number", "VANTRELO_SMS_REFUSE", "0151*", u"0151", SMS_E_REFUSED,
         u"The network refused the number or the message."},
        {"no number", "VANTRELO_SMS_REFUSE", "", u"0151 abc", SMS_E_REFUSED,
         u"The number is not a phone number."},
        {"settings it cannot use", "VANTRELO_SMS_TIMEOUT", "0", u"0151", E_FAIL,
         u"The SMS settings cannot be used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.set(c.variable, c.value);
        ::testing::internal::CaptureStderr();
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        // A failure may come from the open or from the send. When the open fails its result is
        // kept and no send is tried, so one comparison serves both kinds.
        if (SUCCEEDED(result)) {
            result = send(handle, c.number, u"hi");
            SmsClose(handle);
        }
        ::testing::internal::GetCapturedStderr();
        // The setting goes before the second half of the round, which needs a provider that works,
        // and before the next case adds its own.
        environment.unset(c.variable);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(failureReason(), c.reason);

        handle = open(&result);
        ASSERT_EQ(result, S_OK);
        // Checked before anything is sent: a successful open is enough to clear the reason left by
        // the failure before it.
        EXPECT_EQ(failureReason(), u"");
        EXPECT_EQ(send(handle, u"0170", u"fine"), S_OK);
        SmsClose(handle);
    }
    // Each round sends one message that goes through and one that fails, so the count equals the
    // number of cases only if no failed message was recorded.
    EXPECT_EQ(outbox().size(), std::size(cases));
}

// [sms] retries: 3 unless set, 0 to 10, and a value out of bounds stops every send.
TEST_F(SmsTest, TheRetriesSettingIsThreeUnlessSet) {
    // The start value lies outside the allowed range, so reading 3 shows that the call wrote the
    // default.
    DWORD retries = 99;
    EXPECT_EQ(SmsGetRetryCount(&retries), S_OK);
    EXPECT_EQ(retries, 3u);
    // Both ends of the range are allowed, and 0 means no second try.
    for (const char* value : {"0", "10"}) {
        environment.set("VANTRELO_SMS_RETRIES", value);
        EXPECT_EQ(SmsGetRetryCount(&retries), S_OK);
        EXPECT_EQ(retries, std::stoul(value));
    }
    // One past the top, one below the bottom, a word and a fraction: 1.5 is refused, not cut down
    // to 1.
    for (const char* value : {"11", "-1", "two", "1.5"}) {
        SCOPED_TRACE(value);
        environment.set("VANTRELO_SMS_RETRIES", value);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SmsGetRetryCount(&retries), E_FAIL);
        HRESULT result;
        // The bad value also stops the open, so a program that does not ask for the retry count
        // learns of it before its first send.
        EXPECT_EQ(open(&result), nullptr);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_FAIL);
        // The log line names the setting, its range and the value as it was written, which is what
        // a user needs to put it right.
        EXPECT_NE(log.find(std::string("sms.retries must be a whole number from 0 to 10 (the "
                                       "tries after the first), not \"") +
                           value + "\""),
                  std::string::npos)
            << log;
    }
}

TEST_F(SmsTest, AnOutboxThatCannotBeWrittenRefusesWithOneLogLine) {
    // Where the outbox would go stands a file.
    std::ofstream(deviceRoot() + "/sms") << "not a directory";
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    // The open succeeds although the outbox folder cannot be made; the trouble comes up with the
    // first message.
    ASSERT_EQ(result, S_OK);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(send(handle, u"0151", u"lost?")));
    std::string log = ::testing::internal::GetCapturedStderr();
    SmsClose(handle);
    // A message that could not be stored must not be reported as sent, so the send fails and the
    // log gives the cause.
    EXPECT_NE(log.find("sms: the outbox cannot take the message"), std::string::npos) << log;
}

// People write numbers with separators; the network gets the number as dialled, and the
// refuse pattern sees that too. Anything else is no number and goes nowhere.
TEST_F(SmsTest, NumbersGoOutAsDialledAndWhatIsNoNumberIsRefused) {
    // The row \"( +44 ) 7700 900123\" depends on this pattern. As written it begins with a
    // parenthesis and would not match; once the separators are gone it is +447700900123 and does.
    environment.set("VANTRELO_SMS_REFUSE", "+44*");
    struct Case {
        std::u16string written;
        const char* dialled;  // nullptr: refused
        const char* logged;
    };
    // Spaces, parentheses, hyphens, dots and slashes are dropped: \"(0170) 12-34.56/78\" becomes
    // 017012345678. Star and hash stay, since *100# is dialled as it is. A plus counts only at the
    // front and needs digits after it, and digits are the ASCII ones.
    const Case cases[] = {
        {u"+49 151 2345", "+491512345", ""},
        {u"(0170) 12-34.56/78", "017012345678", ""},
        {u"*100#", "*100#", ""},
        {u"( +44 ) 7700 900123", nullptr, "the network refused a message to +447700900123"},
        {u"", nullptr, "a message without a number is refused"},
        {u"0170 12a", nullptr, "\"0170 12a\" is not a phone number"},
        {u"49+170", nullptr, "\"49+170\" is not a phone number"},
        {u"++49", nullptr, "\"++49\" is not a phone number"},
        {u"+ - ()", nullptr, "\"+ - ()\" is not a phone number"},
        {u"0170\t12", nullptr, "\"0170\\t12\" is not a phone number"},
        {u"0170\n12", nullptr, "\"0170\\n12\" is not a phone number"},
        {u"\uFF10\uFF11\uFF17", nullptr, "is not a phone number"},  // full-width digits
    };
    // Collects the accepted numbers in order, to be compared with the whole outbox at the end. A
    // refused number that slipped through would show there as an extra entry.
    std::vector<std::string> dialled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        ASSERT_EQ(result, S_OK);
        ::testing::internal::CaptureStderr();
        HRESULT sent = send(handle, c.written, u"hi");
        std::string log = ::testing::internal::GetCapturedStderr();
        SmsClose(handle);
        if (c.dialled) {
            EXPECT_EQ(sent, S_OK);
            // A number that is accepted says nothing in the log, even when separators were taken
            // out of it.
            EXPECT_EQ(log, "");
            dialled.push_back(c.dialled);
        } else {
            EXPECT_EQ(sent, SMS_E_REFUSED);
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            // One line per refusal, also for the number that contains a line break: it is logged
            // as backslash and n, so a number cannot start a log line of its own.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        }
    }
    std::vector<std::string> numbers;
    for (const auto& entry : outbox()) {
        numbers.push_back(entry.number);
    }
    EXPECT_EQ(numbers, dialled);
}

TEST_F(SmsTest, TheOutboxIsOwnerOnlyAndNeverReachedThroughALink) {
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(send(handle, u"0151", u"mine"), S_OK);
    struct stat info {};
    ASSERT_EQ(::stat((deviceRoot() + "/sms/outbox.db").c_str(), &info), 0);
    // The mask leaves the permission bits without the file type; 0600 lets the owner read and
    // write and nobody else do anything.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The outbox folder swapped for a link to another outbox.
    std::string elsewhere = deviceRoot() + "-elsewhere";
    // The real folder moves aside and a link to it takes its place, so the old path still leads to
    // a valid outbox. What must be refused is the way there, not a missing file.
    std::filesystem::rename(deviceRoot() + "/sms", elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, deviceRoot() + "/sms");
    ::testing::internal::CaptureStderr();
    // The handle was opened before the swap, so the path has to be looked at for each message and
    // not just at the open.
    EXPECT_TRUE(FAILED(send(handle, u"0151", u"through the link")));
    ::testing::internal::GetCapturedStderr();
    SmsClose(handle);
    std::vector<sms::OutboxEntry> entries;
    std::string error;
    // Reading follows the same rule as writing and names the refusal in its error.
    EXPECT_FALSE(sms::readOutbox(deviceRoot(), &entries, &error));
    EXPECT_NE(error.find("is refused"), std::string::npos) << error;
    // Removing a symbolic link takes away the link and leaves its target, so the folder can be
    // moved back with its contents.
    std::filesystem::remove(deviceRoot() + "/sms");
    std::filesystem::rename(elsewhere, deviceRoot() + "/sms");
    // The one message from before the swap is there alone: nothing was written through the link.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].text, "mine");
}

// SMPP against the npm gateway.
std::string utf16be(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        // High byte first, the order of UCS-2 text in SMPP: U+041F becomes 04 1F, whatever the
        // byte order of the machine.
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

// With receipts = no, only a message whose sender asks for a status report asks the gateway
// for a receipt.
TEST_F(SmppTest, BindSubmitAndUnbindCarryWhatTheProgramGave) {
    // The gateway must be running before the first send, which connects to it.
    start("accept");
    environment.set("VANTRELO_SMS_RECEIPTS", "no");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);

    // 160 characters of the basic GSM alphabet fill a single message exactly, so it has to go out
    // whole.
    const std::u16string gsm160(160, u'x');
    const std::u16string cyrillic = u"\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC";
    EXPECT_EQ(send(handle, u"+4915123", gsm160), S_OK);
    EXPECT_EQ(send(handle, u"0151 234", cyrillic, PS_MESSAGE_OPTION_STATUSREPORT), S_OK);
    EXPECT_EQ(send(handle, u"0152", u"a{b}"), S_OK);
    // The events are read after all three sends. One bind comes first and the submits follow it,
    // since the messages share a session.
    auto bind = expect("bind");
    EXPECT_EQ(bind.fields["command"], "bind_transceiver");
    EXPECT_EQ(bind.text("system_id"), "vantrelo");
    EXPECT_EQ(bind.text("password"), "s3cr3tpw");
    EXPECT_EQ(bind.text("system_type"), "phone");
    // 52 is 0x34, the way SMPP writes its version 3.4.
    EXPECT_EQ(bind.fields["version"], "52");

    auto first = expect("submit");
    // The plus is not sent as a character. It becomes the type of number: 1 for international
    // here, 0 for unknown with the number dialled without a plus below.
    EXPECT_EQ(first.text("destination"), "4915123");
    EXPECT_EQ(first.fields["dest_ton"], "1");
    EXPECT_EQ(first.fields["dest_npi"], "1");
    EXPECT_EQ(first.text("source"), "4930123");
    EXPECT_EQ(first.fields["source_ton"], "1");
    EXPECT_EQ(first.fields["coding"], "0");
    EXPECT_EQ(first.fields["registered"], "0");
    EXPECT_EQ(first.fields["payload"], "0");
    // No flag for a user data header, as the text is not one part of a series.
    EXPECT_EQ(first.fields["esm"], "0");
    // One octet for each character: the seven-bit codes are not packed together on this link.
    EXPECT_EQ(first.text("octets"), std::string(160, 'x'));

    auto second = expect("submit");
    EXPECT_EQ(second.text("destination"), "0151234");  // as dialled
    EXPECT_EQ(second.fields["dest_ton"], "0");
    // Data coding 8 is UCS-2 and 0 the default alphabet of the gateway; the octets have to be in
    // the one that is named.
    EXPECT_EQ(second.fields["coding"], "8");
    // The option given with this send asks for the receipt, although the setting turns receipts
    // off for the others.
    EXPECT_EQ(second.fields["registered"], "1");
    EXPECT_EQ(second.text("octets"), utf16be(cyrillic));

    auto third = expect("submit");  // extension characters behind the escape
    // In the GSM extension table the braces are 1B 28 and 1B 29. The literal is split because a
    // hex escape takes in every hex digit after it, so the b would otherwise become part of the
    // escape before it.
    EXPECT_EQ(third.text("octets"), std::string("a\x1B\x28"
                                                "b\x1B\x29"));

    // The session outlives the handle, and ends with the device.
    EXPECT_EQ(SmsClose(handle), S_OK);
    // Waits 200 ms for an event that must not come: closing the handle leaves the session bound.
    EXPECT_FALSE(peer->next(200)) << "something came after the close";
    stopDevice();
    expect("unbind");
}

// The gateway gets the number as dialled: "+..." as international digits, the rest as they
// are; what is no number never reaches it.
TEST_F(SmppTest, NumbersGoAsDialled) {
    start("accept");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    // The digits in parentheses stay, giving 4407700900123: separators are taken out, but the
    // number is not interpreted.
    EXPECT_EQ(send(handle, u"+44 (0) 7700-900.123", u"one"), S_OK);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(send(handle, u"0151 abc", u"none"), SMS_E_REFUSED);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(send(handle, u"0151 / 234", u"two"), S_OK);
    EXPECT_EQ(SmsClose(handle), S_OK);
    expect("bind");
    auto first = expect("submit");
    EXPECT_EQ(first.text("destination"), "4407700900123");
    EXPECT_EQ(first.fields["dest_ton"], "1");
    // The next submit after the first already carries the text \"two\", which shows that the
    // refused message in between never went to the gateway.
    auto second = expect("submit");
    EXPECT_EQ(second.text("destination"), "0151234");
    EXPECT_EQ(second.fields["dest_ton"], "0");
    EXPECT_EQ(second.text("octets"), "two");
    EXPECT_NE(log.find("\"0151 abc\" is not a phone number"), std::string::npos) << log;
}

// The gateway asks whether the link is alive while the program is busy with its own message. The
// question has to be answered on the same connection without being taken for the answer to the
// submit, so the send still ends with S_OK.
TEST_F(SmppTest, EnquireLinkIsAnsweredWhileWaiting) {
    start("enquire");
    HRESULT result;
    SMS_HANDLE handle = open(&result);
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(send(handle, u"0151", u"hi"), S_OK);
    expect("bind");
    expect("submit");
    expect("enquire_link_resp");
    SmsClose(handle);
}

// What went wrong decides the result: a bind refused, a generic_nack, a gateway too busy to
// the end of the message's time or one that is down hands nothing over (another try may go); a
// refused message is refused; a submit that went and got no answer, or whose link closed
// before one, may or may not have been taken. Each says why in one sentence.
TEST_F(SmppTest, RefusalsTimeoutsAndClosedConnectionsFailAndNeverLogThePassword) {
    // How the gateway behaves, the result of the send, a piece of the log line and the full
    // sentence for the user.
    struct Case {
        std::string mode;
        HRESULT result;
        std::string logged;
        std::u16string reason;
    };
    const std::u16string notReached = u"The message did not reach the network.";
    // Used where the submit went out and no answer came back. These cases give SMS_E_TIMEOUT and
    // not the result for an unreached network, because sending again could deliver the message
    // twice.
    const std::u16string mayHaveGone = u"No answer came for the message, so it may have gone.";
    const Case cases[] = {
        {"refuse-bind", SMS_E_NETWORK_UNAVAILABLE, "refused the bind as \"vantrelo\"",
         u"The SMS gateway refused the bind (status 0x0000000D)."},
        {"refuse-submit", SMS_E_REFUSED, "refused a message to 0151",
         u"The network refused the message (status 0x00000045)."},
        {"throttle-submit:1", SMS_E_NETWORK_UNAVAILABLE, "(status 0x00000058)",
         u"The SMS gateway was too busy to take the message (status 0x00000058)."},
        {"queue-full-submit:1", SMS_E_NETWORK_UNAVAILABLE, "(status 0x00000014)",
         u"The SMS gateway's queue was full (status 0x00000014)."},
        {"nack", SMS_E_NETWORK_UNAVAILABLE, "generic_nack", notReached},
        {"close", SMS_E_TIMEOUT, "closed the connection", mayHaveGone},
        {"silent", SMS_E_TIMEOUT, "no answer within 1 s", mayHaveGone},
        {"down", SMS_E_NETWORK_UNAVAILABLE, "cannot be reached", notReached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The gateway has no mode for being down. A working one is started for that case so that
        // there is a port to take over.
        start(c.mode == "down" ? "accept" : c.mode);
        if (c.mode == "down") {
            // A port where nothing listens: the peer's, once the peer is gone.
            int port = peer->port();
            // The port was read just before, as the peer is gone after this line; the setting must
            // then name it before the handle is opened.
            peer.reset();
            environment.set("VANTRELO_SMPP_PORT", std::to_string(port).c_str());
        }
        ::testing::internal::CaptureStderr();
        HRESULT result;
        SMS_HANDLE handle = open(&result);
        // The open succeeds in every case, even with nobody listening, so a program meets gateway
        // trouble as the result of a message.
        ASSERT_EQ(result, S_OK);
        EXPECT_EQ(send(handle, u"0151", u"hi"), c.result);
        // Read once before the close and compared again after it, so that a program may close its
        // handle first and ask for the reason later.
        std::u16string reason = failureReason();
        SmsClose(handle);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(failureReason(), c.reason);  // the close keeps it
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The log covers the open, the send and the close, and the password must be absent from
        // all of it, also where the refused bind is reported by name.
        EXPECT_EQ(log.find("s3cr3tpw"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace platform::testing

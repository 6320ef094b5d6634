// The store of send extras: what it keeps reads back as it was (also the fields of a later
// version), anything that is not a whole store is told apart and reads as empty with one line
// in the device log, and the file is owner-only under the device's sms folder.
#include "schedule/send_extras_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "testing/device_fixture.h"

namespace {

// Two records: one waiting for its third try with one part of three accepted, one failed
// with its reason and a field a later version keeps, and a sent one waiting for the receipts
// of its two parts, the first reported delivered.
SendExtrasByRecord sample() {
    SendExtrasByRecord extras;
    SendExtras& waiting = extras[0x123456789ABCull];
    waiting.retry = RetryState{2, 1'798'540'000, {0xBE, 1}};
    waiting.failureReason =
        u"The SMS gateway was too busy to take the message (status 0x00000058).";
    SendExtras& failed = extras[7];
    failed.failureReason =
        u"\u0421\u0435\u0442\u044C \u043D\u0435 \u043E\u0442\u0432\u0435\u0442\u0438\u043B\u0430.";
    failed.otherFields = {{0x40, std::string("\x01\x02\x00\x03", 4)}, {0x41, ""}};
    extras[9].receipts = AwaitedReceipts{{u"5f3a0c", u"5f3a0d"}, {SMS_DELIVERED, 0}};
    return extras;
}

bool same(const SendExtrasByRecord& a, const SendExtrasByRecord& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        const SendExtras &x = i->second, &y = j->second;
        if (i->first != j->first || x.failureReason != y.failureReason ||
            x.otherFields != y.otherFields || x.retry.has_value() != y.retry.has_value() ||
            x.receipts.has_value() != y.receipts.has_value()) {
            return false;
        }
        if (x.retry &&
            (x.retry->triesMade != y.retry->triesMade || x.retry->nextTry != y.retry->nextTry ||
             x.retry->partsSent.reference != y.retry->partsSent.reference ||
             x.retry->partsSent.partsAccepted != y.retry->partsSent.partsAccepted)) {
            return false;
        }
        if (x.receipts && (x.receipts->gatewayIds != y.receipts->gatewayIds ||
                           x.receipts->reported != y.receipts->reported)) {
            return false;
        }
    }
    return true;
}

TEST(SendExtrasFormat, WhatIsKeptReadsBackAsItWasAlsoTheFieldsOfALaterVersion) {
    SendExtrasByRecord read;
    std::string why;
    ASSERT_TRUE(decodeSendExtras(encodeSendExtras(sample()), read, &why)) << why;
    EXPECT_TRUE(same(read, sample()));
    // Read and written again by this version, a later one's field is still there.
    EXPECT_EQ(encodeSendExtras(read), encodeSendExtras(sample()));
    ASSERT_TRUE(decodeSendExtras(encodeSendExtras({}), read, &why)) << why;
    EXPECT_TRUE(read.empty());
}

TEST(SendExtrasFormat, BytesThatAreNotAWholeStoreAreToldApart) {
    const std::string whole = encodeSendExtras(sample());
    std::string flipped = whole;
    flipped[30] = static_cast<char>(flipped[30] ^ 0x20);
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"empty", "", "is not a store of this kind"},
        {"another file", "SQLite format 3\0 and so on", "is not a store of this kind"},
        {"a byte changed", flipped, "is damaged (its checksum does not match)"},
        {"cut short", whole.substr(0, whole.size() / 2),
         "is damaged (its checksum does not match)"},
        {"longer", whole + "x", "is damaged (its checksum does not match)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendExtrasByRecord read = sample();
        std::string why;
        EXPECT_FALSE(decodeSendExtras(c.bytes, read, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(read.empty());
    }
}

// Entries that a checksum cannot tell from good ones, as a program with a fault of its own
// would write them: each is refused rather than half read.
TEST(SendExtrasFormat, WellSealedEntriesThatAreNotWellFormedAreRefused) {
    struct Case {
        const char* what;
        SendExtrasByRecord extras;
        const char* why;
    };
    SendExtrasByRecord noId, tooLarge, reasonTooLong, noTries, badRetrySize, badReport, noIds;
    noId[kNoRecordId].failureReason = u"x";
    tooLarge[kLargestRecordId + 1].failureReason = u"x";
    reasonTooLong[5].failureReason = std::u16string(kFailureReasonRoom + 1, u'r');
    noTries[5].retry = RetryState{0, 1, {}};
    badRetrySize[5].otherFields = {{1, "123"}};  // the retry's tag with the wrong size
    badReport[5].receipts = AwaitedReceipts{{u"17.1"}, {7}};
    noIds[5].receipts = AwaitedReceipts{};
    const Case cases[] = {
        {"no id", noId, "is damaged (an entry names no record, or one named before)"},
        {"an id past 48 bits", tooLarge,
         "is damaged (an entry names no record, or one named before)"},
        {"a reason too long", reasonTooLong,
         "is damaged (an entry holds a field that is not well formed)"},
        {"a retry without a try", noTries,
         "is damaged (an entry holds a field that is not well formed)"},
        {"a retry of the wrong size", badRetrySize,
         "is damaged (an entry holds a field that is not well formed)"},
        {"a receipt that says neither", badReport,
         "is damaged (an entry holds a field that is not well formed)"},
        {"receipts awaited of no id", noIds,
         "is damaged (an entry holds a field that is not well formed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Behind a good entry, which goes with the store: nothing of it is half read.
        SendExtrasByRecord extras = c.extras;
        extras[1].failureReason = u"good";
        SendExtrasByRecord read;
        std::string why;
        EXPECT_FALSE(decodeSendExtras(encodeSendExtras(extras), read, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(read.empty());
    }
}

class SendExtrasFileTest : public platform::testing::DeviceTest {
  protected:
    std::string hostPath() const { return deviceRoot() + "/sms/send_extras.dat"; }
};

TEST_F(SendExtrasFileTest, TheStoreIsOwnerOnlyInTheSmsFolderAndAnEmptyOneIsRemoved) {
    EXPECT_TRUE(readSendExtras().empty());
    ASSERT_TRUE(writeSendExtras(sample()));
    EXPECT_TRUE(same(readSendExtras(), sample()));
    struct stat info {};
    ASSERT_EQ(::stat(hostPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((deviceRoot() + "/sms").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/sms/send_extras.tmp"));
    ASSERT_TRUE(writeSendExtras({}));
    EXPECT_FALSE(std::filesystem::exists(hostPath()));
    EXPECT_TRUE(writeSendExtras({}));  // nothing to remove
}

TEST_F(SendExtrasFileTest, ADamagedStoreReadsAsEmptyWithOneLineThatSaysSo) {
    ASSERT_TRUE(writeSendExtras(sample()));
    std::filesystem::resize_file(hostPath(), 40);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(readSendExtras().empty());
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "vantrelo: the device's store of retries and failure reasons "
              "(\\sms\\send_extras.dat) is damaged (its checksum does not match): the retries "
              "and failure reasons it held are lost; every schedule record is kept\n");
    // A folder where the store goes cannot be read as one, and is never written over.
    std::filesystem::remove(hostPath());
    std::filesystem::create_directory(hostPath());
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(readSendExtras().empty());
    EXPECT_FALSE(writeSendExtras(sample()));
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(\\sms\\send_extras.dat) cannot be read:"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(hostPath()));
}

}  // namespace

// The schedule table over real files: what it keeps of each record, and how it follows the
// changes the program makes to the file.
#include "schedule/schedule_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "schedule_file_fixture.h"

namespace {

using ScheduleTableTest = ScheduleFileTest;

std::u16string digits(int n) {
    std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

std::u16string letters(size_t length, char16_t first) {
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
        text += static_cast<char16_t>(first + i % 26);
    }
    return text;
}

// The record as the table must give it back: the file's, with nothing behind the texts'
// terminators but the bytes the format leaves free.
ScheduleRecord cleaned(const ScheduleRecord& stored) {
    ScheduleRecord out{};
    std::u16string_view name(stored.recipientName), number(stored.recipientNumber),
        stamp(stored.dueStamp), message(stored.messageText);
    std::copy(name.begin(), name.end(), out.recipientName);
    std::copy(number.begin(), number.end(), out.recipientNumber);
    std::copy(stamp.begin(), stamp.end(), out.dueStamp);
    std::copy(message.begin(), message.end(), out.messageText);
    std::copy(stored.dueStamp + kFreeStampUnit, stored.dueStamp + kDueStampRoom + 1,
              out.dueStamp + kFreeStampUnit);
    std::copy(stored.alignment, stored.alignment + 2, out.alignment);
    out.status = stored.status;
    return out;
}

void expectSameBytes(const ScheduleRecord& a, const ScheduleRecord& b, const std::string& what) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what;
}

// Every text at its shortest and longest, in one byte a character or two, with stamps of
// every form, and what lies behind the terminators: the table gives each record back as the
// file holds it, up to the meaningless units behind its texts.
TEST_F(ScheduleTableTest, EveryRecordComesBackAsTheFileHoldsIt) {
    // The free units of the stamp that lie behind its terminator.
    auto withFree = [](ScheduleRecord r, char16_t free, BYTE alignment) {
        int after = static_cast<int>(std::u16string_view(r.dueStamp).size()) + 1;
        for (int i = std::max(kFreeStampUnit, after); i <= kDueStampRoom; ++i) {
            r.dueStamp[i] = free;
        }
        r.alignment[0] = alignment;
        r.alignment[1] = static_cast<BYTE>(~alignment);
        return r;
    };
    std::vector<ScheduleRecord> records{
        schedule_files::record(u"", u"", u"", u""),
        schedule_files::record(letters(kRecipientNameRoom, u'a'), u"+49170123456789",
                               u"202612241830", letters(kMessageRoom, u'A'), kStatusSent),
        schedule_files::record(u"Zoë Ωmega", u"+4917011", u"202612241830", u"Привет, как дела? 😀",
                               kStatusFailed),
        schedule_files::record(u"Wide number", u"０１２３", u"20261224183", u"11 characters"),
        schedule_files::record(u"Late wide", u"1", u"202612241830",
                               u"A long plain beginning, then ü (one byte) and € (two)"),
        schedule_files::record(u"Long stamp", u"1", u"2026122418300", u"13 characters"),
        schedule_files::record(u"Odd stamp", u"1", u"YYYYMMDDhhmm", u"letters", 7),
        schedule_files::record(u"Wide stamp", u"1", u"２０２６１２２４", u"wide digits", -1),
        withFree(schedule_files::record(u"Free", u"1", u"202612241830", u"free bytes"), 0x1234,
                 0x5A),
        withFree(schedule_files::record(u"Free, long stamp", u"1", u"2026122418300", u"x"), 0xFFFF,
                 0x01),
    };
    // What lies behind a text's terminator has no meaning: it comes back as zeros.
    records[0].recipientName[3] = u'j';
    records[2].messageText[100] = u'k';
    write(records);
    ASSERT_TRUE(table.load());
    ASSERT_EQ(table.count(), static_cast<int>(records.size()));
    for (int i = 0; i < table.count(); ++i) {
        expectSameBytes(table.record(i), cleaned(records[static_cast<size_t>(i)]),
                        "record " + std::to_string(i));
        EXPECT_EQ(table.fileIndex(i), i);
        EXPECT_EQ(table.status(i), records[static_cast<size_t>(i)].status);
    }
    EXPECT_EQ(table.dueMinute(1), 202612241830);
    for (int odd : {3, 5, 6, 7, 9}) {
        EXPECT_EQ(table.dueMinute(odd), kNoDueMinute) << odd;
    }
    EXPECT_EQ(column(ScheduleColumn::DueStamp)[5], u"2026122418300");
    EXPECT_EQ(column(ScheduleColumn::Status)[7], u"-1");
}

// The table's deletes, edits and appends reach the file first and change the table in
// place; every record they copy keeps its bytes, free ones included.
TEST_F(ScheduleTableTest, ChangesGoToTheFileAndTheTableFollowsInPlace) {
    std::vector<ScheduleRecord> records;
    for (int i = 0; i < 5; ++i) {
        ScheduleRecord r =
            schedule_files::record(u"R" + digits(i), u"+4917011", u"202612241830",
                                   letters(static_cast<size_t>(20 + i), u'a'), i % 3);
        r.dueStamp[14] = static_cast<WCHAR>(0x100 + i);
        r.alignment[1] = static_cast<BYTE>(i + 1);
        records.push_back(r);
    }
    write(records);
    ASSERT_TRUE(table.load());

    ASSERT_TRUE(table.deleteRecord(1));
    records.erase(records.begin() + 1);
    ScheduleRecord added[2] = {
        schedule_files::record(u"New 1", u"+4917022", u"202612251200", u"first"),
        schedule_files::record(u"New 2", u"+4917033", u"202612251200", u"second")};
    ASSERT_TRUE(table.replaceRecord(2, added, 2));
    records.erase(records.begin() + 2);
    records.insert(records.end(), added, added + 2);
    ASSERT_TRUE(table.appendRecords(added, 1));
    records.push_back(added[0]);

    std::vector<ScheduleRecord> file = schedule_files::read(deviceRoot());
    ASSERT_EQ(file.size(), records.size());
    ASSERT_EQ(table.count(), static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        expectSameBytes(file[i], records[i], "file record " + std::to_string(i));
        expectSameBytes(table.record(static_cast<int>(i)), records[i],
                        "table row " + std::to_string(i));
        EXPECT_EQ(table.fileIndex(static_cast<int>(i)), static_cast<std::int32_t>(i));
    }
}

// Rows deleted by the hundred leave their texts behind (a third of a kilobyte each, these
// messages being Cyrillic); once those are many they go, and every row left still shows its
// own.
TEST_F(ScheduleTableTest, TextsOfDeletedRowsGoAndTheRowsLeftKeepTheirs) {
    std::vector<ScheduleRecord> records;
    for (int i = 0; i < 400; ++i) {
        records.push_back(schedule_files::record(u"Name " + digits(i), u"+4917011", u"202612241830",
                                                 letters(static_cast<size_t>(kMessageRoom - i % 7),
                                                         static_cast<char16_t>(u'а' + i % 3))));
    }
    write(records);
    ASSERT_TRUE(table.load());
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(table.deleteRecord(i % 3 == 0 ? 0 : table.count() - 1)) << i;
        records.erase(i % 3 == 0 ? records.begin() : records.end() - 1);
    }
    ASSERT_EQ(table.count(), 100);
    for (int i = 0; i < table.count(); ++i) {
        expectSameBytes(table.record(i), records[static_cast<size_t>(i)], std::to_string(i));
    }
}

// Another program changed the file behind the table: a change through the table still goes
// to the file, and the table then reads the file anew instead of guessing.
TEST_F(ScheduleTableTest, AFileChangedBehindTheTableIsReadAnewAfterAChange) {
    write({schedule_files::record(u"A", u"1", u"202612241830", u"a"),
           schedule_files::record(u"B", u"2", u"202612241830", u"b")});
    ASSERT_TRUE(table.load());
    write({schedule_files::record(u"A", u"1", u"202612241830", u"a"),
           schedule_files::record(u"B", u"2", u"202612241830", u"b"),
           schedule_files::record(u"C", u"3", u"202612241830", u"c")});
    ASSERT_TRUE(table.deleteRecord(0));
    EXPECT_EQ(column(ScheduleColumn::RecipientName), (std::vector<std::u16string>{u"B", u"C"}));
    EXPECT_EQ(column(ScheduleColumn::FileIndex), (std::vector<std::u16string>{u"0", u"1"}));
    // A change the file refuses leaves both as they are.
    std::filesystem::remove(hostPath());
    EXPECT_FALSE(table.deleteRecord(0));
    EXPECT_EQ(table.count(), 2);
}

TEST_F(ScheduleTableTest, TheFirstDueRowIsPendingWithAWholeStampInTheRange) {
    write({schedule_files::record(u"sent", u"1", u"202612241830", u"x", kStatusSent),
           schedule_files::record(u"odd", u"1", u"2026122418300", u"x"),
           schedule_files::record(u"early", u"1", u"202612241829", u"x"),
           schedule_files::record(u"due", u"1", u"202612241830", u"x"),
           schedule_files::record(u"late", u"1", u"202612241831", u"x")});
    ASSERT_TRUE(table.load());
    EXPECT_EQ(table.firstDue(202612241830, 202612241830), 3);
    EXPECT_EQ(table.firstDue(202612241800, 202612241830), 2);
    EXPECT_EQ(table.firstDue(202612241831, 202612241900), 4);
    EXPECT_EQ(table.firstDue(202612241832, 202612241900), -1);
    EXPECT_EQ(table.firstDue(kNoDueMinute, kNoDueMinute), -1);  // an odd stamp is never due
}

}  // namespace

// The id, the rule and the continued mark live in the free bytes, read back from the file as
// written; a stamp that fills the free units holds no id; every new id is unused.
TEST_F(ScheduleTableTest, RecordIdsAndRepeatRulesLiveInTheFreeBytes) {
    ScheduleRecord weekly = schedule_files::record(u"A", u"1", u"202601311200", u"weekly");
    ASSERT_TRUE(setRecordId(weekly, kLargestRecordId));
    setRepeatRule(weekly, RepeatRule::EveryMonth);
    setSeriesContinued(weekly, true);
    setSeriesDay(weekly, 31);
    ScheduleRecord plain = schedule_files::record(u"B", u"2", u"202601311200", u"plain");
    ScheduleRecord longStamp = schedule_files::record(u"C", u"3", u"2026013112000", u"long");
    EXPECT_FALSE(setRecordId(longStamp, 7));
    EXPECT_FALSE(setRecordId(plain, kLargestRecordId + 1));
    write({weekly, plain, longStamp});
    ASSERT_TRUE(table.load());

    ScheduleRecord back = table.record(0);
    EXPECT_EQ(recordIdOf(back), kLargestRecordId);
    EXPECT_EQ(table.recordId(0), kLargestRecordId);
    EXPECT_EQ(repeatRuleOf(back), RepeatRule::EveryMonth);
    EXPECT_TRUE(seriesContinued(back));
    EXPECT_EQ(seriesDayOf(back), 31);
    setSeriesContinued(back, false);
    EXPECT_EQ(repeatRuleOf(back), RepeatRule::EveryMonth);

    EXPECT_EQ(table.repeatRule(0), RepeatRule::EveryMonth);
    EXPECT_EQ(table.recordId(1), kNoRecordId);
    EXPECT_EQ(repeatRuleOf(table.record(1)), RepeatRule::Never);
    EXPECT_EQ(table.repeatRule(1), RepeatRule::Never);
    EXPECT_EQ(table.recordId(2), kNoRecordId);
    EXPECT_EQ(table.rowOfRecordId(kLargestRecordId), 0);
    EXPECT_EQ(table.rowOfRecordId(kNoRecordId), -1);

    // A rule written by a later program reads as none, and its bits are kept.
    ScheduleRecord later = plain;
    later.alignment[0] = 0x06;
    EXPECT_EQ(repeatRuleOf(later), RepeatRule::Never);
    setSeriesContinued(later, true);
    EXPECT_EQ(later.alignment[0], 0x86);

    for (int i = 0; i < 100; ++i) {
        RecordId id = table.newRecordId();
        EXPECT_NE(id, kNoRecordId);
        EXPECT_LE(id, kLargestRecordId);
        EXPECT_NE(id, kLargestRecordId);
    }
}

namespace {

// The steps a series takes go to the file first, and the table follows them in place: a
// record marked and another appended in one step, several records removed in one.
TEST_F(ScheduleTableTest, TheTableFollowsARecordMarkedWithOneAppendedAndSeveralRemoved) {
    ScheduleRecord weekly = schedule_files::record(u"A", u"1", u"202612221000", u"weekly");
    setRecordId(weekly, 5);
    setRepeatRule(weekly, RepeatRule::EveryWeek);
    const std::vector<ScheduleRecord> records{
        schedule_files::record(u"B", u"2", u"202612221000", u"b"), weekly,
        schedule_files::record(u"C", u"3", u"202612221000", u"c")};
    write(records);
    ASSERT_TRUE(table.load());
    PendingSend marked{table.record(1), 1};
    setSeriesContinued(marked.record, true);
    marked.record.status = kStatusSending;
    ScheduleRecord next = weekly;
    next.dueStamp[7] = u'9';  // 202612291000
    setRecordId(next, 6);
    ASSERT_TRUE(table.rewriteAndAppend(1, marked, next));
    auto file = schedule_files::read(deviceRoot());
    ASSERT_EQ(file.size(), 4u);
    expectSameBytes(file[1], marked.record, "marked");
    expectSameBytes(file[3], next, "appended");
    ASSERT_EQ(table.count(), 4);
    EXPECT_TRUE(seriesContinued(table.record(1)));
    EXPECT_EQ(table.status(1), kStatusPending);  // the Dispatcher shows the outcome
    EXPECT_EQ(table.recordId(3), 6u);
    EXPECT_EQ(table.fileIndex(3), 3);

    // An index out of the file writes nothing, and the file is as it was.
    PendingSend past{weekly, 9};
    EXPECT_FALSE(table.file().rewriteAndAppend(past, &next, 1));
    EXPECT_EQ(schedule_files::read(deviceRoot()).size(), 4u);

    ASSERT_TRUE(table.replaceRecords({3, 0, 3, 7}, nullptr, 0));
    file = schedule_files::read(deviceRoot());
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(recordIdOf(file[0]), 5u);
    EXPECT_EQ(std::u16string(file[1].recipientName), u"C");
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.recordId(0), 5u);
    EXPECT_EQ(table.fileIndex(1), 1);
}

}  // namespace

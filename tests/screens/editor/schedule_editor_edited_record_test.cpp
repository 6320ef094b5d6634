// An edit saved after its record changed behind the editor (the Dispatcher runs while it is
// open): sent, failed, being sent or gone, the editor says so and asks before it saves the
// edit as a new schedule, and the record stays as it is. A record that only moved is still
// the one opened.
#include <gtest/gtest.h>

#include <cstring>

#include "editor_screen_test.h"

namespace {

using Box = std::pair<std::string, std::string>;

struct ChangeCase {
    const char* what;
    // The file once it changed behind the editor, which was opened on B at index 1.
    std::vector<ScheduleRecord> now;
    const char* question;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.what;
}

ScheduleRecord named(const std::u16string& name, std::int32_t status = kStatusPending) {
    return schedule_files::record(name, u"+4917012", u"202612241830", u"Message to " + name,
                                  status);
}

class EditedRecordTest : public EditorScreenTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(EditedRecordTest, ChangedBehindTheEditorItIsSavedAsNewOnlyAfterYes) {
    const ChangeCase& c = GetParam();
    records({named(u"A"), named(u"B"), named(u"C")});
    editOf(named(u"B"), 1);
    std::vector<Box> asked, afterNo;
    bool openAfterNo = false;
    std::vector<ScheduleRecord> fileAfterNo;
    script().then([&] { records(c.now); });
    typeMessage(u" again");
    script().press(VK_TSOFT1).then([&] { asked = messageBoxes(); });
    script().press(VK_TSOFT2).then([&] {  // "No"
        afterNo = messageBoxes();
        openAfterNo = IsWindow(editor.window) && IsWindowVisible(editor.window);
        fileAfterNo = stored();
    });
    script().press(VK_TSOFT1).press(VK_TSOFT1);  // OK, "Yes"
    EXPECT_EQ(run(), IDOK);

    EXPECT_EQ(asked, std::vector<Box>{Box("CONFIRM SAVE", c.question)});
    EXPECT_TRUE(afterNo.empty());
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(fileAfterNo.size(), c.now.size());
    EXPECT_EQ(std::memcmp(fileAfterNo.data(), c.now.data(), sizeof(ScheduleRecord) * c.now.size()),
              0);
    // The records as they were, the edit after them.
    auto all = stored();
    ASSERT_EQ(all.size(), c.now.size() + 1);
    EXPECT_EQ(std::memcmp(all.data(), c.now.data(), sizeof(ScheduleRecord) * c.now.size()), 0);
    const ScheduleRecord& edit = all.back();
    EXPECT_EQ(std::u16string(edit.recipientName), u"B");
    EXPECT_EQ(std::u16string(edit.messageText), u"Message to B again");
    EXPECT_EQ(std::u16string(edit.dueStamp), u"202612241830");
    EXPECT_EQ(edit.status, kStatusPending);
}

INSTANTIATE_TEST_SUITE_P(
    EditorScreen, EditedRecordTest,
    testing::Values(
        ChangeCase{"sent",
                   {named(u"A"), named(u"B", kStatusSent), named(u"C")},
                   "This message was sent while you were editing it. Save your changes as a new "
                   "schedule?"},
        ChangeCase{"failed",
                   {named(u"A"), named(u"B", kStatusFailed), named(u"C")},
                   "Sending this message failed while you were editing it. Save your changes as a "
                   "new schedule?"},
        ChangeCase{"being_sent",
                   {named(u"A"), named(u"B", kStatusSending), named(u"C")},
                   "This message is being sent. Save your changes as a new schedule?"},
        ChangeCase{"gone",
                   {named(u"A"), named(u"C")},
                   "This message is no longer in the schedule. Save your changes as a new "
                   "schedule?"},
        // The same message to the same person later in the file is another schedule: it is
        // not taken for the one that was sent.
        ChangeCase{"sent_with_a_twin",
                   {named(u"A"), named(u"B", kStatusSent), named(u"B")},
                   "This message was sent while you were editing it. Save your changes as a new "
                   "schedule?"}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.what); });

// A record that moved in the file but is still what the editor was opened on is replaced
// where it now stands, without a question.
TEST_F(EditorScreenTest, AnEditedRecordThatOnlyMovedIsReplacedWithoutAQuestion) {
    records({named(u"A"), named(u"B"), named(u"C")});
    editOf(named(u"B"), 1);
    script().then([&] { records({named(u"B"), named(u"A"), named(u"C")}); });
    typeMessage(u" again");
    script().press(VK_TSOFT1);  // saved at once: a question would wait for a key
    EXPECT_EQ(run(), IDOK);
    auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::u16string(all[0].recipientName), u"A");
    EXPECT_EQ(std::u16string(all[1].recipientName), u"C");
    EXPECT_EQ(std::u16string(all[2].messageText), u"Message to B again");
}

// A record whose send did not reach the network while the editor was open waits for its next
// try: the edit takes its place without a question, and that try never comes.
TEST_F(EditorScreenTest, AnEditedRecordThatWaitsForAnotherTryIsReplacedWithoutAQuestion) {
    records({named(u"A"), named(u"B"), named(u"C")});
    editOf(named(u"B"), 1);
    script().then([&] { records({named(u"A"), named(u"B", kStatusWaiting), named(u"C")}); });
    typeMessage(u" again");
    script().press(VK_TSOFT1);  // saved at once: a question would wait for a key
    EXPECT_EQ(run(), IDOK);
    auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::u16string(all[0].recipientName), u"A");
    EXPECT_EQ(std::u16string(all[1].recipientName), u"C");
    EXPECT_EQ(std::u16string(all[2].messageText), u"Message to B again");
    EXPECT_EQ(all[2].status, kStatusPending);
}

}  // namespace

// Request lines of the control socket read apart from the socket: each line is one request
// within its bounds, or the one error line that answers it.
#include "automation/automation_request.h"

#include <gtest/gtest.h>

#include "platform/user.h"

namespace platform::automation {
namespace {

// std::get throws when the variant holds another alternative, so a line read as the wrong kind of
// request fails here as surely as a wrong value does.
TEST(AutomationRequest, TheToolsRequestsReadWhole) {
    auto keys = parseRequest("key up 2 star action");
    ASSERT_TRUE(keys.request) << keys.error;
    // The key names become codes in the order given; a digit's name becomes the character itself,
    // so "2" is '2'.
    EXPECT_EQ(std::get<KeyPresses>(*keys.request).keys,
              (std::vector<UINT>{VK_UP, '2', VK_TSTAR, VK_RETURN}));

    // The pairs are UTF-8 bytes: 48 is H, C3a9 is é, e282ac is €, f09f9880 is U+1F600, which takes
    // two UTF-16 units.
    auto text = parseRequest("text 48C3a9e282acf09f9880");  // "Hé€" and an emoji, either case
    ASSERT_TRUE(text.request) << text.error;
    EXPECT_EQ(std::get<TypedText>(*text.request).text, u"H\u00e9\u20ac\U0001F600");

    auto shot = parseRequest("screenshot 8");
    ASSERT_TRUE(shot.request) << shot.error;
    EXPECT_EQ(std::get<Screenshot>(*shot.request).scale, 8);
    EXPECT_EQ(std::get<Screenshot>(*parseRequest("screenshot").request).scale, 1);

    auto tree = parseRequest("tree all-rows json");
    ASSERT_TRUE(tree.request) << tree.error;
    EXPECT_TRUE(std::get<TreeDump>(*tree.request).json);
    EXPECT_TRUE(std::get<TreeDump>(*tree.request).options.allRows);
    EXPECT_FALSE(std::get<TreeDump>(*parseRequest("tree").request).json);

    EXPECT_EQ(std::get<WaitIdle>(*parseRequest("wait-idle 3600000").request).ms, 3'600'000);
    // A space before the request and a carriage return after it do not count; without a time the
    // wait is 10000 ms.
    EXPECT_EQ(std::get<WaitIdle>(*parseRequest(" wait-idle\r").request).ms, 10000);
}

TEST(AutomationRequest, AnythingElseIsOneErrorLine) {
    struct Case {
        // A std::string, since the last case holds a zero byte: a plain C string would end at
        // "key", and the explicit lengths 8 and 34 keep the rest.
        std::string line;
        std::string error;
    };
    for (const Case& c : {
             // The numbers lie just outside their ranges (9, 0, 3600001), carry a hexadecimal
             // prefix, or exceed 64 bits, where a wrapped value might pass for a good one.
             Case{"", "error: unknown request \"\"\n"},
             Case{"KEY down", "error: unknown request \"KEY\"\n"},
             Case{"key", "error: key needs at least one key name\n"},
             Case{"key down volume-up", "error: unknown key \"volume-up\"\n"},
             Case{"text 4", "error: text needs one argument of hexadecimal digit pairs\n"},
             Case{"text 41 42", "error: text needs one argument of hexadecimal digit pairs\n"},
             Case{"screenshot 9", "error: the scale must be 1 to 8\n"},
             Case{"screenshot 0x2", "error: the scale must be 1 to 8\n"},
             Case{"screenshot 99999999999999999999", "error: the scale must be 1 to 8\n"},
             Case{"tree xml", "error: unknown tree option \"xml\" (json, all-rows)\n"},
             Case{"wait-idle 0", "error: wait-idle takes a time in milliseconds, 1 to 3600000\n"},
             Case{"wait-idle 3600001",
                  "error: wait-idle takes a time in milliseconds, 1 to 3600000\n"},
             Case{std::string("key\0down", 8),
                  std::string("error: unknown request \"key\0down\"\n", 34)},
         }) {
        ParsedRequest parsed = parseRequest(c.line);
        EXPECT_FALSE(parsed.request) << c.line;
        EXPECT_EQ(parsed.error, c.error) << c.line;
    }
}

}  // namespace
}  // namespace platform::automation

/*
 * Checks the parsing and text helpers of cross promotion on literal strings, with no server and no
 * engine objects. The package-name cases come first because the list parser relies on that check
 * for every string entry. The list tests then tell an empty list (a JSON document without a usable
 * group) from no list (a body that is not JSON). The remaining tests pin the exact answers, the
 * random suffix and the log text.
 */
#include "suite/ads/crosspromotion/CrossPromoList.h"

#include <gtest/gtest.h>

#include "engine/json/Value.h"

namespace cf::crosspromo {
namespace {

TEST(CrossPromoPackageName, AcceptsOnlyTheAndroidForm) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"com.brisomar.cityfire", true},
        {"com.Tolmo.game_2", true},
        {"a.b", true},
        {"com", false},                      // one part
        {"", false},
        {"com..game", false},                // empty part
        {".com.game", false},
        {"com.game.", false},
        {"com.1game", false},                // part starts with a digit
        {"com._game", false},
        {"com.game-2", false},
        {"com.game/../../x", false},         // path tricks never reach an address
        {"com.game?x=1", false},
        {"com.game#a", false},
        {"com.ga me", false},
        {"com.game\n", false},
        {std::string("com.ga\0me", 9), false},
        {"com.g\xc3\xa4me", false},          // non-ASCII
        {"com." + std::string(251, 'a'), true},  // 255 characters
        {"com." + std::string(252, 'a'), false},
    };
    // The name goes through printable because some cases hold a zero byte or a line break, which
    // would garble the failure message.
    for (const Case& c : cases) EXPECT_EQ(isAndroidPackageName(c.name), c.ok) << printable(c.name);
}

TEST(CrossPromoList, TakesTheGroupInOrderSkippingOwnAndBadEntries) {
    // Group1 appears twice and after Group2, so the result shows that the first member of that
    // name is taken, wherever it stands.
    const auto list = parsePromotedList(
        R"({"Group2": ["com.other.x"],
            "Group1": ["com.a.one", "com.brisomar.cityfire", 7, "../etc/passwd", "com.b.two", null, "com.c.three"],
            "Group1": ["com.never.read"]})",
        "Group1", "com.brisomar.cityfire");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->packages, (std::vector<std::string>{"com.a.one", "com.b.two", "com.c.three"}));
    ASSERT_EQ(list->rejected.size(), 3u);
    // Rejections keep document order: 7, the path, then null. The own package is not among them,
    // hence three and not four.
    EXPECT_EQ(list->rejected[0].shown, "<number>");
    EXPECT_EQ(list->rejected[1].shown, "../etc/passwd");
    EXPECT_EQ(list->rejected[1].reason, "not a package name");
    EXPECT_EQ(list->rejected[2].shown, "<null>");
}

TEST(CrossPromoList, MissingOrWrongTypedGroupIsEmptyAndNonJsonIsNothing) {
    for (const char* body : {R"({"Group9": ["com.a.b"]})", R"({"Group1": "com.a.b"})", R"({"Group1": {"x": 1}})",
                             R"(["Group1"])", R"(3)"}) {
        // A root that is an array or a number is still a JSON document, so the result exists and
        // is empty.
        const auto list = parsePromotedList(body, "Group1", "com.own.game");
        ASSERT_TRUE(list) << body;
        EXPECT_TRUE(list->packages.empty()) << body;
    }
    for (const char* body : {"", "not json", R"({"Group1": ["com.a.b")", "<html>404</html>"})
        EXPECT_FALSE(parsePromotedList(body, "Group1", "com.own.game")) << body;
}

TEST(CrossPromoList, GroupAndSwitchAnswers) {
    EXPECT_TRUE(namesGroup("Group1"));
    EXPECT_TRUE(namesGroup("MyGroupA"));
    EXPECT_FALSE(namesGroup("group1"));
    EXPECT_FALSE(namesGroup(""));
    EXPECT_TRUE(switchIsOn("1"));
    EXPECT_FALSE(switchIsOn("1\n"));
    EXPECT_FALSE(switchIsOn(" 1"));
    EXPECT_FALSE(switchIsOn("0"));
    EXPECT_FALSE(switchIsOn(""));
}

TEST(CrossPromoList, RandomSuffixIsANumberFrom0To100) {
    for (int i = 0; i < 200; ++i) {
        const std::string s = randomSuffix();
        ASSERT_EQ(s.rfind("?random=", 0), 0u) << s;
        std::size_t used = 0;
        // The prefix "?random=" is 8 characters long. Comparing used with the remaining length
        // catches text after the number, which stod would accept silently.
        const double v = std::stod(s.substr(8), &used);
        EXPECT_EQ(used, s.size() - 8) << s;
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 100.0);
    }
}

TEST(CrossPromoList, PrintableEscapesControlBytesAndShortens) {
    // The line break becomes the four characters \x0a, and the b after them is the letter from the
    // input.
    EXPECT_EQ(printable("a\nb\x1b"), "a\\x0ab\\x1b");
    // Built in two steps: g++ 12 warns falsely (array-bounds) on string(n, c) + "..." here.
    std::string shortened(80, 'x');
    shortened += "...";
    EXPECT_EQ(printable(std::string(100, 'x')), shortened);
}

}  // namespace
}  // namespace cf::crosspromo

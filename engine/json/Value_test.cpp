/*
 * Exercises the JSON model together with its parser and writer. Most cases parse a literal through
 * parsed() and then check reads, equality or the text dump() gives back; the builder cases start
 * from an empty container instead. The last two tests call parse() directly, because they need the
 * error text and position of documents that are refused.
 */
#include "engine/json/Value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cf::json {
namespace {

// A failed parse is recorded as a test failure and yields null, so the test goes on; a strict
// container read on that null then throws TypeError.
Value parsed(std::string_view text) {
    ParseResult r = parse(text);
    EXPECT_TRUE(r.value) << text << ": " << r.error;
    return r.value ? *r.value : Value();
}

TEST(JsonValue, ObjectsKeepDocumentOrderAndRepeatedNames) {
    // The two "b" members have different values, so the checks can tell which one a lookup
    // returned and that the second was kept, not merged.
    const Value v = parsed(R"({"b": 1, "a": 2, "b": 3, "c": {"z": 0, "y": 1}})");
    ASSERT_EQ(v.members().size(), 4u);
    EXPECT_EQ(v.members()[0].first, "b");
    EXPECT_EQ(v.members()[1].first, "a");
    EXPECT_EQ(v.members()[2].first, "b");
    EXPECT_EQ(v.find("b")->asInt(), 1);  // the first wins on lookup
    const auto all = v.findAll("b");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->asInt(), 3);
    EXPECT_EQ(v.find("c")->members()[0].first, "z");
    EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(JsonValue, NumbersKeepIntegerValueDoubleAndText) {
    // The first number is 2^53 + 1, which a double would round to 9007199254740992, so it passes
    // only if the integer is kept apart. The fifth is 2^64 - 1: it falls back to a double, yet its
    // digits survive in the text.
    const Value v = parsed(R"([9007199254740993, -4, 2.0, 1.5, 18446744073709551615, 1E3, 0.10])");
    const auto& a = v.array();
    EXPECT_TRUE(a[0].isInteger());
    EXPECT_EQ(a[0].asInt(), 9007199254740993);  // beyond a double's exact range
    EXPECT_EQ(a[1].asInt(), -4);
    EXPECT_TRUE(a[2].isInteger());
    EXPECT_EQ(a[2].asInt(), 2);
    EXPECT_FALSE(a[3].isInteger());
    EXPECT_DOUBLE_EQ(a[3].asDouble(), 1.5);
    EXPECT_THROW(a[3].asInt(), TypeError);
    EXPECT_FALSE(a[4].isInteger());  // larger than int64
    EXPECT_EQ(a[4].text(), "18446744073709551615");
    EXPECT_EQ(a[5].text(), "1E3");
    EXPECT_EQ(a[6].text(), "0.10");
}

TEST(JsonValue, StrictReadsThrowOnOtherTypes) {
    const Value v = parsed(R"({"s": "x", "n": 1, "b": true, "a": [], "o": {}})");
    EXPECT_THROW(v.find("s")->asInt(), TypeError);
    EXPECT_THROW(v.find("n")->asString(), TypeError);
    EXPECT_THROW(v.find("b")->asDouble(), TypeError);
    EXPECT_THROW(v.find("a")->members(), TypeError);
    EXPECT_THROW(v.find("o")->array(), TypeError);
    EXPECT_THROW(v.find("s")->asBool(), TypeError);
    EXPECT_EQ(v.find("s")->find("x"), nullptr);  // lookups on a non-object find nothing
}

TEST(JsonValue, SoftReadsTreatWrongTypeAsMissing) {
    // "bs" and "is" hold strings that look like a boolean and a number. Soft reads don't convert
    // them; reading "bs" with both defaults shows that the default comes back, not the string's
    // meaning.
    const Value v = parsed(R"({"b": true, "i": 7, "d": 2.5, "s": "hi", "bs": "true", "is": "7", "n": null})");
    EXPECT_TRUE(v.getBool("b"));
    EXPECT_TRUE(v.getBool("bs", true));
    EXPECT_FALSE(v.getBool("bs", false));
    EXPECT_EQ(v.getInt("i", -1), 7);
    EXPECT_EQ(v.getInt("is", -1), -1);
    EXPECT_EQ(v.getInt("d", -1), -1);  // not integral
    EXPECT_DOUBLE_EQ(v.getDouble("i", -1), 7.0);
    EXPECT_DOUBLE_EQ(v.getDouble("s", -1), -1.0);
    EXPECT_EQ(v.getString("s", "def"), "hi");
    EXPECT_EQ(v.getString("i", "def"), "def");
    EXPECT_EQ(v.getString("n", "def"), "def");
    EXPECT_EQ(v.getString("nope", "def"), "def");
}

TEST(JsonValue, FlagsFollowTheDocumentRules) {
    struct Case {
        const char* member;  // the JSON text of the value, or nullptr for a missing member
        bool expected;
    };
    // Both the string "0" and the number 0 are true, as only empty text and "false" in some letter
    // case turn a flag off. The null and container rows are false because they have no text.
    const Case cases[] = {
        {"true", true},     {"false", false},   {"\"true\"", true}, {"\"TRUE\"", true},
        {"\"False\"", false}, {"\"fALSE\"", false}, {"\"\"", false},   {"\"yes\"", true},
        {"\"0\"", true},    {"0", true},        {"1", true},        {"null", false},
        {"[]", false},      {"{}", false},      {nullptr, false},
    };
    for (const Case& c : cases) {
        // Builds a one-member document such as {"f": "TRUE"}; a null member pointer gives {} and
        // so tests the missing name.
        const std::string doc = c.member ? std::string("{\"f\": ") + c.member + "}" : "{}";
        EXPECT_EQ(parsed(doc).getFlag("f"), c.expected) << doc;
    }
}

TEST(JsonValue, TextReadsNumbersByTheirTextAndMissingAsNoValue) {
    // "e" and "z" mark the difference between empty text and no text: the empty string reads as
    // "", null as no value. "f" checks that 12.50 isn't shortened to 12.5.
    const Value v = parsed(R"({"s": "abc", "e": "", "n": 1234567890, "f": 12.50, "b": false, "z": null, "a": ["x"]})");
    EXPECT_EQ(v.getText("s"), "abc");
    EXPECT_EQ(v.getText("e"), "");
    EXPECT_EQ(v.getText("n"), "1234567890");
    EXPECT_EQ(v.getText("f"), "12.50");
    EXPECT_EQ(v.getText("b"), "false");
    EXPECT_EQ(v.getText("z"), std::nullopt);
    EXPECT_EQ(v.getText("a"), std::nullopt);
    EXPECT_EQ(v.getText("missing"), std::nullopt);
}

TEST(JsonValue, MissingOrMistypedContainersReadEmpty) {
    // "Network" holds a lone string, which must read as an empty array and not as an array of one
    // element.
    const Value v = parsed(R"({"Network": "Admob", "AdType": [1], "list": ["a", "b"], "o": {"k": 1}})");
    EXPECT_TRUE(v.getArray("Network").isArray());
    EXPECT_EQ(v.getArray("Network").size(), 0u);
    EXPECT_EQ(v.getArray("missing").size(), 0u);
    EXPECT_EQ(v.getArray("list").size(), 2u);
    EXPECT_TRUE(v.getObject("AdType").isObject());
    EXPECT_EQ(v.getObject("AdType").size(), 0u);
    EXPECT_EQ(v.getObject("o").getInt("k"), 1);
    // Chained reads through missing levels stay safe.
    EXPECT_EQ(v.getObject("x").getObject("y").getArray("z").size(), 0u);
}

TEST(JsonValue, BuildersAndEquality) {
    Value doc = Value::object();
    // Each builder returns the same Value, which allows the chain. add() leaves two "dup" members
    // where set() would have replaced the first.
    doc.set("name", "gameplay").set("count", 3).add("dup", 1).add("dup", 2);
    doc.set("count", 4);  // replaces in place
    Value list = Value::emptyArray();
    list.push(1.5).push(true).push(nullptr).push(Value::object());
    doc.set("list", list);
    // The five are name, count, two dup and list; the second set() of count added none.
    ASSERT_EQ(doc.members().size(), 5u);
    EXPECT_EQ(doc.members()[1].first, "count");
    EXPECT_EQ(doc.getInt("count"), 4);
    EXPECT_EQ(doc.findAll("dup").size(), 2u);
    EXPECT_EQ(dump(doc), R"({"name":"gameplay","count":4,"dup":1,"dup":2,"list":[1.5,true,null,{}]})");

    // Equal despite the different spacing and number text, because 1 and 1.0 both carry the
    // integer 1.
    EXPECT_EQ(parsed(R"({"a":1,"b":2})"), parsed(R"({ "a" : 1.0, "b" : 2 })"));
    EXPECT_NE(parsed(R"({"a":1,"b":2})"), parsed(R"({"b":2,"a":1})"));  // order counts
    EXPECT_NE(parsed(R"([1])"), parsed(R"(["1"])"));
    EXPECT_THROW(Value(3).set("k", 1), TypeError);
    EXPECT_THROW(Value::object().push(1), TypeError);
}

TEST(JsonValue, RoundTripKeepsEverything) {
    // Written the way dump() writes, so the compact round trip must give the same bytes back.
    const std::string text =
        R"({"name":"s","b":[true,false,null],"n":[0,-1,12.50,1e-7,9223372036854775807],)"
        R"("s":"quote \" backslash \\ tab \t nl \n uni é ctl \u0001","d":1,"d":{"deep":[[[]],{}]}})";
    const Value v = parsed(text);
    EXPECT_EQ(dump(v), text);
    // Indent 0 is not compact: it still puts line breaks between elements, only without leading
    // spaces.
    for (int indent : {-1, 0, 2, 4}) {
        const Value again = parsed(dump(v, indent));
        EXPECT_EQ(again, v) << indent;
        // Value equality ignores how a number was written, so the bytes are compared as well; a
        // 12.50 turned into 12.5 would slip past the check above.
        EXPECT_EQ(dump(again), dump(v));
    }
    EXPECT_EQ(dump(parsed(R"({"a":[1,{"b":2}],"e":{}})"), 2), "{\n  \"a\": [\n    1,\n    {\n      \"b\": 2\n    }\n  ],\n  \"e\": {}\n}");
}

TEST(JsonValue, DumpHandlesWhatJsonCannotSpell) {
    Value v = Value::emptyArray();
    // The byte 0xFF can't occur in valid UTF-8, and NaN and infinity have no JSON form. The output
    // must hold U+FFFD for the byte and null for both numbers, and must parse again.
    v.push(std::string("bad \xff byte")).push(std::nan("")).push(1.0 / 0.0);
    const std::string out = dump(v);
    EXPECT_EQ(out, "[\"bad \xEF\xBF\xBD byte\",null,null]");
    EXPECT_TRUE(parse(out).value);
}

TEST(JsonParse, ErrorsCarryAPosition) {
    struct Case {
        const char* text;
        std::size_t line, column;
        const char* reasonPart;
    };
    // Columns are 1-based and count bytes. In the first row the parser has read 4 bytes when it
    // meets the bracket, giving offset 3 and column 4. For the overflow it has read 11 bytes, and
    // stepping back over the 5 of 2e523 gives offset 6, column 7, the number's first digit. Input
    // that ends early is reported one past its last byte.
    const Case cases[] = {
        {"[1,]", 1, 4, "unexpected ']'"},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7, "expected ':'"},
        {"", 1, 1, "unexpected end of input"},
        {"{\"a\": 1} x", 1, 10, "expected end of input"},
        {"[\"unterminated", 1, 15, "missing closing quote"},
        {"{\"n\": 2e523}", 1, 7, "number overflow"},
        {"<html>", 1, 1, "invalid literal"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.text);
        EXPECT_FALSE(r.value) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text << " -> " << r.error;
        EXPECT_NE(r.error.find(c.reasonPart), std::string::npos) << r.error;
        EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << r.error;
        EXPECT_EQ(r.column, c.column) << c.text << " -> " << r.error;
    }
}

TEST(JsonParse, RefusesNestingBeyondTheLimit) {
    // Exactly maxDepth open brackets must still be accepted, which pins the limit as inclusive.
    const std::string ok = std::string(maxDepth, '[') + std::string(maxDepth, ']');
    EXPECT_TRUE(parse(ok).value);

    const std::string prefix = "{\"k\": \"[[[\", \"v\": ";  // brackets inside strings do not count
    const std::string deep = prefix + std::string(100000, '[') + std::string(100000, ']') + "}";
    const ParseResult r = parse(deep);
    ASSERT_FALSE(r.value);
    EXPECT_NE(r.error.find("nested deeper"), std::string::npos) << r.error;
    // With the object as level 1, the bracket numbered maxDepth after the prefix opens level
    // maxDepth + 1 and is the first one refused. Counting the three brackets inside the string
    // would put the column three too low.
    EXPECT_EQ(r.column, prefix.size() + maxDepth);  // the object is level 1
}

}  // namespace
}  // namespace cf::json

// Feed lines: byte layout, cp1252, the 599-byte bound, splitting of tagged records and the
// refusals that name the field.
#include "shared/feed/feed_line.h"
#include "separator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shared::encode_feed_lines;
using shared::FeedLineError;
using shared::FeedRecord;

using feedtest::S;

// Name of the field a FeedLineError names, or "" when the record encodes.
std::string refused_field(const FeedRecord& record) {
    try {
        encode_feed_lines(record);
    } catch (const FeedLineError& e) {
        EXPECT_NE(std::string(e.what()).find("'" + e.field() + "'"), std::string::npos) << e.what();
        return e.field();
    }
    return "";
}

TEST(FeedLine, PriceChangeOfAnItem) {
    FeedRecord record(183, 1);
    record.add_key("CODE", "4006381333931").add_tagged("PRICE", "5", "12.99");
    EXPECT_EQ(encode_feed_lines(record),
              std::vector<std::string>{"183" + S + "1" + S + "4006381333931" + S + "512.99"});
    EXPECT_EQ(shared::join_feed_lines(encode_feed_lines(record)),
              "183" + S + "1" + S + "4006381333931" + S + "512.99\r\n");
}

TEST(FeedLine, ListRecordWithFurtherKeyAndCp1252Text) {
    FeedRecord record(107, 40);
    record.add_key("list", "1").add_key("CODE", "K7").add("DESCRIPT", "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(encode_feed_lines(record)[0], "107" + S + "40" + S + "1" + S + "K7" + S + "Caf\xE9 \x80");
}

// Head "107 BA 40 BA 1 BA K7 BA" is 12 bytes, so a description of 587 bytes fills 599.
TEST(FeedLine, UntaggedLineMayHold599BytesAndIsRefusedAt600NamingTheField) {
    struct Case {
        std::size_t length;
        bool fits;
    };
    for (Case c : {Case{587, true}, Case{588, false}}) {
        FeedRecord record(107, 40);
        record.add_key("list", "1").add_key("CODE", "K7").add("DESCRIPT", std::string(c.length, 'x'));
        if (c.fits) {
            auto lines = encode_feed_lines(record);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].size(), 599u);
        } else {
            EXPECT_EQ(refused_field(record), "DESCRIPT");
        }
    }
}

TEST(FeedLine, LongKeyIsRefusedNamingTheKey) {
    FeedRecord record(184, 1);
    record.add_key("CODE", std::string(600, '7'));
    EXPECT_EQ(refused_field(record), "CODE");
}

// A tagged record that would pass 599 bytes becomes several whole lines, each with the
// record code, sub-code and key, which together carry every item in order.
TEST(FeedLine, LongTaggedRecordsAreSplitIntoCompleteLines) {
    struct Case {
        const char* name;
        int sub_code;
        int items;
        std::size_t item_length;
        std::size_t expected_lines;
    };
    const Case cases[] = {
        {"line of exactly 599 bytes", 1, 1, 599 - 15, 1}, // head "183 BA 1 BA 12345678": 14 bytes
        {"two items passing 599", 1, 2, 293, 2},
        {"item of many changes", 1, 40, 30, 3},
        {"customer", 41, 12, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedRecord record(183, c.sub_code);
        record.add_key("CODE", "12345678");
        std::vector<std::string> items;
        for (int i = 0; i < c.items; ++i) {
            std::string item = std::string(1, static_cast<char>('A' + i % 26)) +
                               std::string(c.item_length - 1, static_cast<char>('0' + i % 10));
            items.push_back(item);
            record.add("field " + std::to_string(i), item);
        }
        const auto lines = encode_feed_lines(record);
        EXPECT_EQ(lines.size(), c.expected_lines);
        const std::string head = "183" + S + std::to_string(c.sub_code) + S + "12345678";
        std::vector<std::string> carried;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 599u);
            ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
            ASSERT_GT(line.size(), head.size()) << "a line without items";
            std::string rest = line.substr(head.size() + 1);
            for (std::size_t pos = 0;;) {
                std::size_t sep = rest.find('\xBA', pos);
                carried.push_back(rest.substr(pos, sep - pos));
                if (sep == std::string::npos) break;
                pos = sep + 1;
            }
        }
        EXPECT_EQ(carried, items);
    }
}

TEST(FeedLine, TaggedItemTooLongEvenAloneIsRefused) {
    FeedRecord record(183, 1);
    record.add_key("CODE", "12345678")
        .add_tagged("PRICE", "5", "1")
        .add("NOTES", "2" + std::string(590, 'n'));
    EXPECT_EQ(refused_field(record), "NOTES");
}

TEST(FeedLine, SeparatorOrLineBreakInAValueIsRefusedNamingTheField) {
    struct Case {
        const char* name;
        int record_code;
        std::string key;
        std::string value;
        const char* field;
    };
    const Case cases[] = {
        {"ordinal sign in a description", 183, "100", "2No\xC2\xBA 5", "DESCRIPT"},
        {"ordinal sign in the key", 183, "1\xC2\xBA", "2Widget", "CODE"},
        {"ordinal sign in an untagged record", 107, "7", "Size \xC2\xBA", "DESCRIPT"},
        {"line feed", 183, "100", "2two\nlines", "DESCRIPT"},
        {"carriage return", 107, "7", "x\ry", "DESCRIPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedRecord record(c.record_code, 1);
        record.add_key("CODE", c.key).add("DESCRIPT", c.value);
        EXPECT_EQ(refused_field(record), c.field);
        EXPECT_THROW(shared::encode_update_line(record), FeedLineError);
    }
}

TEST(FeedLine, UpdateFileLineHasNoLengthBound) {
    FeedRecord record(183, 1);
    record.add_key("CODE", "9").add("NOTES", "2" + std::string(900, 'n'));
    EXPECT_EQ(shared::encode_update_line(record).size(), 3 + 1 + 1 + 1 + 1 + 1 + 901u);
}

TEST(FeedLine, ChangedValueIsAppendedOnlyWhenSetForItsKind) {
    struct Case {
        char kind;
        const char* value;
        bool appended;
    };
    const Case cases[] = {
        {'d', "0", false},    {'d', "abc", false}, {'d', "", false},    {'d', "12", true},
        {'f', "0.00", false}, {'f', "", false},    {'f', "1,5", false}, {'f', "12.99", true},
        {'s', "", false},     {'s', "0", true},    {'b', "0", true},    {'b', "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " '" + c.value + "'");
        FeedRecord record(183, 1);
        record.add_key("CODE", "1");
        EXPECT_EQ(record.add_changed_value("FIELD", "Q", c.kind, c.value), c.appended);
        if (c.appended) {
            ASSERT_EQ(record.items().size(), 1u);
            EXPECT_EQ(record.items()[0].text, std::string("Q") + c.value);
        } else {
            EXPECT_TRUE(record.items().empty());
        }
    }
}

} // namespace

/*
 * Pins down the rules for database keys, paths, stored values, multi-path updates, query
 * parameters and generated push ids. The tests call these helpers directly, with no database or
 * server. Invalid input shows up as a false result, an empty optional or a path that stays
 * invalid, and the tests check those outcomes beside the accepted cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/database/db_path.h"
#include "services/database/db_query.h"
#include "services/database/push_id.h"

namespace {

using namespace services;
using nlohmann::json;

TEST(DbPath, KeysThatCouldLeaveTheirNodeAreRefused) {
    for (const char* good :
         {"PROD", "l_25", "D_0", "1_2_3", "name with spaces", "100%", "a?b&c", "\xc3\xa4"}) {
        EXPECT_TRUE(IsValidDbKey(good)) << good;
    }
    // "\xc3" is the first byte of a two-byte UTF-8 character with its second byte missing; the
    // complete pair "\xc3\xa4" is accepted above.
    for (const char* bad :
         {"", ".", "..", "a/b", "x.json", "a$b", "a#b", "a[0]", "tab\there", "nl\n", "\x7f", "\xc3"}) {
        EXPECT_FALSE(IsValidDbKey(bad)) << bad;
    }
    EXPECT_FALSE(IsValidDbKey(std::string(769, 'k')));
}

TEST(DbPath, ABadKeyAnywhereInAChainMakesThePathInvalid) {
    const DbPath good = DbPath().Child("PROD").Child("Multiplayer").Child("1_0_0");
    EXPECT_TRUE(good.IsValid());
    EXPECT_EQ(good.ToString(), "PROD/Multiplayer/1_0_0");

    // Adding a valid key after the bad one does not make the path valid again, and Join passes the
    // invalidity on.
    const DbPath bad = DbPath().Child("PROD").Child("..").Child("Stats");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.ToString(), "(invalid path)");
    EXPECT_FALSE(good.Join(bad).IsValid());
}

TEST(DbPath, ParsesSlashSeparatedPathsAndEncodesSegmentsForUrls) {
    EXPECT_EQ(DbPath::Parse("/a/b/")->Segments(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(DbPath::Parse("")->IsRoot());
    EXPECT_TRUE(DbPath::Parse("/")->IsRoot());
    // One leading and one trailing slash are tolerated, but an empty segment between slashes is
    // not, so "/" is the root while "//" is refused.
    for (const char* bad : {"a//b", "a/../b", "a/.json", "//"})
        EXPECT_FALSE(DbPath::Parse(bad)) << bad;
    EXPECT_EQ(DbPath::Parse("a b/c%d/\xc3\xa4")->ToUrlPath(), "a%20b/c%25d/%C3%A4");
    EXPECT_TRUE(DbPath::Parse("a")->Contains(*DbPath::Parse("a/b")));
    EXPECT_FALSE(DbPath::Parse("a/b")->Contains(*DbPath::Parse("a")));
    // Containment compares whole segments, not text prefixes.
    EXPECT_FALSE(DbPath::Parse("a")->Contains(*DbPath::Parse("ab")));
}

TEST(DbPath, StorableValuesHaveValidKeysFiniteNumbersAndBoundedDepth) {
    EXPECT_TRUE(IsValidDbValue(json{{"T", 12.5}, {"K", {1, 2, 3}}, {"P", nullptr}}, 3));
    EXPECT_FALSE(IsValidDbValue(json{{"a.b", 1}}, 0));
    EXPECT_FALSE(IsValidDbValue(json{{"ok", {{"", 1}}}}, 0));
    EXPECT_FALSE(IsValidDbValue(json(std::numeric_limits<double>::infinity()), 0));
    // Thirty arrays are wrapped around the number, and the second argument counts levels already
    // above the value: 30 + 2 = 32 passes, 30 + 3 = 33 does not.
    json deep = 1;
    for (int i = 0; i < 30; ++i)
        deep = json::array({deep});
    EXPECT_TRUE(IsValidDbValue(deep, 2));
    EXPECT_FALSE(IsValidDbValue(deep, 3));
}

TEST(DbPath, UpdatePathsMustBeValidAndMustNotOverlap) {
    EXPECT_TRUE(IsValidDbUpdate(json{{"a/b", 1}, {"a/c", 2}, {"d", nullptr}}, 0));
    EXPECT_TRUE(IsValidDbUpdate(json::object(), 0));
    std::string error;
    // "a" is an ancestor of "a/b", so the two writes would touch the same node; siblings such as
    // "a/b" and "a/c" may go together.
    EXPECT_FALSE(IsValidDbUpdate(json{{"a", 1}, {"a/b", 2}}, 0, &error));
    EXPECT_NE(error.find("overlap"), std::string::npos);
    EXPECT_FALSE(IsValidDbUpdate(json{{"a/../b", 1}}, 0));
    EXPECT_FALSE(IsValidDbUpdate(json{{"", 1}}, 0));
    EXPECT_FALSE(IsValidDbUpdate(json::array({1}), 0));
}

TEST(DbQuery, KeyOrderPutsIntegerKeysFirstByValue) {
    // "01" has a leading zero and "2147483648" is one above the 32-bit signed maximum, so both
    // sort as text, after the integers -3, 2 and 10.
    std::vector<std::string> keys{"b", "10", "a", "-3", "2", "01", "2147483648"};
    std::sort(keys.begin(), keys.end(),
              [](const std::string& x, const std::string& y) { return DbKeyLess(x, y); });
    EXPECT_EQ(keys, (std::vector<std::string>{"-3", "2", "10", "01", "2147483648", "a", "b"}));
}

TEST(DbQuery, ParametersRoundTripAndBadCombinationsAreRefused) {
    DbQuery query;
    query.orderByKey = true;
    query.limitToLast = 3;
    const auto back = DbQuery::FromParams(query.ToParams());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->orderByKey);
    EXPECT_EQ(back->limitToLast, 3);

    // A limit needs an ordering, shallow excludes one, and a limit of zero is refused. The orderBy
    // value carries its own JSON quotes.
    EXPECT_FALSE(DbQuery::FromParams({{"limitToFirst", "2"}}));
    EXPECT_FALSE(DbQuery::FromParams({{"shallow", "true"}, {"orderBy", "\"$key\""}}));
    EXPECT_FALSE(DbQuery::FromParams({{"orderBy", "\"$key\""}, {"limitToFirst", "0"}}));
    EXPECT_FALSE(DbQuery::FromParams({{"orderBy", "\"$value\""}}));
}

TEST(PushId, KeysSortByTimeAndStayOrderedWithinAMillisecondOrAClockStepBack) {
    std::int64_t now = 1'700'000'000'000;
    // The clock lambda captures `now` by reference, so changing the variable moves the generator's
    // time.
    PushIdGenerator ids([&] { return now; }, 42);
    std::vector<std::string> made;
    for (int i = 0; i < 100; ++i)
        made.push_back(ids.Next());  // same millisecond
    now += 5;
    made.push_back(ids.Next());
    // This is 995 ms before the first id's time, so the clock reading alone would sort the last id
    // ahead of the others.
    now -= 1000;  // the clock steps back
    made.push_back(ids.Next());
    // The strict comparison of neighbours also rules out duplicates.
    for (std::size_t i = 1; i < made.size(); ++i)
        EXPECT_LT(made[i - 1], made[i]) << i;
    for (const std::string& id : made) {
        EXPECT_EQ(id.size(), 20u);
        EXPECT_TRUE(IsValidDbKey(id));
    }
}

}  // namespace

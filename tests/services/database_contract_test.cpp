// The embedded database and the REST client (against the loopback server) must behave alike.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using nlohmann::json;

std::string BackendName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Rest" : "Local";
}

class DatabaseContract : public ::testing::TestWithParam<bool> {
protected:
    DatabaseRig rig{GetParam()};
};

TEST_P(DatabaseContract, AMissingPathReadsAsNull) {
    const auto read = rig.Get("PROD/Multiplayer/Tournaments/l_4/ChildCount");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Ok());
    EXPECT_FALSE(read->Exists());
    EXPECT_TRUE(read->value.IsNull());
}

TEST_P(DatabaseContract, PutReplacesTheWholeSubtreeAndReadsBackExactly) {
    ASSERT_TRUE(rig.Set("l_1", json{{"ChildCount", 3}, {"R_0", {{"D_0", {{"T", 31.5}, {"B", 2}}}}}})->Ok());
    ASSERT_TRUE(rig.Set("l_1/R_0", json{{"D_1", {{"T", 29.25}, {"N", "\xc3\xa4ni"}, {"ok", true}}}})->Ok());
    EXPECT_EQ(
        rig.Value("l_1"),
        (json{{"ChildCount", 3}, {"R_0", {{"D_1", {{"T", 29.25}, {"N", "\xc3\xa4ni"}, {"ok", true}}}}}}));
    EXPECT_EQ(rig.Value("l_1/ChildCount"), 3);
    EXPECT_TRUE(rig.Value("l_1/ChildCount").is_number_integer());
    EXPECT_EQ(rig.Value("l_1/R_0/D_1/T"), 29.25);
}

TEST_P(DatabaseContract, NullAndEmptyObjectsDeleteAndEmptiedParentsVanish) {
    ASSERT_TRUE(rig.Set("a/b/c", 1)->Ok());
    ASSERT_TRUE(rig.Set("a/d", "keep")->Ok());
    ASSERT_TRUE(rig.Set("a/b/c", nullptr)->Ok());
    EXPECT_EQ(rig.Value("a"), (json{{"d", "keep"}}));
    ASSERT_TRUE(rig.Set("a/d", json::object())->Ok());
    EXPECT_TRUE(rig.Value("a").is_null());
    ASSERT_TRUE(rig.Set("x", json{{"y", 1}})->Ok());
    ASSERT_TRUE(rig.Remove("x")->Ok());
    EXPECT_TRUE(rig.Value("").is_null());
}

TEST_P(DatabaseContract, WritingBelowAPrimitiveTurnsItIntoAnObject) {
    ASSERT_TRUE(rig.Set("p", 5)->Ok());
    ASSERT_TRUE(rig.Set("p/q", nullptr)->Ok());
    ASSERT_TRUE(rig.Update("p", json{{"r", json::object()}})->Ok());
    EXPECT_EQ(rig.Value("p"), 5) << "deleting below a primitive leaves it alone";
    ASSERT_TRUE(rig.Set("p/q", 6)->Ok());
    EXPECT_EQ(rig.Value("p"), (json{{"q", 6}}));
    ASSERT_TRUE(rig.Set("", "root")->Ok());
    EXPECT_EQ(rig.Value(""), "root");
    EXPECT_TRUE(rig.Value("p").is_null());
}

TEST_P(DatabaseContract, ArraysReadBackAsArraysWhileMostIndicesArePresent) {
    ASSERT_TRUE(
        rig.Set("drive", json{{"K", {1, 2, 3}}, {"D", {0.5, nullptr, 1.5}}, {"P", json::array()}})->Ok());
    EXPECT_EQ(rig.Value("drive"), (json{{"K", {1, 2, 3}}, {"D", {0.5, nullptr, 1.5}}}));
    ASSERT_TRUE(rig.Set("sparse", json{{"0", "a"}, {"9", "b"}})->Ok());
    EXPECT_EQ(rig.Value("sparse"), (json{{"0", "a"}, {"9", "b"}}));
    ASSERT_TRUE(rig.Set("drive/K/1", nullptr)->Ok());
    EXPECT_EQ(rig.Value("drive/K"), (json{1, nullptr, 3}));
}

TEST_P(DatabaseContract, PatchReplacesEachNamedPathInOneStep) {
    ASSERT_TRUE(
        rig.Set("l_2", json{{"ChildCount", 1}, {"R_0", {{"D_0", {{"T", 1}}}, {"D_1", {{"T", 2}}}}}})->Ok());
    ASSERT_TRUE(
        rig.Update("l_2", json{{"ChildCount", 2}, {"R_0/D_1", {{"B", 7}}}, {"R_0/D_0", nullptr}})->Ok());
    EXPECT_EQ(rig.Value("l_2"), (json{{"ChildCount", 2}, {"R_0", {{"D_1", {{"B", 7}}}}}}));

    const auto overlap = rig.Update("l_2", json{{"R_0", 1}, {"R_0/D_1", 2}});
    ASSERT_TRUE(overlap);
    EXPECT_EQ(overlap->status, ServiceStatus::InvalidArgument);
    EXPECT_EQ(rig.Value("l_2/ChildCount"), 2) << "a refused update changes nothing";
}

TEST_P(DatabaseContract, PushAddsChildrenUnderKeysThatSortByTime) {
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        const auto pushed = rig.Push("log", json{{"n", i}});
        ASSERT_TRUE(pushed && pushed->Ok());
        keys.push_back(pushed->pushKey);
    }
    EXPECT_LT(keys[0], keys[1]);
    EXPECT_LT(keys[1], keys[2]);
    EXPECT_EQ(rig.Value("log/" + keys[2]), (json{{"n", 2}}));
}

TEST_P(DatabaseContract, ShallowReadsGiveChildKeysOnly) {
    ASSERT_TRUE(rig.Set("s", json{{"obj", {{"deep", 1}}}, {"num", 4}, {"txt", "t"}})->Ok());
    DbQuery shallow;
    shallow.shallow = true;
    EXPECT_EQ(rig.Value("s", shallow), (json{{"obj", true}, {"num", 4}, {"txt", "t"}}));
    EXPECT_EQ(rig.Value("s/num", shallow), 4);
    EXPECT_TRUE(rig.Value("missing", shallow).is_null());
}

TEST_P(DatabaseContract, KeyOrderedLimitsPickTheFirstOrLastChildren) {
    ASSERT_TRUE(rig.Set("o", json{{"p_10", 10}, {"p_2", 2}, {"7", 7}, {"p_1", 1}})->Ok());
    DbQuery first;
    first.orderByKey = true;
    first.limitToFirst = 2;
    EXPECT_EQ(rig.Value("o", first), (json{{"7", 7}, {"p_1", 1}}));
    DbQuery last = first;
    last.limitToFirst.reset();
    last.limitToLast = 2;
    EXPECT_EQ(rig.Value("o", last), (json{{"p_10", 10}, {"p_2", 2}}));
}

TEST_P(DatabaseContract, BadPathsValuesAndQueriesAreRefusedWithoutTouchingTheTree) {
    ASSERT_TRUE(rig.Set("safe", 1)->Ok());
    const std::size_t requestsBefore = rig.server ? rig.server->Requests().size() : 0;
    EXPECT_EQ(rig.Set("safe/..", 2)->status, ServiceStatus::InvalidArgument);
    const auto escaped = AwaitResult<DbWriteResult>(
        rig.queue, [&](auto done) { rig.database->Set(DbPath().Child("safe").Child("x.json"), 2, done); });
    EXPECT_EQ(escaped->status, ServiceStatus::InvalidArgument);
    EXPECT_EQ(rig.Set("safe", json{{"a/b", 1}})->status, ServiceStatus::InvalidArgument);
    DbQuery bad;
    bad.limitToFirst = 1;
    EXPECT_EQ(rig.Get("safe", bad)->status, ServiceStatus::InvalidArgument);
    if (rig.server) {
        EXPECT_EQ(rig.server->Requests().size(), requestsBefore) << "refused before any traffic";
    }
    EXPECT_EQ(rig.Value(""), (json{{"safe", 1}}));
}

TEST_P(DatabaseContract, KeysWithSpacesPercentSignsAndQueryCharactersStayOneKey) {
    ASSERT_TRUE(rig.Set("odd/a b%20c?d=e&f", "v")->Ok());
    EXPECT_EQ(rig.Value("odd"), (json{{"a b%20c?d=e&f", "v"}}));
}

TEST_P(DatabaseContract, ACancelledCallEndsInOneCancelledCallback) {
    int calls = 0;
    ServiceStatus status = ServiceStatus::Ok;
    const CancelToken cancel = rig.database->Get(Path("a"), [&](const DbReadResult& r) {
        ++calls;
        status = r.status;
    });
    cancel.Cancel();
    ASSERT_TRUE(DrainUntil(rig.queue, [&] { return calls > 0; }));
    rig.queue.Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, ServiceStatus::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseContract, ::testing::Values(false, true), BackendName);

}  // namespace

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/core/bounded_json.h"
#include "services/core/main_thread_queue.h"
#include "services/core/text_safety.h"
#include "services/http/service_url.h"
#include "services/service_settings.h"

namespace {

using namespace services;

TEST(MainThreadQueue, RunsTasksInOrderAndLeavesTasksPostedDuringADrainForTheNext) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, ATaskThatThrowsIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    engine::LogCapture log;
    bool ran = false;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ran = true; });
    queue.Drain();
    EXPECT_TRUE(ran);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("boom"), std::string::npos);
}

TEST(TextSafety, PlainNamesAreDigitsLettersUnderscoreAndDash) {
    for (const char* good : {"1_2_3", "PROD", "a-b", "x"})
        EXPECT_TRUE(IsPlainName(good)) << good;
    for (const char* bad : {"", "1.2.3", "..", "a/b", "a b", "a\nb", "\xc3\xa4", "a%2e"}) {
        EXPECT_FALSE(IsPlainName(bad)) << bad;
    }
    EXPECT_FALSE(IsPlainName(std::string(65, 'a')));
}

TEST(TextSafety, PercentEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncode("a b&c=d?e/f%g"), "a%20b%26c%3Dd%3Fe%2Ff%25g");
    EXPECT_EQ(PercentEncode("\"$key\""), "%22%24key%22");
    EXPECT_EQ(PercentEncode("\xc3\xa4-_.~"), "%C3%A4-_.~");
}

TEST(TextSafety, LogTextLosesControlCharactersAndIsCutOnACharacterBoundary) {
    EXPECT_EQ(SanitizeForLog("line\r\nfake: entry"), "line??fake: entry");
    EXPECT_EQ(SanitizeForLog("\xc3\xa4\xc3\xa4", 3), "\xc3\xa4...");
}

TEST(TextSafety, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("plain \xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80"));
    for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}

TEST(BoundedJson, RefusesTooLargeTooDeepAndMalformedTextWithoutThrowing) {
    nlohmann::json out = 7;
    std::string error;
    EXPECT_TRUE(ParseJsonBounded(R"({"a":[1,{"b":"[[[["}]})", out, {1024, 3}));
    EXPECT_EQ(out["a"][1]["b"], "[[[[");

    out = 7;
    EXPECT_FALSE(ParseJsonBounded(std::string(100, '[') + std::string(100, ']'), out, {1024, 64}, &error));
    EXPECT_EQ(error, "JSON nested too deeply");
    EXPECT_FALSE(ParseJsonBounded(R"("0123456789")", out, {8, 4}, &error));
    EXPECT_EQ(error, "JSON text too large");
    EXPECT_FALSE(ParseJsonBounded(R"({"a": )", out, {}, &error));
    EXPECT_EQ(error, "malformed JSON");
    EXPECT_FALSE(ParseJsonBounded("\"\xff\"", out, {}, &error));
    EXPECT_EQ(out, 7);
}

TEST(BoundedJson, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    EXPECT_EQ(DumpJson(nlohmann::json("a\xff")), "\"a\xef\xbf\xbd\"");
}

TEST(ServiceUrl, AcceptsHttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example-db.example.com", true},
        {"https://example.com:8443/base/", true},
        {"http://127.0.0.1:9000/?ns=demo", true},
        {"http://localhost:1234", true},
        {"http://example.com", false},
        {"ftp://example.com", false},
        {"https://user:pass@example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/#frag", false},
        {"https://exa\nmple.com", false},
        {"https://:80", false},
        {"https://example.com:99999", false},
        {"example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceUrl::Parse(c.text).has_value(), c.accepted) << c.text;
}

TEST(ServiceUrl, JoinsPathBaseQueryAndEncodedParameters) {
    const auto url = ServiceUrl::Parse("http://127.0.0.1:9000/base/?ns=demo");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->With("a/b.json", {{"orderBy", "\"$key\""}, {"auth", "t&k"}}),
              "http://127.0.0.1:9000/base/a/b.json?ns=demo&orderBy=%22%24key%22&auth=t%26k");
    EXPECT_EQ(url->ForLog(), "http://127.0.0.1:9000/base");
}

TEST(ServiceSettings, ReadsAddressesAndSecretsWithoutLoggingSecrets) {
    engine::LogCapture log;
    const ServiceSettings settings = ServiceSettings::FromJson(
        R"({"databaseUrl": "https://db.example.com", "databaseAuthToken": "tok-123",
            "functionsUrl": "http://example.com/fn", "analyticsSecret": "sec-456",
            "cloudSaveUrl": "https://title.example.com", "cloudSaveTitleId": "../x", "colour": "red"})",
        "test");
    ASSERT_TRUE(settings.databaseUrl);
    EXPECT_EQ(settings.databaseUrl->ForLog(), "https://db.example.com");
    EXPECT_EQ(settings.databaseAuthToken.Reveal(), "tok-123");
    EXPECT_FALSE(settings.functionsUrl) << "plain http off this machine is refused";
    EXPECT_EQ(settings.analyticsSecret.Reveal(), "sec-456");
    EXPECT_TRUE(settings.cloudSaveUrl);
    EXPECT_TRUE(settings.cloudSaveTitleId.empty());
    EXPECT_EQ(log.Entries().size(), 3u);  // the refused address, the bad title id, the unknown key
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find("tok-123"), std::string::npos);
        EXPECT_EQ(entry.text.find("sec-456"), std::string::npos);
    }
}

TEST(ServiceSettings, AFileThatIsNotASettingsObjectGivesTheDefaults) {
    engine::LogCapture log;
    for (const char* text : {"[1, 2]", "{\"databaseUrl\": ", "{\"a\": {\"b\": {\"c\": {\"d\": {}}}}}"}) {
        const ServiceSettings settings = ServiceSettings::FromJson(text, "test");
        EXPECT_FALSE(settings.databaseUrl) << text;
    }
}

}  // namespace

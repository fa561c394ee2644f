#include "core/ghost/track_data.h"
#include "core/helpers/base64.h"
#include "core/helpers/compression_utility.h"
#include "core/helpers/json_helpers.h"
#include "core/helpers/string_compression.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CompressedText, EmptyTextIsEmptyBothWays) {
    EXPECT_EQ(StringCompression::Compress(""), "");
    EXPECT_EQ(StringCompression::Decompress(""), std::optional<std::string>(""));
}

TEST(CompressedText, RoundTripsAnyText) {
    for (const std::string& text : {std::string("x"), std::string("{\"N\":\"Jörg 日本\",\"M\":true}"),
                                    std::string(100000, 'a'), std::string("\0\1\2", 3)}) {
        const std::string compressed = StringCompression::Compress(text);
        EXPECT_TRUE(Base64Decode(compressed)) << "not Base64: " << compressed;
        EXPECT_EQ(StringCompression::Decompress(compressed), text);
    }
}

TEST(CompressedText, IsGzipInsideStandardBase64) {
    const auto bytes = Base64Decode(StringCompression::Compress("hello"));
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 18u);
    EXPECT_EQ((*bytes)[0], 0x1f);
    EXPECT_EQ((*bytes)[1], 0x8b);
    EXPECT_EQ(Base64Encode(std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
}

TEST(CompressedText, CompressingARecordIsCompressingItsJson) {
    PlayerProfileCompressed p{"Ann", "fi", true, std::vector<int>{1, 2}};
    EXPECT_EQ(JsonHelpers::Serialize(p), R"({"N":"Ann","F":"fi","M":true,"I":[1,2]})");
    EXPECT_EQ(StringCompression::Compress(p), StringCompression::Compress(JsonHelpers::Serialize(p)));
    const auto back = StringCompression::Decompress<PlayerProfileCompressed>(StringCompression::Compress(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->N, p.N);
    EXPECT_EQ(back->I, p.I);
}

TEST(CompressedText, ConcatenatedMembersInflateTogether) {
    auto a = CompressionUtility::Compress(std::vector<std::uint8_t>{'a', 'b'});
    const auto b = CompressionUtility::Compress(std::vector<std::uint8_t>{'c'});
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(StringCompression::Decompress(Base64Encode(a)), "abc");
}

TEST(CompressedText, RefusesBadAndOversizedInput) {
    const std::string big =
        StringCompression::Compress(std::string(CompressionUtility::kMaxInflatedBytes + 1, 'z'));
    ASSERT_LT(big.size(), StringCompression::kMaxCompressedTextLength);  // a small text that inflates too far
    const std::string good = StringCompression::Compress("hello");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not Base64", "@@@@"},
        {"bad padding", "Zg=a"},
        {"not gzip", Base64Encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6})},
        {"truncated gzip", good.substr(0, good.size() - 8)},
        {"inflates past the cap", big},
        {"compressed text over 1 MiB", std::string(StringCompression::kMaxCompressedTextLength + 4, 'A')},
        {"not UTF-8", StringCompression::Compress("\xff\xfe")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(StringCompression::Decompress(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(JsonHelpers, BadJsonLogsAndGivesNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(JsonHelpers::DeserializeObject<PlayerProfileCompressed>("not json"));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "not json"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error getting json: "), 1u);
    EXPECT_EQ(JsonHelpers::GetPath("Levels"), "Assets/Resources/Json/Levels.json");
}

TEST(JsonHelpers, MembersMatchIgnoringCaseAndUnknownOnesAreSkipped) {
    const auto p =
        JsonHelpers::DeserializeObject<PlayerProfileCompressed>(R"({"n":"Bo","extra":[1],"M":true})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->N, std::optional<std::string>("Bo"));
    EXPECT_FALSE(p->F);
    EXPECT_TRUE(p->M);
}

}  // namespace

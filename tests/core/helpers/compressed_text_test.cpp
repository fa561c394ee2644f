/*
 * Checks the path a record takes to become compact text and back: JSON, then gzip bytes, then
 * Base64, with Decompress undoing the layers in reverse. Round trips and byte-level checks fix the
 * format, and tables of damaged or oversized input fix the refusals, which come back as an empty
 * optional with an error text or a log line. The JSON tests cover the reader's limits on depth and
 * length. TrackDataCompressed ties the two halves together, since its profile must pass through
 * inflation and then the JSON limits.
 */
#include "core/ghost/track_data.h"
#include "core/helpers/base64.h"
#include "core/helpers/compression_utility.h"
#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/helpers/string_compression.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empty text bypasses both layers, because gzip of nothing would still have a header and a
// trailer. Decompress gives an optional that holds an empty string, so empty input counts as a
// success and not as a refusal.
TEST(CompressedText, EmptyTextIsEmptyBothWays) {
    EXPECT_EQ(StringCompression::Compress(""), "");
    EXPECT_EQ(StringCompression::Decompress(""), std::optional<std::string>(""));
}

TEST(CompressedText, RoundTripsAnyText) {
    // The length 3 is passed explicitly because a string built from the bare literal would stop at
    // its leading null byte and come out empty.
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
    // A gzip member has a 10-byte header and an 8-byte trailer, so 18 bytes is the least it can
    // take. This must be an ASSERT, as the next lines index into the bytes.
    ASSERT_GE(bytes->size(), 18u);
    EXPECT_EQ((*bytes)[0], 0x1f);
    EXPECT_EQ((*bytes)[1], 0x8b);
    // Four bytes leave a last group of one, which needs two padding signs: "foo" becomes Zm9v and
    // "b" becomes Yg==.
    EXPECT_EQ(Base64Encode(std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
}

TEST(CompressedText, CompressingARecordIsCompressingItsJson) {
    PlayerProfileCompressed p{"Ann", "fi", true, std::vector<int>{1, 2}};
    EXPECT_EQ(JsonHelpers::Serialize(p), R"({"N":"Ann","F":"fi","M":true,"I":[1,2]})");
    // Comparing the two texts works only while compression is deterministic, so nothing that
    // changes between calls, such as a time in the gzip header, may enter the output.
    EXPECT_EQ(StringCompression::Compress(p), StringCompression::Compress(JsonHelpers::Serialize(p)));
    const auto back = StringCompression::Decompress<PlayerProfileCompressed>(StringCompression::Compress(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->N, p.N);
    EXPECT_EQ(back->I, p.I);
}

TEST(CompressedText, ConcatenatedMembersInflateTogether) {
    auto a = CompressionUtility::Compress(std::vector<std::uint8_t>{'a', 'b'});
    const auto b = CompressionUtility::Compress(std::vector<std::uint8_t>{'c'});
    // Gzip allows members to follow one another. A reader that stopped at the first trailer would
    // return "ab" and silently drop the rest.
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(StringCompression::Decompress(Base64Encode(a)), "abc");
}

TEST(CompressedText, RefusesBadAndOversizedInput) {
    // A run of one letter, one byte over the cap, shrinks so far that the limit on the compressed
    // length lets it through. The count kept during inflation is then what has to stop it.
    const std::string big =
        StringCompression::Compress(std::string(CompressionUtility::kMaxInflatedBytes + 1, 'z'));
    ASSERT_LT(big.size(), StringCompression::kMaxCompressedTextLength);  // a small text that inflates too far
    const std::string good = StringCompression::Compress("hello");
    struct Case {
        const char* what;
        std::string text;
    };
    // Each row reaches a different check. Cutting 8 Base64 characters leaves valid Base64 but
    // takes 4 to 6 bytes off the gzip trailer. The bytes ff fe compress and inflate without
    // trouble, so that row is refused for its content after inflation.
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
        // Declared inside the loop, so a message left by an earlier case cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(StringCompression::Decompress(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(JsonHelpers, BadJsonLogsAndGivesNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(JsonHelpers::DeserializeObject<PlayerProfileCompressed>("not json"));
    // The refused text goes out at Info level and the failure at Error level, once each.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "not json"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error getting json: "), 1u);
    EXPECT_EQ(JsonHelpers::GetPath("Levels"), "Assets/Resources/Json/Levels.json");
}

// Texts from other players (a ghost drive's profile and columns, a cloud copy) are refused before parsing
// when they nest too deep or are too long, and the log shows only the start of a refused text.
TEST(JsonHelpers, DeepOrHugeOutsideTextsAreRefusedUnparsed) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The object inside kMaxDepth - 1 arrays brings the nesting to exactly kMaxDepth, the deepest
    // text that is still accepted.
    const std::string nested64 = std::string(json_read::kMaxDepth - 1, '[') + "{\"N\":\"a\"}" +
                                 std::string(json_read::kMaxDepth - 1, ']');
    std::string huge = "{\"N\":\"";
    huge += std::string(json_read::kMaxTextBytes, 'x');
    huge += "\"}";
    struct Case {
        const char* what;
        const std::string* text;
        const char* reason;
    };
    for (const Case& c : {Case{"deep", &deep, "nested deeper than"}, Case{"huge", &huge, "longer than"}}) {
        engine::LogCapture log;
        EXPECT_FALSE(JsonHelpers::DeserializeObject<PlayerProfileCompressed>(*c.text)) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what;
        for (const std::string& line : log.Lines())
            EXPECT_LT(line.size(), 600u) << c.what << ": the log holds a cut of the text";
    }
    std::string error;
    int number = 0;
    // Reading into an int has to fail either way, so the error text is what tells a wrong type
    // from a refusal for depth.
    EXPECT_FALSE(ReadJson(nested64, number, error)) << "nesting at the limit parses (and is no number)";
    EXPECT_EQ(error.find("nested"), std::string::npos) << error;
    // A drive whose profile inflates to deep nesting is refused like any damaged drive.
    TrackDataCompressed drive;
    drive.T = 1000;
    // These columns are flat, so the depth message expected below can come only from the profile
    // in P.
    drive.D = StringCompression::Compress(R"({"T":"","Y":"","Z":"","A":"","I":"a"})");
    drive.P = StringCompression::Compress(deep);
    engine::LogCapture log;
    EXPECT_FALSE(drive.GetDecompressed());
    EXPECT_TRUE(log.Contains("nested deeper than"));
}

TEST(JsonHelpers, MembersMatchIgnoringCaseAndUnknownOnesAreSkipped) {
    // The lower-case "n" fills N, the array under "extra" is stepped over whole, and the absent F
    // stays empty without making the read fail.
    const auto p =
        JsonHelpers::DeserializeObject<PlayerProfileCompressed>(R"({"n":"Bo","extra":[1],"M":true})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->N, std::optional<std::string>("Bo"));
    EXPECT_FALSE(p->F);
    EXPECT_TRUE(p->M);
}

}  // namespace

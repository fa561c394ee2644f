#include "core/store/store_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::initializer_list<int> values) {
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
}
void PutInt(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void PutString(Bytes& b, std::string_view s) {
    b.push_back(static_cast<std::uint8_t>(s.size()));  // short strings: one length byte
    b.insert(b.end(), s.begin(), s.end());
}

// The records written for {"Coins": "120", "LevelStars": "[3,1]"}, spelled out record by record.
Bytes KnownStoreBytes(std::string_view library) {
    Bytes b;
    Put(b, {0});
    PutInt(b, 1);
    PutInt(b, -1);
    PutInt(b, 1);
    PutInt(b, 0);
    Put(b, {12});
    PutInt(b, 2);
    PutString(b, library);
    Put(b, {5});
    PutInt(b, 1);
    PutString(b, "LocalDataManager+SerializableData");
    PutInt(b, 2);
    PutString(b, "Keys");
    PutString(b, "Values");
    Put(b, {6, 6});
    PutInt(b, 2);
    Put(b, {9});
    PutInt(b, 3);
    Put(b, {9});
    PutInt(b, 4);
    Put(b, {17});
    PutInt(b, 3);
    PutInt(b, 2);
    Put(b, {6});
    PutInt(b, 5);
    PutString(b, "Coins");
    Put(b, {6});
    PutInt(b, 6);
    PutString(b, "LevelStars");
    Put(b, {17});
    PutInt(b, 4);
    PutInt(b, 2);
    Put(b, {6});
    PutInt(b, 7);
    PutString(b, "120");
    Put(b, {6});
    PutInt(b, 8);
    PutString(b, "[3,1]");
    Put(b, {11});
    return b;
}

StoreDictionary KnownStore() {
    StoreDictionary d;
    d.Set("Coins", "120");
    d.Set("LevelStars", "[3,1]");
    return d;
}

TEST(StoreFileFormat, WritesTheKnownRecordsByteForByte) {
    EXPECT_EQ(store_file::Encode(KnownStore()), KnownStoreBytes(store_file::kLibraryName));
}

TEST(StoreFileFormat, ReadsAnyLibraryNameAndIgnoresAStaleTail) {
    Bytes bytes = KnownStoreBytes("SomeOtherLibrary, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    // What an in-place rewrite by an older writer left behind a shorter content.
    Put(bytes, {6, 9, 0, 0, 0, 3, 'a', 'b', 'c', 11, 0xff});
    std::string error;
    const auto d = store_file::Decode(bytes, error);
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->Count(), 2u);
    EXPECT_EQ(d->Entries()[0], (StoreDictionary::Entry{"Coins", "120"}));
    EXPECT_EQ(d->Entries()[1], (StoreDictionary::Entry{"LevelStars", "[3,1]"}));
}

TEST(StoreFileFormat, RoundTripsLongAndNonAsciiTextAndNullsInOrder) {
    StoreDictionary d;
    d.Set("PlayerName", std::string(300, 'x'));  // two-byte length prefix
    d.Set("Ääkköset", "\"日本\"");
    d.Set("Empty", "");
    d.Set("Null1", std::nullopt);
    d.Set("After", "1");
    for (int i = 0; i < 300; ++i)
        d.Set("Run" + std::to_string(i), std::nullopt);  // a long run of nulls
    d.Set("Last", "2");
    std::string error;
    const auto back = store_file::Decode(store_file::Encode(d), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Entries(), d.Entries());
}

// Hand-built files with the other records a reader must accept.
TEST(StoreFileFormat, AcceptsReferencesAndNullRecordsInsideArrays) {
    Bytes b;
    Put(b, {0});
    for (int v : {1, -1, 1, 0})
        PutInt(b, v);
    Put(b, {5});
    PutInt(b, 1);
    PutString(b, "X+SerializableData");
    PutInt(b, 2);
    PutString(b, "Keys");
    PutString(b, "Values");
    Put(b, {6, 6});
    PutInt(b, 2);
    Put(b, {9});
    PutInt(b, 3);
    Put(b, {9});
    PutInt(b, 4);
    Put(b, {17});
    PutInt(b, 3);
    PutInt(b, 3);
    for (auto [id, key] : {std::pair{5, "a"}, std::pair{6, "b"}, std::pair{7, "c"}}) {
        Put(b, {6});
        PutInt(b, id);
        PutString(b, key);
    }
    Put(b, {17});
    PutInt(b, 4);
    PutInt(b, 3);
    Put(b, {9});  // the same text object as key "a"
    PutInt(b, 5);
    Put(b, {13, 2});  // two nulls
    Put(b, {11});
    std::string error;
    const auto d = store_file::Decode(b, error);
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->Count(), 3u);
    EXPECT_EQ(d->Entries()[0].second, std::optional<std::string>("a"));
    EXPECT_FALSE(d->Entries()[1].second);
    EXPECT_FALSE(d->Entries()[2].second);
}

// The known store with `arrays` extra arrays of 2^20 nulls each, one null-run record apiece, before its own
// two arrays: 14 bytes an array.
Bytes NullRunFile(int arrays) {
    const Bytes good = KnownStoreBytes(store_file::kLibraryName);
    const Bytes keysRecord = {17, 3, 0, 0, 0};
    const auto at = std::search(good.begin(), good.end(), keysRecord.begin(), keysRecord.end());
    Bytes b(good.begin(), at);
    for (int i = 0; i < arrays; ++i) {
        Put(b, {17});
        PutInt(b, 100 + i);
        PutInt(b, 1 << 20);
        Put(b, {14});
        PutInt(b, 1 << 20);
    }
    b.insert(b.end(), at, good.end());
    return b;
}

// A few kilobytes of null runs once asked for gigabytes: the whole file has one element budget, and only the
// arrays the store refers to are kept.
TEST(StoreFileFormat, OneElementBudgetForTheWholeFile) {
    const Bytes hostile = NullRunFile(1000);
    EXPECT_LT(hostile.size(), 15000u);
    std::string error;
    EXPECT_FALSE(store_file::Decode(hostile, error));
    EXPECT_NE(error.find("array elements in the file"), std::string::npos) << error;

    // An unused array within the budget is skipped; the store reads as it is.
    Bytes small = NullRunFile(0);
    const Bytes keysRecord = {17, 3, 0, 0, 0};
    const auto at = std::search(small.begin(), small.end(), keysRecord.begin(), keysRecord.end());
    Bytes extra;
    Put(extra, {17});
    PutInt(extra, 99);
    PutInt(extra, 1000);
    Put(extra, {14});
    PutInt(extra, 1000);
    small.insert(at, extra.begin(), extra.end());
    const auto d = store_file::Decode(small, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->Entries(), KnownStore().Entries());

    // A store of real size stays well inside it.
    StoreDictionary big;
    for (int i = 0; i < 5000; ++i)
        big.Set("Key" + std::to_string(i), i % 3 ? std::optional<std::string>("1") : std::nullopt);
    const auto back = store_file::Decode(store_file::Encode(big), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Count(), 5000u);
}

TEST(StoreFileFormat, RefusesDamagedFiles) {
    const Bytes good = KnownStoreBytes(store_file::kLibraryName);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut before the end record", Bytes(good.begin(), good.end() - 1)});
    cases.push_back({"cut inside a string", Bytes(good.begin(), good.begin() + 40)});
    Bytes wrongHeader = good;
    wrongHeader[0] = 7;
    cases.push_back({"not a header", wrongHeader});
    // Offsets of the two array records' length fields (record byte, id, then the length).
    const auto lengthAt = [&](std::uint8_t id) {
        const Bytes pattern = {17, id, 0, 0, 0};
        return std::search(good.begin(), good.end(), pattern.begin(), pattern.end()) - good.begin() + 5;
    };
    Bytes hugeKeys = good;
    hugeKeys[lengthAt(3) + 3] = 0x70;  // keys array of about 1.8 billion entries
    cases.push_back({"huge array", hugeKeys});
    Bytes fewerValues = good;
    fewerValues[lengthAt(4)] = 1;  // one value for two keys: the second value record is then unexpected
    cases.push_back({"fewer values than keys", fewerValues});
    Bytes duplicate = good;
    const Bytes levelStars = {'L', 'e', 'v', 'e', 'l', 'S', 't', 'a', 'r', 's'};
    auto at = std::search(duplicate.begin(), duplicate.end(), levelStars.begin(), levelStars.end());
    // Rename the second key to "Coins".
    duplicate.erase(at + 5, at + 10);
    at[-1] = 5;
    std::copy_n("Coins", 5, at);
    cases.push_back({"duplicate key", duplicate});
    cases.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o'}});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(store_file::Decode(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace

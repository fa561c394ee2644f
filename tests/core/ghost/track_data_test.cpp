/*
 * Checks the ghost drive codec in both directions: a TrackData becomes five text columns (time,
 * height, distance, angle, inputs), which are compressed together, and comes back within rounding.
 * The four number columns hold scaled integers, the first absolute and the rest as differences,
 * joined by underscores; the input column holds one letter per sample. Worked examples fix the
 * exact text, a long drive bounds the error, and hand-made columns show which damaged drives are
 * refused and which are repaired.
 */
#include "core/ghost/track_data.h"
#include "core/helpers/string_compression.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TrackDataPoint Point(float time, float y, float z, float angle, bool gas, bool jump = false) {
    TrackDataPoint p;
    p.Time = time;
    p.Y = y;
    p.Z = z;
    p.AngleX = angle;
    p.Gas = gas;
    p.Jump = jump;
    return p;
}

// DeathData stays unset, and the second sample differs slightly from the first in every column, so
// each difference is small but not zero.
TrackData ExampleDrive() {
    TrackData d;
    d.Profile = {"Ann", "fi", false, std::vector<int>{1, 0, 2, 0, 0, 1}};
    d.Time = 61.2345f;
    d.Bike = Bike::Trial;
    d.Data = std::vector<TrackDataPoint>{Point(0, 1.234f, 0.00012f, -3.25f, true),
                                         Point(0.04f, 1.24f, 0.00031f, -3.0f, true, true)};
    return d;
}

// Undoes only the outer compression, so the tests see the column text itself before any number is
// decoded.
TrackDataPointsCompressed Columns(const TrackDataCompressed& c) {
    return *StringCompression::Decompress<TrackDataPointsCompressed>(c.D);
}

TEST(TrackDataCodec, WorkedExampleEncodes) {
    const auto c = ExampleDrive().GetCompressed();
    ASSERT_TRUE(c);
    const TrackDataPointsCompressed cols = Columns(*c);
    // Times are scaled by 1000. The first is 0, which is written as an empty cell, and the second
    // adds 40.
    EXPECT_EQ(cols.T, "_40");
    // Scaled by 100, 1.234 becomes 123 and 1.24 becomes 124, a step of 1.
    EXPECT_EQ(cols.Y, "123_1");
    // Scaled by 10000, the values round to 1 and 3, a step of 2.
    EXPECT_EQ(cols.Z, "1_2");
    // Scaled by 10, -3.25 gives -32.5, which rounds to -32; the next is -30, a step of 2.
    EXPECT_EQ(cols.A, "-32_2");
    // Letters count from a = 0. Gas is worth 16, giving q, and jump adds 1, giving r.
    EXPECT_EQ(cols.I, "q_r");
    EXPECT_EQ(c->T, 61234);
    EXPECT_EQ(c->B, 2);
    EXPECT_EQ(c->K, "");
    EXPECT_EQ(StringCompression::Decompress(c->P), R"({"N":"Ann","F":"fi","M":false,"I":[1,0,2,0,0,1]})");
}

TEST(TrackDataCodec, WorkedExampleDecodes) {
    const auto d = ExampleDrive().GetCompressed()->GetDecompressed();
    ASSERT_TRUE(d);
    // Asserted because the two samples are indexed right below.
    ASSERT_EQ(d->Data->size(), 2u);
    const TrackDataPoint& a = (*d->Data)[0];
    const TrackDataPoint& b = (*d->Data)[1];
    EXPECT_FLOAT_EQ(a.Time, 0.0f);
    // The digits beyond the column's resolution are gone: 1.234 comes back as 1.23.
    EXPECT_FLOAT_EQ(a.Y, 1.23f);
    EXPECT_FLOAT_EQ(a.Z, 0.0001f);
    EXPECT_FLOAT_EQ(a.AngleX, -3.2f);
    EXPECT_FLOAT_EQ(b.Time, 0.04f);
    EXPECT_FLOAT_EQ(b.Y, 1.24f);
    EXPECT_FLOAT_EQ(b.Z, 0.0003f);
    EXPECT_FLOAT_EQ(b.AngleX, -3.0f);
    EXPECT_TRUE(a.Gas && !a.Jump && !a.Brake && !a.FlipF && !a.FlipB);
    EXPECT_TRUE(b.Gas && b.Jump && !b.Brake);
    EXPECT_EQ(d->Bike, Bike::Trial);
    EXPECT_EQ(d->Profile, ExampleDrive().Profile);
    EXPECT_FLOAT_EQ(d->Time, 61.234f);
    EXPECT_FALSE(d->DeathData);
}

TEST(TrackDataCodec, SmallSteps) {
    using namespace track_codec;
    // Half-way products round to the even neighbour.
    EXPECT_EQ(CompressFloat(-3.25f, 10), -32);
    // 2.5 goes down to 2, while 3.5 in the next line goes up to 4.
    EXPECT_EQ(CompressFloat(0.025f, 100), 2);
    EXPECT_EQ(CompressFloat(0.035f, 100), 4);
    // Out-of-range and non-finite values clamp instead of overflowing.
    EXPECT_EQ(CompressFloat(1e30f, 1000), std::numeric_limits<int>::max());
    EXPECT_EQ(CompressFloat(-1e30f, 1000), std::numeric_limits<int>::min());
    EXPECT_EQ(CompressFloat(std::nanf(""), 1000), 0);
    EXPECT_EQ(Stringify(0), "");
    EXPECT_EQ(Stringify(-7), "-7");
    // Death times are scaled by 10000 and written as absolute values, not as differences.
    EXPECT_EQ(StringifyFloatArray(std::vector<float>{12.3456f, 14.0f}), "123456_140000");
    EXPECT_EQ(StringifyFloatArray(std::vector<float>{0.0f}), "");
    EXPECT_EQ(IntToString(0), "a");
    // Lower case covers 0 to 25 and upper case starts at 26, so F is 31, all five inputs held. 52
    // is past the last letter and falls back to digits with a bar.
    EXPECT_EQ(IntToString(31), "F");
    EXPECT_EQ(IntToString(52), "52|");
    EXPECT_EQ(StringInt("r"), 17);
    EXPECT_EQ(StringInt("?"), -1);
}

TEST(TrackDataCodec, RepeatedAndSinglePointsGiveEmptyCells) {
    TrackData d = ExampleDrive();
    // The second point equals the first, so its differences are zero and their cells empty. The
    // input column is not a difference and repeats its letter.
    d.Data = std::vector<TrackDataPoint>{Point(1, 2, 0.5f, 10, false), Point(1, 2, 0.5f, 10, false)};
    const TrackDataPointsCompressed repeated = Columns(*d.GetCompressed());
    EXPECT_EQ(repeated.T, "1000_");
    EXPECT_EQ(repeated.A, "100_");
    EXPECT_EQ(repeated.I, "a_a");
    // One sample gives one cell and no separator.
    d.Data->resize(1);
    const TrackDataPointsCompressed single = Columns(*d.GetCompressed());
    EXPECT_EQ(single.T, "1000");
    EXPECT_EQ(single.I, "a");
    // A drive without samples has no compressed form, whether the list is empty or absent.
    d.Data->clear();
    EXPECT_FALSE(d.GetCompressed());
    d.Data.reset();
    EXPECT_FALSE(d.GetCompressed());
}

// Half a unit of each column's resolution, plus the float rounding of a running sum of that size.
float Quantum(float value, float accuracy) {
    // At 120 seconds with accuracy 1000 this allows 0.0005 for rounding and about 0.00006 for
    // float error.
    return 0.5f / accuracy + 4.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(value));
}

TEST(TrackDataCodec, LongDriveRoundTripsToOneQuantum) {
    TrackData d = ExampleDrive();
    d.DeathData = std::vector<float>{12.3456f, 14.0f};
    d.Data.emplace();
    // 3000 samples reach 119.96 seconds. The input periods 3, 50, 7, 11 and 13 share no factor, so
    // the inputs overlap in varied combinations.
    for (int i = 0; i < 3000; ++i) {
        const float t = static_cast<float>(i) * 0.04f;
        TrackDataPoint p =
            Point(t, 2 + std::sin(t), t / 120.0f, 90 * std::sin(t * 0.7f), i % 3 == 0, i % 50 == 0);
        p.Brake = i % 7 == 0;
        p.FlipF = i % 11 == 0;
        p.FlipB = i % 13 == 0;
        d.Data->push_back(p);
    }
    const auto back = d.GetCompressed()->GetDecompressed();
    ASSERT_TRUE(back);
    // Equal sizes are required before the loop indexes both lists with the same i.
    ASSERT_EQ(back->Data->size(), d.Data->size());
    for (std::size_t i = 0; i < d.Data->size(); ++i) {
        const TrackDataPoint& in = (*d.Data)[i];
        const TrackDataPoint& out = (*back->Data)[i];
        // Each delta is taken from the value the decoder will hold, so rounding never adds up.
        ASSERT_NEAR(out.Time, in.Time, Quantum(in.Time, 1000)) << i;
        ASSERT_NEAR(out.Y, in.Y, Quantum(in.Y, 100)) << i;
        ASSERT_NEAR(out.Z, in.Z, Quantum(in.Z, 10000)) << i;
        ASSERT_NEAR(out.AngleX, in.AngleX, Quantum(in.AngleX, 10)) << i;
        ASSERT_EQ(track_codec::GetBinary(out), track_codec::GetBinary(in)) << i;
    }
    EXPECT_EQ(back->DeathData, (std::vector<float>{12.3456f, 14.0f}));
}

// A drive whose columns, death list and profile are given as plain text.
TrackDataCompressed Crafted(
    const std::string& columnsJson, const std::string& deaths = "",
    const std::string& profileJson = R"({"N":"x","F":"fi","M":true,"I":[0,0,0,0,0,0]})", int bike = 1) {
    TrackDataCompressed c;
    c.T = 1000;
    c.D = StringCompression::Compress(columnsJson);
    c.K = StringCompression::Compress(deaths);
    c.P = StringCompression::Compress(profileJson);
    c.B = bike;
    return c;
}

std::string ColumnsJson(const std::string& t, const std::string& y, const std::string& z,
                        const std::string& a, const std::string& i) {
    // The cells are pasted in without escaping, so they must not contain quotes or backslashes.
    return R"({"T":")" + t + R"(","Y":")" + y + R"(","Z":")" + z + R"(","A":")" + a + R"(","I":")" + i +
           R"("})";
}

// Joins n cells with n - 1 underscores: an empty cell repeated 3 times is "__". At least one cell
// is produced, even for n = 0.
std::string Repeat(const std::string& cell, int n) {
    std::string s = cell;
    for (int k = 1; k < n; ++k)
        s += "_" + cell;
    return s;
}

TEST(TrackDataCodec, DamagedOrOutOfBoundsDrivesAreRefused) {
    struct Case {
        const char* what;
        TrackDataCompressed drive;
    };
    // Crafted always compresses its text, so D is overwritten afterwards to make decompression
    // itself fail.
    TrackDataCompressed notCompressed = Crafted(ColumnsJson("", "", "", "", "a"));
    notCompressed.D = "!!!!";
    // Each drive is spoilt in one way. An empty column still counts as one cell, too few beside
    // columns of two. In "5_-1" the time falls from 5 to 4, while death times are absolute, so 200
    // followed by 100 runs backwards.
    const Case cases[] = {
        {"column with fewer cells", Crafted(ColumnsJson("_1", "", "_", "_", "a_a"))},
        {"cell not an integer", Crafted(ColumnsJson("_x", "_", "_", "_", "a_a"))},
        {"cell out of int range", Crafted(ColumnsJson("_99999999999", "_", "_", "_", "a_a"))},
        {"empty input cell", Crafted(ColumnsJson("_1", "_", "_", "_", "a_"))},
        {"missing column", Crafted(R"({"T":"","Y":"","Z":"","A":""})")},
        {"samples not JSON", Crafted("[1,2")},
        {"samples not compressed text", notCompressed},
        {"times go backwards", Crafted(ColumnsJson("5_-1", "_", "_", "_", "a_a"))},
        {"death times go backwards", Crafted(ColumnsJson("", "", "", "", "a"), "200_100")},
        {"death time not an integer", Crafted(ColumnsJson("", "", "", "", "a"), "1_z")},
        {"profile not JSON", Crafted(ColumnsJson("", "", "", "", "a"), "", "oops")},
        {"profile null", Crafted(ColumnsJson("", "", "", "", "a"), "", "null")},
        {"over 20000 samples", Crafted(ColumnsJson(Repeat("1", 20001), Repeat("", 20001), Repeat("", 20001),
                                                   Repeat("", 20001), Repeat("a", 20001)))},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // A refusal returns no drive and logs exactly one error, whichever stage failed.
        EXPECT_FALSE(c.drive.GetDecompressed()) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Ghost drive could not be read"), 1u) << c.what;
    }
}

TEST(TrackDataCodec, OddButHarmlessInputIsMadeSafe) {
    // 20000 samples is the most accepted.
    EXPECT_TRUE(Crafted(ColumnsJson(Repeat("1", 20000), Repeat("", 20000), Repeat("", 20000),
                                    Repeat("", 20000), Repeat("a", 20000)))
                    .GetDecompressed());
    // An input letter outside the alphabet holds everything; an unknown bike is the default bike.
    const auto d =
        Crafted(ColumnsJson("", "", "", "", "?"), "", R"({"N":null,"F":null,"M":false,"I":null})", 99)
            .GetDecompressed();
    ASSERT_TRUE(d);
    // StringInt gives -1 for an unknown letter, and with all bits set that turns on all five
    // inputs, 31.
    EXPECT_EQ(track_codec::GetBinary((*d->Data)[0]), 31);
    EXPECT_EQ(d->Bike, Bike::Motocross);
    // Null members inside the profile stay absent, whereas a profile that is null as a whole is
    // refused.
    EXPECT_FALSE(d->Profile.Name);
    EXPECT_FALSE(d->Profile.Items);
}

TEST(TrackDataCodec, ProfilesKeepSixKnownItems) {
    ItemDataAllSO catalogue;
    for (auto* list : {&catalogue.AllHeadItems, &catalogue.AllTorsoItems, &catalogue.AllBackItems,
                       &catalogue.AllLegItems, &catalogue.AllHandItems, &catalogue.AllFeetItems}) {
        // Three items in each list make 0 to 2 the known ids.
        list->resize(3);
    }
    ItemDataManager items(catalogue);
    const PlayerProfile p =
        PlayerProfileCompressed{"a", "fi", true, std::vector<int>{2, 3, -1, 1, 0, 2, 7, 8}}.GetDecompressed();
    // Ids 3 and -1 are not in the catalogue and become 0; 7 and 8 lie past the sixth slot and are
    // dropped.
    EXPECT_EQ(p.Items, (std::vector<int>{2, 0, 0, 1, 0, 2}));
}

}  // namespace

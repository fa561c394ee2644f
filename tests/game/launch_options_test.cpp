/*
 * Feeds command lines to the launch option parser and checks which are accepted and what they set.
 * Both tests go through one helper that supplies the program name. The showcase option comes out
 * as text, which a second parser then splits into its kind, slot and id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/launch_options.h"

namespace {

std::optional<LaunchOptions> Parse(std::vector<const char*> args, std::string& error) {
    // Slot 0 holds the program name, as in main's argv. The list is a copy, so the table rows
    // passed in stay unchanged.
    args.insert(args.begin(), "trackbike");
    return ParseLaunchOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(LaunchOptions, DevelopmentSwitchesAreOffUnlessAskedFor) {
    std::string error;
    const std::optional<LaunchOptions> player = Parse({"--headless", "--level", "3"}, error);
    ASSERT_TRUE(player.has_value()) << error;
    EXPECT_FALSE(player->dev);
    const std::optional<LaunchOptions> dev = Parse({"--dev", "--headless"}, error);
    ASSERT_TRUE(dev.has_value()) << error;
    EXPECT_TRUE(dev->dev);
    EXPECT_FALSE(Parse({"--dev=1"}, error).has_value()) << "--dev takes no value";
}

TEST(LaunchOptions, ShowcaseSubjectsAndWindowSizes) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    // 160x160 passes while 8x8 and 100000x100 are refused, so a size must lie within limits as
    // well as have the right form.
    const Case cases[] = {
        {{"--showcase", "bike:3"}, true},         {{"--showcase=item:hands/5"}, true},
        {{"--showcase", "item:5"}, false},  // an item needs its slot
        {{"--showcase", "item:wheels/1"}, false}, {{"--showcase", "bike:-1"}, false},
        {{"--showcase", "bike:2x"}, false},       {{"--showcase", "car:1"}, false},
        {{"--window-size", "160x160"}, true},     {{"--window-size", "160"}, false},
        {{"--window-size", "8x8"}, false},        {{"--window-size", "100000x100"}, false},
    };
    for (const Case& c : cases) {
        // A fresh string for each row keeps an earlier row's message out of this one's failure
        // text.
        std::string error;
        EXPECT_EQ(Parse(c.args, error).has_value(), c.ok) << c.args.back() << ": " << error;
    }
    std::string error;
    const std::optional<LaunchOptions> shot =
        Parse({"--showcase", "item:head/2", "--window-size", "256x128"}, error);
    ASSERT_TRUE(shot.has_value()) << error;
    EXPECT_EQ(shot->showcase, "item:head/2");
    EXPECT_EQ(shot->windowWidth, 256);
    EXPECT_EQ(shot->windowHeight, 128);
    const std::optional<ShowcaseSubject> item = ParseShowcaseSubject(shot->showcase, error);
    ASSERT_TRUE(item.has_value()) << error;
    EXPECT_EQ(item->kind, ShowcaseSubject::Kind::Item);
    EXPECT_EQ(item->slot, "head");
    EXPECT_EQ(item->id, 2);
}

}  // namespace

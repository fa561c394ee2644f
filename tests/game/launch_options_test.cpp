#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/launch_options.h"

namespace {

std::optional<LaunchOptions> Parse(std::vector<const char*> args, std::string& error) {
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

}  // namespace

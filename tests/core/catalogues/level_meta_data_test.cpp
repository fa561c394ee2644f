/*
 * Writes level fields by name through the TypeRegistry, as loading authored data would, and then
 * calls a registered method that works out the star times from them. The order matters: the
 * three-star target has to be set before the method runs.
 */
#include "core/catalogues/level_meta_data.h"

#include "engine/scene/engine.h"
#include "engine/scene/object.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class NoReferences : public engine::ReadContext {
public:
    engine::SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

TEST(LevelMetaDataTest, AuthoredFieldsAndSecondRoundTimes) {
    engine::Engine engine;
    LevelMetaData& meta = engine::CreateObject("Level").AddComponent<LevelMetaData>();
    EXPECT_EQ(meta.UniqueLevelIndex_DONT_TOUCH, -1);
    EXPECT_EQ(meta.GemReward, 1);
    EXPECT_EQ(meta.Missions.FrontFlips, 1);
    NoReferences ctx;
    const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    ASSERT_TRUE(registry.SetField(meta, "ShouldUseCoundown", nlohmann::json(true), ctx)) << ctx.error;
    ASSERT_TRUE(registry.SetField(meta, "TargetTimeFor3Stars", nlohmann::json(40), ctx)) << ctx.error;
    ASSERT_TRUE(registry.SetField(meta, "Missions", nlohmann::json::parse(R"({"BackFlips": 3})"), ctx))
        << ctx.error;
    // A value of the wrong type is refused, and BackFlips keeps the 3 from the call before.
    EXPECT_FALSE(registry.SetField(meta, "Missions", nlohmann::json::parse(R"({"BackFlips": "x"})"), ctx));
    EXPECT_TRUE(meta.ShouldUseCoundown);
    EXPECT_EQ(meta.Missions.BackFlips, 3);
    // The JSON named only BackFlips, so the default of FrontFlips survives.
    EXPECT_EQ(meta.Missions.FrontFlips, 1);
    ASSERT_TRUE(registry.CallMethod(meta, "InitializeSecondRoundTargetTimes"));
    // From a target of 40, each star fewer allows five more seconds: 40, 45, 50.
    EXPECT_EQ(meta.Missions.ThreeStarTime, 40.0f);
    EXPECT_EQ(meta.Missions.TwoStarTime, 45.0f);
    EXPECT_EQ(meta.Missions.OneStarTime, 50.0f);
}

}  // namespace

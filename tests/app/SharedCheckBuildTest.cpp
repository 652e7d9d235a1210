// Loading checks the content on one build of each template, shared by the level, template and
// scene checks. What the checks find, and the seeds a fixed-seed game gets after them, must be
// those of each check building on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Check.h"
#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "platform/random/Random.h"
#include "support/GameBinary.h"

namespace tf {
namespace {

using nlohmann::json;

struct SeedReset {
    ~SeedReset() { RandomSeeds::ClearFixedSeed(); }
};

TEST(SharedCheckBuildTest, TheShippedContentLoadsAsWhenEveryCheckBuiltItsOwn) {
    RegisterGameComponents();
    const SeedReset reset;
    // Shared builds, as the loader makes them.
    RandomSeeds::SetFixedSeed(7);
    Assets shared;
    LoadErrors sharedErrors;
    const GameConfig* config = LoadContent(shared, testing::ContentDir(), sharedErrors, false);
    const uint64_t nextAfterShared = RandomSeeds::Next();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(sharedErrors.Empty()) << sharedErrors.Joined();
    EXPECT_FALSE(shared.KeepsCheckBuilds());

    // Each check on its own builds, in the loader's order.
    RandomSeeds::SetFixedSeed(7);
    Assets own;
    LoadErrors ownErrors;
    const std::filesystem::path content = testing::ContentDir();
    own.Load(content, ownErrors);
    GameConfig* ownConfig = own.LoadConfig<GameConfig>(content / "config" / "GameConfig.json", ownErrors);
    ASSERT_NE(ownConfig, nullptr);
    ownConfig->Validate(ownErrors);
    const int32_t largest = ValidateLevelList(*ownConfig, ownErrors);
    LoadGameConfigVariants(own, content / "config", *ownConfig, ownErrors);
    json scene;
    ASSERT_TRUE(own.ReadJson(content / "scene.json", scene, ownErrors));
    own.AddTemplate("Scene", std::move(scene), (content / "scene.json").string());
    own.ValidateTemplates(ownErrors);
    ValidateScene(*own.FindTemplate("Scene"), ownErrors);
    EXPECT_TRUE(ownErrors.Empty()) << ownErrors.Joined();
    EXPECT_EQ(config->Levels.largestWinningSet, largest);
    EXPECT_GT(largest, 0);
    // The game's generators are seeded as before: the checks drew as many seeds as they did.
    EXPECT_EQ(RandomSeeds::Next(), nextAfterShared);
}

TEST(SharedCheckBuildTest, AKeptBuildIsRemadeWhenItsTemplatesChange) {
    Assets set;
    const Assets::KeepCheckBuilds keep(set);
    set.AddTemplate("A", json::parse(R"({"children": [{"template": "B"}]})"), "content/templates/A.json");
    LoadErrors missing;
    set.ValidateTemplate(*set.FindTemplate("A"), missing);
    EXPECT_NE(missing.Joined().find("B"), std::string::npos) << missing.Joined();

    // The template it missed is added: A is built again and found clean.
    set.AddTemplate("B", json::parse(R"({"name": "b"})"), "content/templates/B.json");
    LoadErrors found;
    set.ValidateTemplate(*set.FindTemplate("A"), found);
    EXPECT_TRUE(found.Empty()) << found.Joined();

    // The template it names is replaced by a broken one: A is built again and says so.
    set.AddTemplate("B", json::parse(R"({"components": [{"type": "NoSuchComponent"}]})"), "content/templates/B.json");
    LoadErrors broken;
    set.ValidateTemplates(broken);
    EXPECT_NE(broken.Joined().find("NoSuchComponent"), std::string::npos) << broken.Joined();
}

}  // namespace
}  // namespace tf

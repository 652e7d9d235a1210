// A first start measures the screens built when first opened from the builds its content check
// already made: what it records must be what a build of each on its own takes, and a screen whose
// build draws from the random sequences, or has faults, is left out either way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Check.h"
#include "app/GameComponents.h"
#include "platform/assets/Assets.h"
#include "platform/random/Random.h"
#include "support/GameBinary.h"

namespace tf {
namespace {

using nlohmann::json;
using Sizes = std::vector<CheckedFacts::DeferredSize>;

std::vector<std::string> Lines(const Sizes& sizes) {
    std::vector<std::string> out;
    for (const auto& s : sizes) out.push_back(s.name + " " + std::to_string(s.ids) + " " + std::to_string(s.objects));
    return out;
}

// Measured from the kept check builds, then (the builds dropped) from builds of their own.
void MeasureBothWays(Assets& assets, Sizes& fromCheck, Sizes& ownBuilds) {
    std::optional<Assets::KeepCheckBuilds> keep(std::in_place, assets);
    LoadErrors errors;
    assets.ValidateTemplates(errors);
    fromCheck = MeasureDeferred(assets);
    keep.reset();
    ASSERT_FALSE(assets.KeepsCheckBuilds());
    ownBuilds = MeasureDeferred(assets);
}

TEST(DeferredSizeFromCheckTest, TheShippedScreensMeasureAsBuildsOfTheirOwn) {
    RegisterGameComponents();
    Assets assets;
    LoadErrors errors;
    ASSERT_NE(LoadContent(assets, testing::ContentDir(), errors, false), nullptr);
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    Sizes fromCheck, ownBuilds;
    MeasureBothWays(assets, fromCheck, ownBuilds);
    EXPECT_FALSE(ownBuilds.empty());
    EXPECT_EQ(Lines(fromCheck), Lines(ownBuilds));
}

// Draws a seed when made, as a component owning a generator does.
struct SeedTaker : Component {
    SeedTaker() { (void)RandomSeeds::Next(); }
    const char* TypeName() const override { return "SeedTaker"; }
};

TEST(DeferredSizeFromCheckTest, ScreensThatDrawSeedsOrHaveFaultsAreLeftOut) {
    ComponentRegistry::Global().Register<SeedTaker>("SeedTaker");
    Assets assets;
    auto add = [&](const std::string& name, const char* text) {
        assets.AddTemplate(name, json::parse(text), name + ".json");
    };
    add("Plain", R"({ "name": "Plain", "children": [ { "name": "A" }, { "name": "B" } ] })");
    add("Seeded", R"({ "name": "Seeded", "components": [ { "type": "SeedTaker" } ] })");
    add("Broken", R"({ "name": "Broken", "components": [ { "type": "NoSuchComponent" } ] })");
    add("Scene", R"({ "name": "Scene", "children": [
      { "name": "P", "template": "Plain", "active": false, "deferred": true },
      { "name": "S", "template": "Seeded", "active": false, "deferred": true },
      { "name": "X", "template": "Broken", "active": false, "deferred": true } ] })");
    Sizes fromCheck, ownBuilds;
    MeasureBothWays(assets, fromCheck, ownBuilds);
    EXPECT_EQ(Lines(ownBuilds), std::vector<std::string>{"Plain " + std::to_string(ownBuilds.at(0).ids) + " 3"});
    EXPECT_EQ(Lines(fromCheck), Lines(ownBuilds));
}

}  // namespace
}  // namespace tf

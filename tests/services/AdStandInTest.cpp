// The stand-in advert of the local provider on screen: shown exactly while an advert is, counting
// down, taking every press; its close button ends the advert unwatched, with no reward.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameConfig.h"
#include "app/GameComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdLocalProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "services/AdStandIn.h"

namespace tf {
namespace {

TEST(AdStandInTest, ShownWhileAnAdvertIsAndClosingItEndsTheAdvertWithoutAReward) {
    RegisterGameComponents();
    Assets assets;
    assets.AddConfig(std::make_unique<GameConfig>());
    LoadErrors errors;
    assets.Load(TILEFALL_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    auto ads = std::make_shared<AdLocalProvider>();
    AdProvider::Install(ads);
    int rewards = 0, hidden = 0;
    ads->OnRewardedAdReceivedRewardEvent.Subscribe(1, [&](const std::string&, const std::string&, int32_t) { ++rewards; });
    ads->OnRewardedAdHiddenEvent.Subscribe(1, [&](const std::string&) { ++hidden; });
    ads->SetSdkKey(std::string(43, 'q') + std::string(42, 'Z') + "_");  // the shape of a real key
    ads->InitializeSdk();
    ads->LoadRewardedAd("unit");
    ads->Pump(1);
    ASSERT_TRUE(ads->IsRewardedAdReady("unit"));
    {
        Scene scene;
        scene.input.screenSize = {540, 960};
        GameObject* root = Instantiate(scene, *assets.FindTemplate("AdStandIn"));
        ASSERT_NE(root, nullptr);
        AdStandIn* standIn = root->GetComponent<AdStandIn>();
        scene.Frame(1 / 60.f);
        EXPECT_FALSE(standIn->panel->activeSelf()) << "nothing on screen, nothing shown";

        ads->ShowRewardedAd("unit");
        ads->Pump(0.1f);
        scene.Frame(1 / 60.f);
        ASSERT_TRUE(standIn->panel->activeSelf());
        EXPECT_EQ(standIn->countdown->text, "3");
        // A press anywhere on it is its own, not a button's underneath.
        EXPECT_EQ(UISystem::ButtonAt(scene, {270, 480}), standIn->panel->GetComponent<Button>());

        standIn->closeButton->Press();
        ads->Pump(0.1f);
        scene.Frame(1 / 60.f);
        EXPECT_FALSE(standIn->panel->activeSelf());
        EXPECT_FALSE(ads->OnScreen().onScreen);
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(rewards, 0) << "closed early: no reward";
        scene.DestroyImmediate(root);
    }
    AdProvider::Install(nullptr);
}

}  // namespace
}  // namespace tf

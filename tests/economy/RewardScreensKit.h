// Fixture of the wheel and chest tests: the authored reward screens from content/, a small item
// catalogue of their own, an in-memory store, and a scene that runs in sixteenths of a second.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "economy/ItemStorage.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"

namespace tf::economy_test {

// Sixteen frames add up to exactly one second, with no rounding drift in sums of this step, so a
// test can reason about the frame in which a timer ends.
constexpr float kFrame = 1.0f / 16;  // exact in binary

// Holds the assets that the reward tests share. The authored screens are read from the content
// directory, and their item tables are replaced in memory before registration, so tests use the
// real layout with known items and odds.
struct RewardKit {
    Assets assets;
    std::vector<const Template*> items;  // eight items with icons, identities 101..108
    const Template* stranger = nullptr;  // an item on no wheel and in no catalogue
    const Template* fortune = nullptr;
    const Template* chestRoom = nullptr;
    const Template* bigChest = nullptr;

    RewardKit() {
        RegisterGameComponents();
        assets.AddConfig(std::make_unique<GameConfig>());
        for (const char* s : {"circle", "wheel-disc", "wheel-pointer", "wheel-peg", "wheel-badge", "wheel-hub", "wheel-star",
                              "chest-glow", "chest-body", "chest-lid", "chest-coin", "chest-coins",
                              "key-gold", "key-slot"})
            assets.AddSprite(s, 8, 8);
        for (int i = 0; i < 8; ++i) {
            const std::string name = "TestItem" + std::to_string(i);
            assets.AddSprite("icon-" + name, 8, 8);
            // Item i gets identity 101 + i and an icon named after it, so TestItem3 has identity
            // 104. RewardTest::Owns relies on the same sum.
            items.push_back(assets.AddTemplate(name, nlohmann::json::parse(
                R"({"name": ")" + name + R"(", "components": [{"type": "Item", "itemId": )" + std::to_string(101 + i) +
                R"(, "displayName": "Thing )" + std::to_string(i) + R"(", "icon": "icon-)" + name + R"("}]})")));
        }
        // Identity 999 lies outside 101 to 108, and the template is not added to items, so the
        // catalogue that SetUp builds does not contain it.
        stranger = assets.AddTemplate("Stranger", nlohmann::json::parse(
            R"({"name": "Stranger", "components": [{"type": "Item", "itemId": 999}]})"));
        Load("ChestRoomCoin");
        // The wheel's sectors are the eight test items, an even table.
        nlohmann::json wheel = Json("FortuneScreen");
        // The loop takes references, so the edits change the wheel JSON itself; a copy would leave
        // the authored table in place.
        for (auto& c : wheel["components"])
            if (c["type"] == "RandomItem") {
                c["items"] = nlohmann::json::array();
                for (int i = 0; i < 8; ++i) c["items"].push_back("TestItem" + std::to_string(i));
                // Four times 13 and four times 12 add up to 100, as near to even as whole numbers
                // allow for eight items.
                c["eachItemProcentDrop"] = {13, 13, 13, 13, 12, 12, 12, 12};
            } else if (c["type"] == "FortuneWheel") {
                c["objectsOneByOne"] = nlohmann::json::array();
                // The same names in the same order as in the draw table above, so an index means
                // the same item to both components.
                for (int i = 0; i < 8; ++i) c["objectsOneByOne"].push_back("TestItem" + std::to_string(i));
            }
        fortune = assets.AddTemplate("FortuneScreen", wheel, "FortuneScreen.json");
        chestRoom = Load("ChestRoomScreen");
        // The big chest draws item 3 or item 5; a test sets the odds.
        nlohmann::json big = Json("ChestOpenScreen");
        for (auto& c : big["components"])
            if (c["type"] == "RandomItem") {
                c["items"] = {"TestItem3", "TestItem5"};
                // All the odds lie on TestItem5 until a test changes them.
                c["eachItemProcentDrop"] = {0, 100};
            }
        bigChest = assets.AddTemplate("ChestOpenScreen", big, "ChestOpenScreen.json");
    }

    static nlohmann::json Json(const std::string& name) {
        std::ifstream in(std::string(TILEFALL_CONTENT_DIR) + "/templates/" + name + ".json");
        // A file that cannot be opened is reported by name here. The expectation does not stop the
        // function, so parse then throws on the unreadable stream.
        EXPECT_TRUE(in.good()) << name;
        return nlohmann::json::parse(in);
    }
    const Template* Load(const std::string& name) { return assets.AddTemplate(name, Json(name), name + ".json"); }
};

// Built on the first call and shared from then on, so a change made to its assets or config lasts
// into later tests unless it is undone.
inline RewardKit& TheKit() {
    static RewardKit kit;
    return kit;
}

// Gives each test its own scene and an empty store on top of the shared kit. Settings and time
// scale outlive a test, so TearDown puts them back.
class RewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheKit();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        // Fetched after TheKit(), which creates the config on its first use.
        config = GameConfig::Instance();
        // Copies of the two settings blocks, so a test may change the shared config freely.
        savedChestRoom = config->RailsChestRoomSettings;
        savedRails = config->RailsDropSettings;
        // The catalogue: all eight items, none owned.
        GameObject* services = scene.CreateGameObject("Services");
        // The object is inactive while ItemStorage is added, so the storage wakes with its
        // catalogue already filled in when SetActive(true) runs.
        services->SetActiveFlag(false);
        auto* storage = services->AddComponent<ItemStorage>();
        storage->allItems = TheKit().items;
        services->SetActive(true);
    }
    void TearDown() override {
        config->RailsChestRoomSettings = savedChestRoom;
        config->RailsDropSettings = savedRails;
        Time::SetTimeScale(1);
        Prefs::DeleteAll();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // Converts seconds to the nearest whole number of frames: 0.3 s is 4.8 frames, and adding 0.5
    // before the cut gives 5.
    void RunSeconds(float s) { Run(static_cast<int>(s * 16 + 0.5f)); }
    GameObject* Spawn(const Template* t) {
        GameObject* o = Instantiate(scene, *t);
        EXPECT_NE(o, nullptr);
        return o;
    }
    // Takes the item's position in the kit, 0 to 7, and not its identity.
    bool Owns(int i) {
        return Singleton<PlayerInventory>::Instance()->CheckAccessItemInf(101 + i);
    }

    Scene scene;
    GameConfig* config = nullptr;
    RailsChestRoomSettings savedChestRoom;
    RailsDropSettings savedRails;
};

}  // namespace tf::economy_test

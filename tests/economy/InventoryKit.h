// Shared fixture of the item tests: item templates made in memory (authored identities, one
// without, a hat, a trail, a colour) and a scene "run" that builds the catalogue services the way
// a start of the game does, so that a restart is simply a second run on the same store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "economy/ItemStorage.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"

namespace tf::economy_test {

struct ItemKit {
    Assets assets;
    std::vector<const Template*> items;  // A(11) B(12) C(13) D(no id) E(15)

    ItemKit() {
        RegisterGameComponents();
        assets.AddConfig(std::make_unique<GameConfig>());
        assets.AddSprite("icon", 4, 4);
        assets.AddMaterial("Paint", Color(1, 0, 0));
        assets.AddTemplate("Streak", nlohmann::json::parse(
            R"({"name": "Streak", "components": [{"type": "ParticleSystem", "startColor": "#FF0000"}]})"));
        items.push_back(Add("ItemA", R"("itemId": 11, "kind": 0, "price": 100, "material": "Paint")"));
        items.push_back(Add("ItemB", R"("itemId": 12, "kind": 1, "price": 150, "trail": "Streak")"));
        items.push_back(Add("ItemC", R"("itemId": 13, "kind": 2, "price": 200, "hatModel": "HatC")"));
        items.push_back(Add("ItemD", R"("kind": 2, "price": 50, "hatModel": "HatD")"));
        items.push_back(Add("ItemE", R"("itemId": 15, "kind": 0, "price": 0, "material": "Paint")"));
    }

    const Template* Add(const std::string& name, const std::string& fields) {
        return assets.AddTemplate(name, nlohmann::json::parse(R"({"name": ")" + name + R"(", "components": [
            {"type": "Item", "displayName": ")" + name + R"( shown", "icon": "icon", )" + fields + "}]}"));
    }
};

inline ItemKit& TheItemKit() {
    static ItemKit kit;
    return kit;
}

// One start of the game: a fresh scene whose ItemStorage wakes with `catalogue`.
struct GameStart {
    Scene scene;
    ItemStorage* storage = nullptr;
    PlayerInventory* inventory = nullptr;
    StorageManager* store = nullptr;
    AnalyticsManager* analytics = nullptr;

    explicit GameStart(const std::vector<const Template*>& catalogue) {
        GameObject* services = scene.CreateGameObject("Services");
        services->SetActive(false);
        store = services->AddComponent<StorageManager>();
        analytics = services->AddComponent<AnalyticsManager>();
        inventory = services->AddComponent<PlayerInventory>();
        storage = services->AddComponent<ItemStorage>();
        storage->allItems = catalogue;
        services->SetActive(true);
    }
};

// The debug log of one test.
struct LogCapture {
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
    LogCapture() { Log::AddSink(sink); }
    ~LogCapture() { Log::RemoveSink(sink); }
    int Count(std::string_view text) const { return sink->Count(text); }
};

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheItemKit();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
    }
    void TearDown() override { Prefs::DeleteAll(); }

    const Template* Item(int i) const { return TheItemKit().items[i]; }
    std::vector<const Template*> Items(std::initializer_list<int> order) const {
        std::vector<const Template*> out;
        for (int i : order) out.push_back(Item(i));
        return out;
    }
};

}  // namespace tf::economy_test

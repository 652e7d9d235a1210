// One start of the whole game on a data folder, headless, at a fixed wall-clock time, driven by
// "click NAME" as a scripted run drives it; and what a data folder's store holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/StorageManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/AuthoredVariant.h"
#include "support/TempDir.h"

namespace tf::testing {

class Clicks : public InputSource {
public:
    std::vector<std::string> next;
    void Poll(long, std::vector<InputEvent>& out) override {
        for (auto& name : next) {
            InputEvent e;
            e.kind = InputEvent::Click;
            e.key = name;
            out.push_back(e);
        }
        next.clear();
    }
};

// One start of the game on a data folder, at a fixed time.
class GameRun {
public:
    // `autoplay` "win" or "lose" lets the bot play the levels; otherwise the clicks are the finger.
    GameRun(const std::string& dataDir, int64_t now, const std::string& autoplay = "") {
        PinAuthoredVariant(dataDir);
        Options o;
        o.headless = true;
        o.seed = 3;
        o.dataDir = dataDir;
        o.now = now;
        o.autoplay = autoplay;
        std::string error;
        EXPECT_EQ(game.Init(o, error), kExitOk) << error;
        if (autoplay.empty()) game.GetScene().input.SetSource(&clicks);
        Frames(5);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(1 / 60.f);
    }
    void Click(const std::string& name) {
        ASSERT_TRUE(Shown(name)) << name << " is not on screen";
        clicks.next = {name};
        Frames(1);
    }
    GameObject* Find(const std::string& name) { return game.GetScene().FindByName(name); }
    bool Shown(const std::string& name) {
        GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }
    bool Offered(const std::string& name) {
        GameObject* o = Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && o->activeInHierarchy() && b->interactable;
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = Find(path.substr(0, path.find('/')));
        if (o && path.find('/') != std::string::npos) o = o->FindChild(path.substr(path.find('/') + 1));
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    int32_t Money() { return StorageManager::Instance()->CurrentMoneyIndex(); }

    Clicks clicks;
    Game game;
};

inline int32_t Stored(const TempDir& dir, const char* key) {
    auto store = KeyValueStore::Open(dir.Path() / "data", nullptr);
    return store ? store->GetInt(key) : -1;
}

}  // namespace tf::testing

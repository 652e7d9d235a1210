// What the player hears touching the tiles of a task: a right letter (or the sum's answer) always
// chimes; a wrong one buzzes only when it is the first wrong one since the last right one or since
// the level began, so a run across a field of wrong tiles is one buzz. The computer runners' touches
// are silent.
#include <memory>
#include <string>
#include <vector>

#include "ArenaKit.h"
#include "arena/PlatformLetterChanger.h"
#include "arena/PlatformLetterCounter.h"
#include "characters/EnemyLetterCounter.h"
#include "characters/PlayerControl.h"
#include "core/Timer.h"
#include "platform/audio/AudioService.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"

namespace tf::arena_test {
namespace {

class TileTouchSoundTest : public ArenaTest {
protected:
    void SetUp() override {
        for (const char* name : {"right", "wrong"}) {
            if (kit.assets.FindSound(name)) continue;
            auto s = std::make_shared<Sound>();
            s->name = name;
            s->samples.assign(Sound::kSampleRate / 10, 1000);
            kit.assets.AddSound(s);
        }
        audio = std::make_shared<AudioService>();
        AudioService::Install(audio);
    }
    void TearDown() override {
        scene.reset();
        AudioService::Install(nullptr);
    }
    // A level whose tiles read `labels` in order, of the given task.
    GameObject* MakeLabelledLevel(LvlType type, const std::vector<std::string>& labels, const std::string& name) {
        json definition = Definition(type, nullptr);
        if (type == LvlType::MathematicalTask) definition["correctMathAnswer"] = 12;
        json changer{{"type", "PlatformLetterChanger"}, {"currentLvlLetters", json::array()},
                     {"platformQuantity", json::array()}};
        json parts = json::array({definition, Floor(static_cast<int>(labels.size())), changer, json{{"type", "Timer"}},
                                  Controller()});
        if (type == LvlType::WordTask) parts.push_back(json{{"type", "PlatformLetterCounter"}});
        GameObject* level = MakeLevel(parts, name);
        std::vector<Platform*> tiles = Tiles(level);
        for (size_t k = 0; k < labels.size(); ++k) tiles[k]->SetNewLetter(&labels[k]);
        if (auto* counter = level->GetComponent<PlatformLetterCounter>()) counter->Init();
        // The countdown runs, far from its end.
        Timer* timer = level->GetComponent<Timer>();
        timer->SetTimer(0, 10);
        timer->isTimerActive = true;
        return level;
    }
    // Each touch in a frame of its own: one frame's repeats of a sound are one sound anyway.
    std::vector<std::string> Heard(const std::vector<size_t>& touches, const std::function<void(size_t)>& touch) {
        audio->ClearPlayed();
        for (size_t t : touches) {
            scene->Frame(1 / 60.f);
            touch(t);
        }
        std::vector<std::string> out;
        for (const auto& p : audio->Played())
            if (!p.music) out.push_back(p.name);
        return out;
    }
    std::shared_ptr<AudioService> audio;
};

// Word CAT; tiles: 0 C, 1 A, 2 T, 3 X, 4 Q.
TEST_F(TileTouchSoundTest, WordLettersBuzzOnlyOnTheFirstWrongOneSinceTheLastRightOne) {
    GameObject* level = MakeLabelledLevel(LvlType::WordTask, {"C", "A", "T", "X", "Q"}, "Word");
    auto* counter = level->GetComponent<PlatformLetterCounter>();
    auto touch = [&](size_t k) {
        Platform* p = Tiles(level)[k];
        counter->CheckLetterPlatform(p->letter->text.front(), p);
    };
    // right C, wrong X, wrong T (not yet), right A, wrong Q
    EXPECT_EQ(Heard({0, 3, 2, 1, 4}, touch), (std::vector<std::string>{"right", "wrong", "right", "wrong"}));
}

TEST_F(TileTouchSoundTest, TheWordsFirstTouchMayBuzzAndStandingOnTheLastRightTileDoesNot) {
    GameObject* level = MakeLabelledLevel(LvlType::WordTask, {"C", "A", "T", "X"}, "Word");
    auto* counter = level->GetComponent<PlatformLetterCounter>();
    auto touch = [&](size_t k) {
        Platform* p = Tiles(level)[k];
        counter->CheckLetterPlatform(p->letter->text.front(), p);
    };
    // wrong X, wrong X again, right C, C again under the runner's feet (no buzz), then wrong X.
    EXPECT_EQ(Heard({3, 3, 0, 0, 3}, touch), (std::vector<std::string>{"wrong", "right", "wrong"}));
}

// Sum answer 12; tiles: 0 "12", 1 "7", 2 "9".
TEST_F(TileTouchSoundTest, SumAnswerTilesTouchedByThePlayerFollowTheSameRule) {
    GameObject* level = MakeLabelledLevel(LvlType::MathematicalTask, {"12", "7", "9"}, "Sum");
    PlayerControl* player = scene->CreateGameObject("Player")->AddComponent<PlayerControl>();
    auto touch = [&](size_t k) { player->OnCollisionEnter(Collision{nullptr, Tiles(level)[k]->GetGameObject()}); };
    // right 12, wrong 7, wrong 9, right 12, wrong 7
    EXPECT_EQ(Heard({0, 1, 2, 0, 1}, touch), (std::vector<std::string>{"right", "wrong", "right", "wrong"}));
}

TEST_F(TileTouchSoundTest, SumTilesAreSilentBeforeTheCountdownRuns) {
    GameObject* level = MakeLabelledLevel(LvlType::MathematicalTask, {"12", "7"}, "Sum");
    level->GetComponent<Timer>()->isTimerActive = false;  // the runner has just landed at the start
    PlayerControl* player = scene->CreateGameObject("Player")->AddComponent<PlayerControl>();
    auto touch = [&](size_t k) { player->OnCollisionEnter(Collision{nullptr, Tiles(level)[k]->GetGameObject()}); };
    EXPECT_TRUE(Heard({1, 0}, touch).empty());
    level->GetComponent<Timer>()->isTimerActive = true;
    EXPECT_EQ(Heard({1}, touch), (std::vector<std::string>{"wrong"})) << "the first wrong tile once the task is on";
}

TEST_F(TileTouchSoundTest, ANewLevelStartsWithoutTheLastLevelsWrongTouch) {
    GameObject* first = MakeLabelledLevel(LvlType::MathematicalTask, {"12", "7"}, "SumA");
    PlayerControl* player = scene->CreateGameObject("Player")->AddComponent<PlayerControl>();
    auto touch = [&](size_t k) {
        player->OnCollisionEnter(Collision{nullptr, Tiles(Singleton<LevelPrefab>::Instance()->GetGameObject())[k]->GetGameObject()});
    };
    EXPECT_EQ(Heard({1}, touch), (std::vector<std::string>{"wrong"}));
    scene->DestroyImmediate(first);
    MakeLabelledLevel(LvlType::MathematicalTask, {"12", "7"}, "SumB");
    EXPECT_EQ(Heard({1}, touch), (std::vector<std::string>{"wrong"})) << "the next level's first wrong tile buzzes";
}

TEST_F(TileTouchSoundTest, AComputerRunnersLettersAreSilent) {
    GameObject* level = MakeLabelledLevel(LvlType::WordTask, {"C", "A", "T", "X"}, "Word");
    EnemyLetterCounter* enemy = scene->CreateGameObject("Enemy")->AddComponent<EnemyLetterCounter>();
    auto touch = [&](size_t k) { enemy->OnCollisionEnter(Collision{nullptr, Tiles(level)[k]->GetGameObject()}); };
    EXPECT_TRUE(Heard({3, 0, 3, 1}, touch).empty());
}

}  // namespace
}  // namespace tf::arena_test

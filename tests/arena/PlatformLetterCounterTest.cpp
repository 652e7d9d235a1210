// The player's progress through the level's word: which touches count, what finishing the word
// hands to the runner, and the two endings (word spelt: only the last tile stays and one check
// starts; time out: every tile vanishes and no check starts).
#include <set>

#include "ArenaKit.h"
#include "arena/PlatformLetterChanger.h"
#include "arena/PlatformLetterCounter.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerControl.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/ui/Widgets.h"
#include "presentation/VFXManager.h"
#include "presentation/VFXMeshLocator.h"

namespace tf::arena_test {
namespace {

// Follows the player's progress through a word, from single touches to the end of the task.
// MakeWordLevel builds a level with known labels, a running timer and an initialised counter;
// Touch feeds CheckLetterPlatform, which moves letterIndex and lastPlatform forward. The last
// letter only stops the race and sends the runner to its tile. Removing tiles and starting the
// check belong to ResultOfProgress, which the tests call themselves in place of the runner's
// arrival or the time-out. PendingSteps shows how much delayed work each stage leaves waiting.
class LetterCounterTest : public ArenaTest {
protected:
    // A word level whose tiles read `labels` in order (no dealing: the test sets them).
    GameObject* MakeWordLevel(const std::string& word, const std::vector<std::string>& labels) {
        json definition = Definition(LvlType::WordTask, nullptr);
        definition["aimWord"] = word;
        json changer{{"type", "PlatformLetterChanger"}, {"currentLvlLetters", json::array()},
                     {"platformQuantity", json::array()}};
        GameObject* level = MakeLevel(json::array({definition, Floor(static_cast<int>(labels.size())), changer,
                                                   json{{"type", "PlatformLetterCounter"}}, json{{"type", "Timer"}},
                                                   Controller()}));
        std::vector<Platform*> tiles = Tiles(level);
        for (size_t k = 0; k < labels.size(); ++k) tiles[k]->SetNewLetter(&labels[k]);
        // The timer is switched on by hand, so that a test can tell a completed word, which stops
        // it, from an ignored touch, which does not.
        level->GetComponent<Timer>()->isTimerActive = true;
        Counter(level)->Init();
        return level;
    }
    static PlatformLetterCounter* Counter(GameObject* level) { return level->GetComponent<PlatformLetterCounter>(); }
    // A touch as the runner reports it: the first character of the tile's label.
    static void Touch(GameObject* level, size_t tile) {
        Platform* p = Tiles(level)[tile];
        // The label must not be empty, since front() has no character to return then. Completing
        // the word clears every label, so no Touch may follow the last letter.
        Counter(level)->CheckLetterPlatform(p->letter->text.front(), p);
    }
    // Times are in seconds. The tests pass 100 for the pause after scaling, which keeps a started
    // check waiting for the whole test, where PendingSteps can count it.
    void UseTimings(float vanish, float scaling, float afterScaling) {
        GameSettings& s = kit.config->GameSettings;
        s.delayPlatformDis = vanish;
        s.timeForScaling = scaling;
        s.delayAfterScaling = afterScaling;
        s.targetScale = 1.5f;
    }
};

TEST_F(LetterCounterTest, TheWordIsKeptInUpperCase) {
    GameObject* level = MakeWordLevel("cAt", {"C"});
    EXPECT_EQ(Counter(level)->wordsLetters, (std::vector<char>{'C', 'A', 'T'}));
    EXPECT_EQ(Counter(level)->letterIndex, 0);
}

// Tiles: 0 C, 1 A, 2 T, 3 X, 4 C. Each row is a sequence of touched tiles and where it leaves
// the player.
struct Progress {
    const char* name;
    const char* word;
    std::vector<size_t> touches;
    // The index of the letter still needed. It stays on the last letter when the word is complete,
    // so CAT ends at 2 and not 3, and a one-letter word ends at 0.
    int32_t letterIndex;
    // The tile of the latest accepted letter; ignored touches leave it alone.
    int lastTile;  // -1: none
    bool complete;
};

class LetterProgressTest : public LetterCounterTest, public ::testing::WithParamInterface<Progress> {};

TEST_P(LetterProgressTest, OnlyTheNeededLetterCounts) {
    const Progress& c = GetParam();
    GameObject* level = MakeWordLevel(c.word, {"C", "A", "T", "X", "C"});
    for (size_t t : c.touches) Touch(level, t);
    PlatformLetterCounter* counter = Counter(level);
    EXPECT_EQ(counter->letterIndex, c.letterIndex);
    EXPECT_EQ(counter->lastPlatform.Get(), c.lastTile < 0 ? nullptr : Tiles(level)[c.lastTile]);
    PlayerControl* player = Singleton<PlayerControl>::Instance();
    EXPECT_EQ(player->isPlayerProceedToFinalPlatform, c.complete);
    EXPECT_EQ(level->GetComponent<Timer>()->isTimerActive, !c.complete);
}

// InOrderWithMistakes, step by step: A is ignored while C is needed, C moves the index to 1, X and
// a second C are ignored, A moves it to 2, a second A is ignored, and T completes the word. In
// FirstLetterOnAnotherTile the second C does not replace tile 0 as the last platform, because A is
// needed by then.
INSTANTIATE_TEST_SUITE_P(
    Touches, LetterProgressTest,
    ::testing::Values(Progress{"SecondLetterFirst", "CAT", {1}, 0, -1, false},
                      Progress{"LaterLetterFirst", "CAT", {2}, 0, -1, false},
                      Progress{"WrongLetter", "CAT", {3}, 0, -1, false},
                      Progress{"FirstLetter", "CAT", {0}, 1, 0, false},
                      Progress{"SameLetterTwice", "CAT", {0, 0}, 1, 0, false},
                      Progress{"FirstLetterOnAnotherTile", "CAT", {0, 4}, 1, 0, false},
                      Progress{"SkippingALetter", "CAT", {0, 2}, 1, 0, false},
                      Progress{"InOrder", "CAT", {0, 1, 2}, 2, 2, true},
                      Progress{"InOrderWithMistakes", "CAT", {1, 0, 3, 0, 1, 1, 2}, 2, 2, true},
                      Progress{"OneLetterWord", "A", {1}, 0, 1, true},
                      Progress{"LowerCaseWord", "cat", {0, 1, 2}, 2, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterCounterTest, ALowerCaseLetterDoesNotMatch) {
    GameObject* level = MakeWordLevel("CAT", {"C"});
    // The character is passed directly because SetNewLetter would have put the label in upper
    // case. The counter compares it as given, without changing its case.
    Counter(level)->CheckLetterPlatform('c', Tiles(level)[0]);
    EXPECT_EQ(Counter(level)->letterIndex, 0);
    EXPECT_EQ(Counter(level)->lastPlatform.Get(), nullptr);
}

TEST_F(LetterCounterTest, AnEmptyWordOrNoTileIgnoresTheTouch) {
    GameObject* level = MakeWordLevel("", {"C"});
    Touch(level, 0);
    EXPECT_EQ(Counter(level)->lastPlatform.Get(), nullptr);
    GameObject* other = MakeWordLevel("C", {"C"});
    // The letter is right and would finish this one-letter word, so an unchanged index and a
    // running timer show that the missing tile alone stops the touch.
    Counter(other)->CheckLetterPlatform('C', nullptr);
    EXPECT_EQ(Counter(other)->letterIndex, 0);
    EXPECT_TRUE(other->GetComponent<Timer>()->isTimerActive);
}

TEST_F(LetterCounterTest, ACorrectLetterBeforeTheLastFlashesAHighlightAtTheTile) {
    Instantiate(*scene, *kit.assets.FindTemplate("Effects"));
    GameObject* level = MakeWordLevel("CAT", {"C", "A", "T"});
    Touch(level, 0);
    VFXManager* vfx = scene->FindObjectOfType<VFXManager>();
    int active = 0;
    // Entries may be empty or switched off, so only active ones are counted; exactly one must be
    // lit, at the touched tile.
    for (const auto& h : vfx->highlightEffectContainer)
        if (h && h->activeSelf()) {
            ++active;
            EXPECT_EQ(h->transform.GetPosition(), Tiles(level)[0]->GetTransform().GetPosition());
        }
    EXPECT_EQ(active, 1);
}

TEST_F(LetterCounterTest, TheLastLetterStopsTheRaceAndSendsTheRunnerToThatTile) {
    // The X puts the last letter on tile 3 while its index in the word is 2, so a mix-up of tile
    // number and letter index would show in currentAim.
    GameObject* level = MakeWordLevel("CAT", {"C", "A", "X", "T"});
    PlayerAnimation* animation = Singleton<PlayerAnimation>::Instance();
    Touch(level, 0);
    Touch(level, 1);
    Touch(level, 3);

    PlayerControl* player = Singleton<PlayerControl>::Instance();
    EXPECT_FALSE(player->isPlayerControlActive);
    EXPECT_TRUE(player->isPlayerProceedToFinalPlatform);
    EXPECT_EQ(player->currentAim, Tiles(level)[3]->GetTransform().GetPosition());
    EXPECT_FALSE(animation->isPlayerAnimationEnabled);
    EXPECT_FALSE(level->GetComponent<Timer>()->isTimerActive);
    for (Platform* tile : Tiles(level)) EXPECT_EQ(tile->letter->text, "") << "labels are cleared";
    // Nothing vanishes and no check starts before the runner arrives.
    EXPECT_EQ(PendingSteps(), 0u);
}

TEST_F(LetterCounterTest, ArrivingKeepsOnlyTheLastTileGrowsItAndStartsOneCheck) {
    UseTimings(0.2f, 0.5f, 100);
    Instantiate(*scene, *kit.assets.FindTemplate("Effects"));
    // A one-letter word, so that no short letter highlight keeps steps of its own waiting.
    GameObject* level = MakeWordLevel("A", {"A", "C", "X", "A"});
    Touch(level, 3);
    std::vector<Platform*> tiles = Tiles(level);
    level->GetComponent<Timer>()->isTimerActive = true;  // the arrival stops it again

    Counter(level)->ResultOfProgress(true);
    EXPECT_FALSE(level->GetComponent<Timer>()->isTimerActive);
    EXPECT_EQ(PendingSteps(), 4u) << "three removals and one check";
    std::set<GameObject*> highlighted;
    // Collecting the locators' platforms in a set checks which tiles are highlighted, however many
    // locators point at the same one.
    for (VFXMeshLocator* l : scene->FindObjectsOfType<VFXMeshLocator>()) highlighted.insert(l->platform.Get());
    EXPECT_EQ(highlighted, std::set<GameObject*>{tiles[3]->GetGameObject()});

    // Six frames of 0.05 s make 0.3 s, past the 0.2 s removal delay but short of the 0.5 s scaling
    // time, so the removals are done and only the check still waits.
    Frames(6, 0.05f);  // 0.3 s: the others are gone
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k == 3) << "tile " << k;
    EXPECT_EQ(PendingSteps(), 1u);
    Frames(6, 0.05f);  // 0.6 s: grown, and the check waits in the level controller
    // The kept tile reaches the target scale of 1.5 set by UseTimings, while a removed tile keeps
    // its depth of 1.
    EXPECT_FLOAT_EQ(tiles[3]->GetTransform().GetLocalScale().z, 1.5f);
    EXPECT_FLOAT_EQ(tiles[0]->GetTransform().GetLocalScale().z, 1.0f);
    EXPECT_EQ(PendingSteps(), 1u);
    // The check still has most of its 100 s to wait, and the next frame adds only 0.05 s, so it
    // can leave the list only because its owner is gone.
    scene->Destroy(level->GetComponent<LevelManager>());
    Frames(1, 0.05f);
    EXPECT_EQ(PendingSteps(), 0u) << "the waiting check belonged to the controller";
}

TEST_F(LetterCounterTest, TimeOutWithTheWordUnfinishedRemovesEveryTileAndStartsNoCheck) {
    UseTimings(0.2f, 0.5f, 100);
    GameObject* level = MakeWordLevel("CAT", {"C", "A", "T"});
    Touch(level, 0);
    Touch(level, 1);
    // There is a last tile at this point, so the next steps show that a time-out does not spare
    // it.
    ASSERT_EQ(Counter(level)->lastPlatform.Get(), Tiles(level)[1]);

    Counter(level)->ResultOfProgress(false);
    for (Platform* tile : Tiles(level)) EXPECT_EQ(tile->letter->text, "");
    EXPECT_EQ(PendingSteps(), 3u) << "three removals, no check";
    // Fifteen frames of 1/60 s make 0.25 s, just past the 0.2 s removal delay.
    Frames(15);
    for (Platform* tile : Tiles(level)) EXPECT_FALSE(tile->GetGameObject()->activeSelf());
    EXPECT_EQ(PendingSteps(), 0u);
}

TEST_F(LetterCounterTest, ASpeltWordWithoutALastTileKeepsNothing) {
    UseTimings(0.2f, 0.5f, 100);
    GameObject* level = MakeWordLevel("CAT", {"C", "A"});
    // No letter was touched, so there is no last platform to keep or grow: both tiles are removed,
    // and the missing tile also means no check.
    Counter(level)->ResultOfProgress(true);
    EXPECT_EQ(PendingSteps(), 2u) << "two removals, no check";
}

}  // namespace
}  // namespace tf::arena_test

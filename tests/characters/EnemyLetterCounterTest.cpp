// A computer runner's word progress: which contacts count, what spelling the word first does to
// the race, and the runner's win on its last tile.
#include <set>

#include "CharacterKit.h"
#include "arena/FloorGenerator.h"
#include "arena/Platform.h"
#include "arena/PlatformLetterChanger.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyLetterCounter.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/tween/Scheduler.h"
#include "platform/ui/Widgets.h"
#include "presentation/VFXMeshLocator.h"

namespace tf::characters_test {
namespace {

// A level controller that stays out of the way; result checks still reach it.
class QuietController : public LevelManager {
public:
    // The empty overrides keep the level's own flow from running during scene->Frame, while the
    // object can still be found as a LevelManager.
    void Start() override {}
    void Update() override {}
};

// Builds word levels from templates and plays contacts by calling the counter directly, so results
// do not depend on physics or on where runners walk. MakeLevel refills `tiles` and `enemies`,
// which the helpers index.
class EnemyLetterCounterTest : public CharacterTest {
protected:
    EnemyLetterCounterTest() {
        // A function-local static runs its initialiser once per process, which suits the shared
        // asset set and component registry: later tests reuse what the first one added.
        static bool once = [this] {
            // The registered name is what lets the level template below create this controller
            // through its "type" entry.
            ComponentRegistry::Global().Register<QuietController>("QuietWordController");
            kit.assets.AddMaterial("Grey", Color(0.5f, 0.5f, 0.5f));
            kit.assets.AddTemplate("LetterTile", json::parse(R"({
                "name": "Tile", "tag": "Platform",
                "components": [
                    {"type": "BoxCollider", "size": [1, 0.2, 1]},
                    {"type": "MeshRenderer", "material": "Grey", "size": [1, 0.2, 1]},
                    {"type": "Platform", "meshRenderer": "@", "letter": "@Label"}
                ],
                "children": [{"name": "Centre"}, {"name": "Label", "components": [{"type": "Text"}]}]})"));
            // Paths after "@" start at the template's root, so the bare "@" on Body's counter
            // refers to the Enemy on the root.
            kit.assets.AddTemplate("WordRunner", json::parse(R"({
                "name": "Runner", "tag": "Enemy",
                "components": [
                    {"type": "Enemy", "enemyRb": "@Body", "enemyAnimation": "@", "enemyLetterCounter": "@Body"},
                    {"type": "EnemyAnimation", "enemyAnimator": "@Body/Mesh"}
                ],
                "children": [{
                    "name": "Body", "tag": "Enemy",
                    "components": [{"type": "EnemyLetterCounter", "currentEnemy": "@"}],
                    "children": [{"name": "Mesh", "components": [
                        {"type": "Animator", "states": ["Stand", "Run"], "defaultState": "Stand",
                         "parameters": [{"name": "Run/Stay"}],
                         "transitions": [{"from": "Stand", "to": "Run", "parameter": "Run/Stay", "value": true},
                                         {"from": "Run", "to": "Stand", "parameter": "Run/Stay", "value": false}]}
                    ]}]
                }]})"));
            kit.assets.AddTemplate("WordHighlight", json::parse(R"({
                "name": "Highlight", "active": false, "components": [{"type": "ParticleSystem"}],
                "children": [{"name": "Glow"}, {"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})"));
            kit.assets.AddTemplate("WordEffects", json::parse(R"({
                "name": "Effects",
                "components": [{"type": "VFXManager", "highlightEffect": "WordHighlight", "containerCapacity": 4}]})"));
            return true;
        }();
        (void)once;
    }

    // A level of one row of tiles reading `labels`, with `runners` computer runners on it.
    GameObject* MakeLevel(LvlType type, const std::string& word, const std::vector<std::string>& labels,
                          int runners = 2) {
        // The floor is one tile wide and as long as `labels`, so tile k belongs to label k. The
        // letter changer's lists are left empty because the labels are written by hand below.
        json level{{"name", "WordLevel"},
                   {"components",
                    {{{"type", "LevelPrefab"}, {"lvlType", static_cast<int>(type)}, {"aimWord", word}},
                     {{"type", "QuietWordController"}},
                     {{"type", "Timer"}},
                     {{"type", "PlatformLetterChanger"}, {"currentLvlLetters", json::array()},
                      {"platformQuantity", json::array()}},
                     {{"type", "EnemyAI"}},
                     {{"type", "FloorGenerator"},
                      {"PlatformPrefab", "LetterTile"},
                      {"Dimensions", {static_cast<int>(labels.size()), 1}},
                      {"Offset", {1, 1}}}}}};
        const Template* t = kit.assets.AddTemplate("WordLevel", level);
        GameObject* root = Instantiate(*scene, *t);
        tiles.clear();
        for (const auto& ref : root->GetComponent<LevelPrefab>()->platformsInf) tiles.push_back(ref.Get());
        // Runs after instantiation, when the floor generator has already registered its tiles with
        // the level.
        for (size_t k = 0; k < labels.size(); ++k) tiles[k]->SetNewLetter(&labels[k]);
        Timer* timer = root->GetComponent<Timer>();
        timer->SetTimer(100, 0);  // far from running out during a test
        // Switched on so that a test can see the win switch it off.
        timer->isTimerActive = true;
        SpawnOptions o;
        o.parent = root;
        EnemyAI* ai = root->GetComponent<EnemyAI>();
        enemies.clear();
        for (int i = 0; i < runners; ++i) {
            Enemy* e = Instantiate(*scene, *kit.assets.FindTemplate("WordRunner"), o)->GetComponent<Enemy>();
            enemies.push_back(e);
            // Runners join the AI's list by hand here, the job TransferEnemyInf does for a
            // generated level.
            ai->enemies.emplace_back(e);
        }
        // The counter reads its word in its start step, so a test that looks at wordsLetters or
        // touches a tile needs this frame to have passed.
        scene->Frame(1 / 60.f);  // the runners' start step
        return root;
    }
    EnemyLetterCounter* Counter(size_t runner = 0) { return enemies[runner]->enemyLetterCounter.Get(); }
    // A contact of the runner's body with tile k, as the physics reports it.
    void Touch(size_t tile, size_t runner = 0) {
        // The first member is left null, as these tests identify a contact only by the object that
        // was touched.
        Counter(runner)->OnCollisionEnter(Collision{nullptr, tiles[tile]->GetGameObject()});
    }
    // Counts the delayed calls of the whole scene, not just those of one counter.
    size_t Pending() { return scene->Delays().PendingCount(); }

    std::vector<Platform*> tiles;
    std::vector<Enemy*> enemies;
};

TEST_F(EnemyLetterCounterTest, TheWordIsReadAtStartOnlyOnAWordLevel) {
    MakeLevel(LvlType::WordTask, "dOg", {"D"});
    // Letters are upper-cased as the word is read. The colour level below is given a word too, yet
    // its counter must stay empty.
    EXPECT_EQ(Counter()->wordsLetters, (std::vector<char>{'D', 'O', 'G'}));
    FreshScene();
    MakeLevel(LvlType::ColorTask, "DOG", {"D"});
    EXPECT_TRUE(Counter()->wordsLetters.empty());
}

// Tiles: 0 C, 1 A, 2 T, 3 CA (two characters), 4 blank, 5 X.
struct Contact {
    // Becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    const char* word;
    std::vector<size_t> touches;
    // Index of the letter needed next. It does not move past the end: finishing CAT leaves it at 2
    // and finishing a one-letter word leaves it at 0, so `complete` is what tells a finished word
    // apart.
    int32_t letterIndex;
    int lastTile;  // -1: none
    bool complete;
};

class EnemyContactTest : public EnemyLetterCounterTest, public ::testing::WithParamInterface<Contact> {};

TEST_P(EnemyContactTest, OnlyTheNeededLetterCounts) {
    const Contact& c = GetParam();
    MakeLevel(LvlType::WordTask, c.word, {"C", "A", "T", "CA", "", "X"});
    for (size_t t : c.touches) Touch(t);
    EXPECT_EQ(Counter()->letterIndex, c.letterIndex);
    // The last tile that counted, not the last one touched; a wrong contact leaves it unchanged.
    EXPECT_EQ(Counter()->lastPlatform.Get(), c.lastTile < 0 ? nullptr : tiles[c.lastTile]);
    EXPECT_EQ(enemies[0]->runToLastPoint, c.complete);
}

// Only a label's first character is compared with the needed letter. Tile CA therefore counts for
// CAT but not for ACT, and a second touch of C fails because A is needed by then.
INSTANTIATE_TEST_SUITE_P(
    Touches, EnemyContactTest,
    ::testing::Values(Contact{"LaterLetterFirst", "CAT", {2}, 0, -1, false},
                      Contact{"SecondLetterFirst", "CAT", {1}, 0, -1, false},
                      Contact{"WrongLetter", "CAT", {5}, 0, -1, false},
                      Contact{"BlankTile", "CAT", {4}, 0, -1, false},
                      Contact{"FirstLetter", "CAT", {0}, 1, 0, false},
                      Contact{"SameTileTwice", "CAT", {0, 0}, 1, 0, false},
                      Contact{"TwoCharactersCountTheFirst", "CAT", {3}, 1, 3, false},
                      Contact{"TwoCharactersNotTheSecond", "ACT", {3}, 0, -1, false},
                      Contact{"InOrder", "CAT", {0, 1, 2}, 2, 2, true},
                      Contact{"OneLetterWord", "T", {2}, 0, 2, true},
                      Contact{"LowerCaseWordIsUpperCased", "c", {0}, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyLetterCounterTest, TheComparisonIsCaseSensitive) {
    MakeLevel(LvlType::WordTask, "CAT", {"C"});
    // Calls the comparison directly with a lower-case letter. The word was upper-cased when read,
    // but the letter passed in is not, so it does not match.
    Counter()->CheckLetterPlatform('c', tiles[0]);
    EXPECT_EQ(Counter()->lastPlatform.Get(), nullptr);
    EXPECT_EQ(Counter()->letterIndex, 0);
}

TEST_F(EnemyLetterCounterTest, ContactsOutsideAWordLevelOrWithOtherObjectsAreIgnored) {
    // With a one-letter word, a single counted contact would set lastPlatform, so null at the end
    // proves that none counted.
    MakeLevel(LvlType::WordTask, "C", {"C"});
    GameObject* untagged = scene->CreateGameObject("Rock");
    Counter()->OnCollisionEnter(Collision{nullptr, untagged});
    Counter()->OnCollisionEnter(Collision{nullptr, nullptr});
    // The tile still shows the right letter; losing its tag alone is enough for the contact to be
    // ignored.
    tiles[0]->GetGameObject()->tag = "Untagged";
    Touch(0);
    EXPECT_EQ(Counter()->lastPlatform.Get(), nullptr);

    FreshScene();
    MakeLevel(LvlType::MathematicalTask, "C", {"C"});
    // Without this the empty word could explain the result; with it, only the level type can.
    Counter()->wordsLetters = {'C'};  // even with a word in place
    Touch(0);
    EXPECT_EQ(Counter()->lastPlatform.Get(), nullptr);
}

TEST_F(EnemyLetterCounterTest, SpellingFirstStopsTheTimerTheLabelsAndTheOtherRunners) {
    GameObject* level = MakeLevel(LvlType::WordTask, "CA", {"C", "X", "A"}, 3);
    // Turned on for all three first, so that finding it off later is an effect of the win and not
    // the starting state.
    for (Enemy* e : enemies) e->motionEnable = true;
    Touch(0);
    // Tile 0 gives C and tile 2 gives A, which completes the word; the X between them is never
    // touched.
    Touch(2);
    EXPECT_FALSE(level->GetComponent<Timer>()->isTimerActive);
    for (Platform* tile : tiles) EXPECT_EQ(tile->letter->text, "");
    EXPECT_FALSE(enemies[1]->motionEnable);
    EXPECT_FALSE(enemies[2]->motionEnable);
    // The winner walks to its last tile instead of wandering.
    EXPECT_FALSE(enemies[0]->motionEnable);
    EXPECT_TRUE(enemies[0]->runToLastPoint);
    // The aim is the position of the tile that completed the word, tile 2, and not that of the
    // first tile collected.
    EXPECT_EQ(enemies[0]->currentAim, tiles[2]->GetTransform().GetPosition());
    // Another runner can no longer progress: the labels are gone.
    Touch(0, 1);
    EXPECT_EQ(Counter(1)->letterIndex, 0);
}

TEST_F(EnemyLetterCounterTest, TheWinKeepsTheLastTileGrowsItAndStartsOneCheck) {
    GameSettings& s = kit.config->GameSettings;
    // The times are spaced so each stage can be seen alone: removals at 0.2 s, growth finished by
    // 0.6 s, and a check delayed so long that it cannot run during the test.
    s.delayPlatformDis = 0.2f;
    s.timeForScaling = 0.5f;
    s.delayAfterScaling = 100;
    s.targetScale = 1.5f;
    Instantiate(*scene, *kit.assets.FindTemplate("WordEffects"));
    GameObject* level = MakeLevel(LvlType::WordTask, "A", {"X", "A", "X", "X"}, 1);
    Touch(1);
    enemies[0]->runToLastPoint = false;  // the test stands in for the walk and its arrival
    Counter()->EnemyWin();
    // Four tiles less the kept one leaves three removals; the fourth entry is the single result
    // check.
    EXPECT_EQ(Pending(), 4u) << "three removals and one check";
    std::set<GameObject*> highlighted;
    for (VFXMeshLocator* l : scene->FindObjectsOfType<VFXMeshLocator>()) highlighted.insert(l->platform.Get());
    EXPECT_EQ(highlighted, std::set<GameObject*>{tiles[1]->GetGameObject()});

    // Six steps of 0.05 s pass the removal delay but not the 0.5 s scaling time, so only the kept
    // tile is still active.
    for (int i = 0; i < 6; ++i) scene->Frame(0.05f);  // 0.3 s
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k == 1) << "tile " << k;
    for (int i = 0; i < 6; ++i) scene->Frame(0.05f);  // 0.6 s: grown, check waiting in the controller
    EXPECT_FLOAT_EQ(tiles[1]->GetTransform().GetLocalScale().z, 1.5f);
    EXPECT_EQ(Pending(), 1u);
    // Destroying the controller must cancel the delayed check it owns; otherwise the check would
    // outlive it in the scene's scheduler.
    scene->Destroy(level->GetComponent<LevelManager>());
    scene->Frame(0.05f);
    EXPECT_EQ(Pending(), 0u) << "the waiting check belonged to the controller";
}

TEST_F(EnemyLetterCounterTest, RemovingTilesAlwaysSparesTheRunnersOwnLastTile) {
    MakeLevel(LvlType::WordTask, "A", {"A", "X", "X"});
    Touch(0);
    // Passes a tile other than the runner's last one on purpose: the tile kept is the counter's
    // lastPlatform, tile 0, whatever the argument says.
    Counter()->RemoveAllPlatforms(tiles[2]);
    // 120 frames are 2 s, which has to be longer than the configured removal delay.
    for (int i = 0; i < 120; ++i) scene->Frame(1 / 60.f);
    EXPECT_TRUE(tiles[0]->GetGameObject()->activeSelf());
    EXPECT_FALSE(tiles[1]->GetGameObject()->activeSelf());
    EXPECT_FALSE(tiles[2]->GetGameObject()->activeSelf()) << "the named tile is not the one kept";
}

TEST_F(EnemyLetterCounterTest, StayingStillStopsTheRunAnimation) {
    MakeLevel(LvlType::WordTask, "A", {"A"});
    Animator* animator = enemies[0]->GetGameObject()->FindChild("Body/Mesh")->GetComponent<Animator>();
    // Set to true first, because the parameter could otherwise be false already and the check
    // would prove nothing.
    animator->SetBool("Run/Stay", true);
    Counter()->StayStill();
    EXPECT_FALSE(animator->GetBool("Run/Stay"));
}

}  // namespace
}  // namespace tf::characters_test

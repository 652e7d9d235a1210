// The roster: runners made per level with their own starting tiles, colours, trails and names,
// the survivors' list, the names file and the flag names, and the name tag that follows a runner.
#include "characters/EnemyKit.h"

#include "characters/EnemyIndicatorsManager.h"
#include "characters/PlayerNameIndicator.h"
#include "characters/RandomNameAndCountryPicker.h"
#include "platform/ui/CanvasGroup.h"

namespace tf::characters_test {
namespace {

// Fixture for a level ready to spawn runners. MakeGenerator prepares tiles, names and looks but
// spawns nothing, so a test can still change the seed, quantity or names before it calls
// EnemyGeneration.
class EnemyGeneratorTest : public EnemyTest {
protected:
    // Expects an empty `tiles` list. A test that builds a second level must first call FreshScene
    // and clear the list, because AddTile appends to it and TilePos indexes into it.
    EnemyGenerator* MakeGenerator(LvlType type, int tileCount, int quantity) {
        MakeLevel(type);
        for (int i = 0; i < tileCount; ++i) {
            // Lays the tiles out four to a row, 2 apart; the integer division picks the row, so
            // tile 5 lands at (2, 0, 2).
            Platform* tile = AddTile({2.0f * (i % 4), 0, 2.0f * (i / 4)});
            // The height of 0.6 is what the standing test relies on: half of it is the 0.3 it
            // expects between a tile's centre and its runner.
            tile->GetTransform().SetLocalScale({1, 0.6f, 1});
        }
        picker = scene->CreateGameObject("Names")->AddComponent<RandomNameAndCountryPicker>();
        picker->m_textAsset = "Nora\nMax\nIvy";
        // Setting the text is not enough, as the names come from ReadTextFile; tests that swap the
        // text call it again.
        picker->ReadTextFile();
        generator = level->AddComponent<EnemyGenerator>();
        generator->enemyPrefab = art.runner;
        // Coats, tile materials and trails are listed in the same order, since one drawn index is
        // expected to pick from all three: A goes with A, B with B.
        generator->enemyMaterials = {art.coatA, art.coatB};
        generator->platformMaterialsOnLvl = {art.tileA, art.tileB};
        generator->trays = {art.trailA, art.trailB};
        generator->enemyQuantity = quantity;
        return generator;
    }
    EnemyGenerator* generator = nullptr;
    RandomNameAndCountryPicker* picker = nullptr;
};

TEST_F(EnemyGeneratorTest, EveryRunnerStandsOnATileOfItsOwn) {
    // As many runners as tiles: every tile is used exactly once, whatever the draws.
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        FreshScene();
        // Without this the list would still begin with the previous round's tiles, and the loops
        // below would compare runners with those.
        tiles.clear();
        MakeGenerator(LvlType::ColorTask, 8, 8);
        // Tile and colour tests seed the generator's own random source before generating; the name
        // tests further down seed Random::Global() instead.
        generator->random = Random(seed);
        generator->EnemyGeneration();
        ASSERT_EQ(generator->enemies.size(), 8u);
        ASSERT_EQ(generator->enemiesGO.size(), 8u);
        std::set<size_t> used;
        for (size_t k = 0; k < 8; ++k) {
            Enemy* e = generator->enemies[k].Get();
            EXPECT_EQ(generator->enemiesGO[k].Get(), e->GetGameObject());
            EXPECT_EQ(e->GetGameObject()->GetParent(), level);
            const Vector3 p = e->GetTransform().GetPosition();
            // Only x and z are compared here, and height is checked separately. Tiles are 2 apart,
            // so a runner can match one tile at most.
            for (size_t i = 0; i < tiles.size(); ++i)
                if (ApproximatelyEqual(Flat(p), Flat(TilePos(i)))) {
                    used.insert(i);
                    EXPECT_NEAR(p.y, TilePos(i).y + 0.3f, 1e-5f) << "half the tile's height above it";
                }
        }
        // A runner that matches no tile adds nothing and a shared tile is stored once, so reaching
        // 8 proves both that each runner is on a tile and that no two share one.
        EXPECT_EQ(used.size(), 8u) << "seed " << seed;
    }
}

TEST_F(EnemyGeneratorTest, ColourTrailAndSoughtTileColourShareOneDraw) {
    MakeGenerator(LvlType::PlayerColorTask, 12, 12);
    // The fixed seed keeps the mixed-colour check below repeatable. With even, independent draws,
    // twelve runners would all match in only 2 of 4096 cases.
    generator->random = Random(5);
    generator->EnemyGeneration();
    int coatA = 0;
    for (const Ref<Enemy>& ref : generator->enemies) {
        Enemy* e = ref.Get();
        // The coat the runner wears is taken as the record of the draw; the sought tile material
        // and the trail must then agree with it.
        const bool a = e->meshRenderer->sharedMaterial == art.coatA;
        coatA += a;
        EXPECT_EQ(e->targetPlatformMaterial, a ? art.tileA : art.tileB);
        ParticleSystem* trail = e->trailParent->GetComponentInChildren<ParticleSystem>(true);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->GetGameObject()->name, a ? "TrailA" : "TrailB");
    }
    // Colours are drawn per runner, so both show up and repeat.
    EXPECT_GT(coatA, 0);
    EXPECT_LT(coatA, 12);

    // Outside player-colour levels no tile colour is sought.
    FreshScene();
    tiles.clear();
    MakeGenerator(LvlType::ColorTask, 4, 4);
    generator->EnemyGeneration();
    // The generator is left unseeded here because the expectation holds whatever is drawn.
    for (const Ref<Enemy>& ref : generator->enemies) EXPECT_EQ(ref->targetPlatformMaterial, nullptr);
}

TEST_F(EnemyGeneratorTest, RunnersGetNamesAndAreHandedToTheAIInOrder) {
    // The camera has to exist before the runners are handed over, since each of them is expected
    // to hold it afterwards.
    MakeCamera();
    MakeGenerator(LvlType::ColorTask, 6, 4);
    generator->EnemyGeneration();
    // Runs after EnemyGeneration, as it passes on the runners made there. The AI's list starts
    // empty and must end up in the generator's order.
    generator->TransferEnemyInf();
    ASSERT_EQ(ai->enemies.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        Enemy* e = generator->enemies[k].Get();
        EXPECT_EQ(ai->enemies[k].Get(), e);
        const std::string& name = e->enemyIndicator->text;
        // Four runners share three names, so one must repeat; only membership in the file can be
        // checked.
        EXPECT_TRUE(name == "Nora" || name == "Max" || name == "Ivy") << name;
        EXPECT_EQ(e->cameraInUse.Get(), camera);
        // The state a runner waits in before the race: alive and falling towards its tile, with
        // motion still switched off.
        EXPECT_FALSE(e->motionEnable);
        EXPECT_TRUE(e->isFalling);
        EXPECT_TRUE(e->isAlive);
    }
}

TEST_F(EnemyGeneratorTest, SurvivorsAreTheRunnersStillAlive) {
    MakeGenerator(LvlType::ColorTask, 6, 4);
    generator->EnemyGeneration();
    generator->enemies[1]->SetAliveState(false);
    generator->enemies[3]->SetAliveState(false);
    const std::vector<Enemy*> alive = generator->GetAlivedEnemies();
    // Runners 1 and 3 are out, so 0 and 2 remain, in generation order. The generator's own list
    // keeps all four, which is why the loop below can still reach them.
    EXPECT_EQ(alive, (std::vector<Enemy*>{generator->enemies[0].Get(), generator->enemies[2].Get()}));
    for (const Ref<Enemy>& ref : generator->enemies) ref->SetAliveState(false);
    EXPECT_TRUE(generator->GetAlivedEnemies().empty());
}

TEST_F(EnemyGeneratorTest, ALaterGenerationReplacesTheRunners) {
    MakeGenerator(LvlType::ColorTask, 6, 3);
    generator->EnemyGeneration();
    // Held as a Ref because it reads as null once its object is destroyed; a raw pointer would
    // dangle after the second generation.
    Ref<GameObject> first = generator->enemiesGO[0];
    generator->enemyQuantity = 2;
    generator->EnemyGeneration();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(generator->enemies.size(), 2u);
    // Counts runners in the whole scene, which would reveal an old one dropped from the list but
    // left standing.
    EXPECT_EQ(scene->FindObjectsOfType<Enemy>().size(), 2u);
}

TEST_F(EnemyGeneratorTest, MoreRunnersThanTilesMakesOnePerTile) {
    MakeGenerator(LvlType::ColorTask, 3, 5);
    generator->EnemyGeneration();
    // Five runners are asked for and three tiles exist, so the count is cut to three and a message
    // is logged instead of two runners sharing a tile.
    EXPECT_EQ(generator->enemies.size(), 3u);
    EXPECT_TRUE(capture->Contains("EnemyGenerator - "));
}

// Only the line feed separates names: carriage returns, spaces and empty pieces are kept. Two line
// feeds therefore give three pieces, the last one empty when the text ends in a line feed.
TEST(NamesFile, EveryPieceBetweenLineFeedsIsAName) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Nora\nMax", {"Nora", "Max"}},
        {"Nora\nMax\n", {"Nora", "Max", ""}},
        {"Nora\r\nMax\r\n", {"Nora\r", "Max\r", ""}},
        {" Ivy \n\nLeo", {" Ivy ", "", "Leo"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(RandomNameAndCountryPicker::SplitLines(c.text), c.names) << c.text;
}

TEST_F(EnemyGeneratorTest, ANamesFileEndingInALineFeedCanNameARunnerWithNothing) {
    MakeGenerator(LvlType::ColorTask, 40, 40);
    picker->m_textAsset = "Solo\n";
    // Reading again replaces the three names loaded by MakeGenerator; had it added to them, Nora,
    // Max or Ivy could turn up in the set below.
    picker->ReadTextFile();
    generator->EnemyGeneration();
    std::set<std::string> names;
    for (const Ref<Enemy>& ref : generator->enemies) names.insert(ref->enemyIndicator->text);
    EXPECT_EQ(names, (std::set<std::string>{"", "Solo"}));
}

TEST_F(EnemyGeneratorTest, RunnersOfALevelNeverShareANameWhileOneIsFree) {
    struct Case {
        const char* names;
        int runners;
        // A multiset, so that repeated names are counted. Left empty, it selects the looser check
        // below, because which name repeats depends on the seed.
        std::multiset<std::string> expected;
    };
    const Case cases[] = {
        // As many runners as names: every name once. Drawn independently, a seed would rarely give this.
        {"Nora\nMax\nIvy", 3, {"Ivy", "Max", "Nora"}},
        // More runners than names: each name once before any repeats.
        {"Nora\nMax", 3, {}},
        // A name written twice in the file is still one name.
        {"Ada\nAda\nAda\nBo", 2, {"Ada", "Bo"}},
    };
    for (const Case& c : cases)
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            FreshScene();
            tiles.clear();
            MakeGenerator(LvlType::ColorTask, 6, c.runners);
            picker->m_textAsset = c.names;
            picker->ReadTextFile();
            // Seeded right before generation, so draws made while building the level cannot shift
            // the names.
            Random::Global() = Random(seed);
            generator->EnemyGeneration();
            std::multiset<std::string> names;
            for (const Ref<Enemy>& ref : generator->enemies) names.insert(ref->enemyIndicator->text);
            if (!c.expected.empty()) {
                EXPECT_EQ(names, c.expected) << c.names << ", seed " << seed;
            } else {
                // A total of 3 rules out any other name; with at least one of each, the split must
                // be two and one.
                EXPECT_EQ(names.count("Nora") + names.count("Max"), 3u);
                EXPECT_GE(names.count("Nora"), 1u) << "seed " << seed;
                EXPECT_GE(names.count("Max"), 1u) << "seed " << seed;
            }
        }
}

TEST_F(EnemyGeneratorTest, AFreeFirstDrawIsKeptAsItIs) {
    // Names only change where they would clash, so levels without a clash keep the names (and the
    // random sequence) a plain draw gives.
    picker = scene->CreateGameObject("Names")->AddComponent<RandomNameAndCountryPicker>();
    picker->m_textAsset = "Nora\nMax\nIvy\nLeo\nMia";
    picker->ReadTextFile();
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Random::Global() = Random(seed);
        const std::string plain = picker->GetRandomPlayerInfo().playerName;
        // The next value in the sequence serves as a fingerprint of how many draws the plain pick
        // used up.
        const uint32_t after = Random::Global().NextUInt32();
        Random::Global() = Random(seed);
        std::vector<std::string> inUse;
        for (const char* n : {"Nora", "Max", "Ivy", "Leo", "Mia"})
            if (n != plain) inUse.push_back(n);
        // Four names differ from the plain pick and the first two are kept. If the pick is Max,
        // Nora and Ivy are in use, so the pick itself is free.
        inUse.resize(2);
        EXPECT_EQ(picker->GetRandomPlayerInfo(inUse).playerName, plain);
        EXPECT_EQ(Random::Global().NextUInt32(), after) << "no extra draw";
        // A clash with the only free name left gives that name.
        Random::Global() = Random(seed);
        std::vector<std::string> allBut = {"Nora", "Max", "Ivy", "Leo", "Mia"};
        // Odd seeds leave only Leo free and even seeds only Nora, so the outcome is known whatever
        // is drawn first.
        std::erase(allBut, std::string(seed % 2 ? "Leo" : "Nora"));
        const std::string drawn = picker->GetRandomPlayerInfo(allBut).playerName;
        EXPECT_EQ(drawn, seed % 2 ? "Leo" : "Nora");
    }
}

// Digits, spaces and punctuation are dropped, and the case of later letters is left alone:
// "eSpana" becomes "ESpana", not "Espana".
TEST(FlagNames, OnlyLettersAreKeptAndTheFirstIsUpperCased) {
    struct Case {
        const char* picture;
        const char* country;
    };
    const Case cases[] = {
        {"south_korea", "Southkorea"}, {"united_states", "Unitedstates"}, {"flag-new zealand 2!", "Flagnewzealand"},
        {"FRANCE", "FRANCE"},          {"eSpana", "ESpana"},               {"123_-", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RandomNameAndCountryPicker::CountryNameFromPicture(c.picture), c.country) << c.picture;
    EXPECT_EQ(RandomNameAndCountryPicker::ToUpperFirstLetter(""), "");
    EXPECT_EQ(RandomNameAndCountryPicker::ToUpperFirstLetter("max"), "Max");
    // Only the character at position 0 is looked at; a leading digit stays, and the first letter
    // after it is not raised.
    EXPECT_EQ(RandomNameAndCountryPicker::ToUpperFirstLetter("1max"), "1max");
}

TEST_F(EnemyGeneratorTest, PlayerInfoPairsAFlagWithItsCleanedName) {
    picker = scene->CreateGameObject("Names")->AddComponent<RandomNameAndCountryPicker>();
    EXPECT_EQ(RandomNameAndCountryPicker::Instance.Get(), picker);
    // The asset set is shared between tests and may already hold this sprite, so it is added only
    // when the lookup fails.
    Sprite* flag = kit.assets.FindSprite("flag-test_land");
    if (!flag) {
        flag = kit.assets.AddSprite("flag-test_land", 4, 2);
        flag->name = "flag-test_land";
    }
    // With one flag and one name to choose from, the result is the same for any random state.
    picker->countries = {flag};
    picker->m_textAsset = "Ada";
    picker->ReadTextFile();
    const RandomPlayerInfo info = picker->GetRandomPlayerInfo();
    EXPECT_EQ(info.playerName, "Ada");
    EXPECT_EQ(info.countryName, "Flagtestland");
    EXPECT_EQ(info.countrySprite, flag);
    EXPECT_EQ(Singleton<EnemyIndicatorsManager>::Instance()->GetRandomIndicator(), "Ada");
}

TEST_F(EnemyGeneratorTest, NameTagKeepsItsOffsetAndTransparencyOrStaysHidden) {
    GameObject* runner = scene->CreateGameObject("Runner");
    runner->transform.SetLocalPosition({1, 0, 1});
    GameObject* tagObject = scene->CreateGameObject("Tag");
    tagObject->transform.SetLocalPosition({1, 2, 1});
    CanvasGroup* group = tagObject->AddComponent<CanvasGroup>();
    auto indicator = std::make_unique<PlayerNameIndicator>();
    // The fields are filled in before the component is attached, because the offset to the tag is
    // already worked out by the time AttachComponent returns.
    indicator->PlayerIndicator = Ref<CanvasGroup>(group);
    indicator->Transparency = 0.4f;
    PlayerNameIndicator* raw = indicator.get();
    runner->AttachComponent(std::move(indicator));
    // The offset is runner minus tag: (1, 0, 1) - (1, 2, 1) = (0, -2, 0). The tag is later placed
    // at the runner's position minus this, (5, 1, -3) - (0, -2, 0) = (5, 3, -3).
    EXPECT_TRUE(ApproximatelyEqual(raw->offset, Vector3(0, -2, 0)));

    runner->transform.SetPosition({5, 1, -3});
    runner->transform.SetRotation(FromEuler({0, 90, 0}));
    Frames(1);
    EXPECT_TRUE(ApproximatelyEqual(tagObject->transform.GetPosition(), Vector3(5, 3, -3)));
    EXPECT_FLOAT_EQ(group->alpha, 0.4f);

    raw->IsEnabled = false;
    // Repeated to show that a disabled indicator hides its tag on every frame, not just once when
    // it is switched off.
    for (int i = 0; i < 3; ++i) {
        tagObject->SetActive(true);  // something else shows it
        Frames(1);
        EXPECT_FALSE(tagObject->activeSelf());
    }
    raw->IsEnabled = true;
    Frames(1);
    EXPECT_TRUE(tagObject->activeSelf());
}

}  // namespace
}  // namespace tf::characters_test

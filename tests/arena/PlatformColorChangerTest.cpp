// Dealing the level's colours from a shuffled bag, and the two colour finishes: which tiles stay,
// grow and are highlighted, which vanish, and how many result checks reach the level controller.
#include <algorithm>
#include <set>

#include "ArenaKit.h"
#include "characters/PlayerControl.h"
#include "platform/physics/Physics.h"
#include "presentation/VFXManager.h"
#include "presentation/VFXMeshLocator.h"

namespace tf::arena_test {
namespace {

// Builds one-row floors and checks how PlatformColorChanger colours them and clears them at the
// end of a round. Some tests deal through RenewPlatformsMaterials; the finish tests mostly ask for
// zero dealt tiles and set a known layout with Paint. A finish leaves delayed steps waiting, so
// the tests count PendingSteps right after the call, then run frames past the configured delays
// and look at which tiles are still active. The colour finish queues its removals itself, while
// the player finish marks the tile to keep and leaves the removals to VanishAllLeftPlatform.
class ColorChangerTest : public ArenaTest {
protected:
    // A one-row floor of `columns` tiles with the given colour counts.
    GameObject* MakeColourLevel(int columns, const json& materials, const json& counts,
                                LvlType type = LvlType::ColorTask, const char* name = "Level") {
        // Materials and counts are paired by index: the first count belongs to the first material.
        json changer{{"type", "PlatformColorChanger"}, {"lvlMaterials", materials}, {"platformQuantity", counts}};
        return MakeLevel(json::array({Definition(type), Floor(columns), changer, Controller()}), name);
    }
    static PlatformColorChanger* Changer(GameObject* level) { return level->GetComponent<PlatformColorChanger>(); }
    // Lists the colours in tile order, with null for a tile that was dealt none.
    static std::vector<Material*> Dealt(GameObject* level) {
        std::vector<Material*> out;
        for (Platform* p : Tiles(level)) out.push_back(p->platformMaterial);
        return out;
    }
    // Needs a VFXManager in the scene, so the Effects template must be instantiated first. Empty
    // container entries and switched-off effects are not counted.
    int ActiveHighlights() {
        VFXManager* vfx = scene->FindObjectOfType<VFXManager>();
        int n = 0;
        for (const auto& h : vfx->highlightEffectContainer) n += h && h->activeSelf();
        return n;
    }
    // The tile objects the highlights were put on.
    std::set<GameObject*> HighlightedTiles() {
        // Counting effects cannot tell whether two sit on one tile. Used with ActiveHighlights, a
        // count of 2 and a set of two tiles shows one highlight on each.
        std::set<GameObject*> out;
        for (VFXMeshLocator* l : scene->FindObjectsOfType<VFXMeshLocator>()) out.insert(l->platform.Get());
        return out;
    }
    // Times are in seconds. The tests keep vanish below scaling so both stages can be looked at
    // separately, and pass 100 for the last delay so a result check is still waiting when the test
    // ends.
    void UseTimings(float vanish, float scaling, float afterScaling) {
        GameSettings& s = kit.config->GameSettings;
        s.delayPlatformDis = vanish;
        s.timeForScaling = scaling;
        s.delayAfterScaling = afterScaling;
        s.targetScale = 1.4f;
    }
    // Colours the first tiles directly, without the bag, so a test knows which tile has which
    // colour. The list must not be longer than the floor.
    static void Paint(GameObject* level, const std::vector<Material*>& colours) {
        std::vector<Platform*> tiles = Tiles(level);
        for (size_t k = 0; k < colours.size(); ++k) tiles[k]->SetNewMaterial(colours[k]);
    }
};

TEST_F(ColorChangerTest, EachColourGoesToExactlyItsCountOfTiles) {
    GameObject* level = MakeColourLevel(5, {"Red", "Blue"}, {3, 2});
    Changer(level)->RenewPlatformsMaterials();
    std::vector<Material*> dealt = Dealt(level);
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), kit.red), 3);
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), kit.blue), 2);
    for (Platform* tile : Tiles(level)) {
        // The colour on screen and the colour the rules compare are kept in separate fields and
        // must agree after a deal.
        EXPECT_EQ(tile->meshRenderer->sharedMaterial, tile->platformMaterial);
        EXPECT_EQ(tile->correctPlatform, tile->platformMaterial == kit.red) << "red is the target";
    }
}

TEST_F(ColorChangerTest, TheBagIsShuffledFromTheLastEntryDownAndDealtInTileOrder) {
    GameObject* level = MakeColourLevel(6, {"Red", "Blue", "Green"}, {1, 2, 3});
    for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
        // The seed is set twice because making the reference generator may use it up. Both sides
        // then start from the same state, so the deal has to build the bag in material order, 1
        // red, 2 blue, 3 green, and shuffle it with one fresh generator to match.
        RandomSeeds::SetFixedSeed(seed);
        Random reference = Random::FromClock();
        std::vector<Material*> bag = {kit.red, kit.blue, kit.blue, kit.green, kit.green, kit.green};
        Shuffle(bag, reference);

        RandomSeeds::SetFixedSeed(seed);
        Changer(level)->RenewPlatformsMaterials();
        EXPECT_EQ(Dealt(level), bag) << "seed " << seed;
    }
}

TEST_F(ColorChangerTest, TwoStartsOfALevelDealDifferentOrders) {
    std::set<std::vector<Material*>> orders;
    for (uint64_t seed : {1u, 2u, 3u}) {
        scene.reset();  // the old level goes with its scene, as a restart replaces the level copy
        scene = std::make_unique<Scene>();
        RandomSeeds::SetFixedSeed(seed);
        GameObject* level = MakeColourLevel(5, {"Red", "Blue"}, {3, 2});
        Changer(level)->RenewPlatformsMaterials();
        orders.insert(Dealt(level));
    }
    // Three reds and two blues allow 10 different orders, so two seeds may agree by chance; one
    // difference among the three is enough. The seeds are fixed, so the outcome is the same on
    // each run.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(ColorChangerTest, TilesPastTheCountsKeepTheTemplateColourAndVanishAtTheEnd) {
    UseTimings(0.2f, 0.5f, 100);
    GameObject* level = MakeColourLevel(5, {"Red"}, {2});
    Changer(level)->RenewPlatformsMaterials();
    std::vector<Platform*> tiles = Tiles(level);
    // The bag holds two entries and is dealt from tile 0, so tiles 2 to 4 get nothing: their
    // colour field stays null while the renderer keeps the template's grey.
    for (int k = 2; k < 5; ++k) {
        EXPECT_EQ(tiles[k]->platformMaterial, nullptr);
        EXPECT_EQ(tiles[k]->meshRenderer->sharedMaterial, kit.grey);
    }
    Changer(level)->LevelColorFinish(kit.red);
    // At 60 frames a second this is 0.25 s, just past the 0.2 s vanish delay.
    Frames(15);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k < 2) << "tile " << k;
}

TEST_F(ColorChangerTest, CountsBeyondTheFloorDealWhatFitsAndWarnOnce) {
    // Seven colours for five tiles. Which two are left over depends on the shuffle, so the test
    // asks only that no tile is bare and that the surplus gives one warning, not one per colour
    // left over.
    GameObject* level = MakeColourLevel(5, {"Red", "Blue"}, {4, 3});
    Changer(level)->RenewPlatformsMaterials();
    for (Material* m : Dealt(level)) EXPECT_TRUE(m == kit.red || m == kit.blue);
    EXPECT_EQ(capture->CountContaining(LogLevel::Warning, "PlatformColorChanger"), 1);
}

TEST_F(ColorChangerTest, CountsWithoutAMaterialAreLeftOut) {
    GameObject* level = MakeColourLevel(4, {"Red"}, {2});
    PlatformColorChanger* changer = Changer(level);
    changer->platformQuantity = {2, 2};  // one count too many, as a hand-edited level might have
    changer->RenewPlatformsMaterials();
    std::vector<Material*> dealt = Dealt(level);
    // The second count has no material at its index and is dropped, which leaves two of the four
    // tiles without a colour even though the counts add up to the floor's size.
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), kit.red), 2);
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), nullptr), 2);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "PlatformColorChanger"));
}

TEST_F(ColorChangerTest, KeptTilesGrowAreHighlightedAndEachStartsOneCheck) {
    UseTimings(0.2f, 0.5f, 100);
    Instantiate(*scene, *kit.assets.FindTemplate("Effects"));
    GameObject* level = MakeColourLevel(5, {"Red"}, {0});
    Paint(level, {kit.red, kit.blue, kit.red, kit.blue, kit.blue});
    std::vector<Platform*> tiles = Tiles(level);
    // Starting from zero means the steps counted after the finish all come from it.
    ASSERT_EQ(PendingSteps(), 0u);

    Changer(level)->LevelColorFinish(kit.red);

    // Three removals and two checks waiting; the red tiles are highlighted and not marked to stay.
    EXPECT_EQ(PendingSteps(), 5u);
    EXPECT_EQ(ActiveHighlights(), 2);
    EXPECT_EQ(HighlightedTiles(), (std::set<GameObject*>{tiles[0]->GetGameObject(), tiles[2]->GetGameObject()}));
    // A kept tile survives here because no removal is queued for it, not because of the flag; the
    // flag matters in the player-colour finish.
    EXPECT_FALSE(tiles[0]->prohibitedToVanish);
    EXPECT_FALSE(tiles[2]->prohibitedToVanish);

    Frames(6, 0.05f);  // 0.3 s: the others are gone, the checks still wait
    for (int k = 0; k < 5; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k == 0 || k == 2) << "tile " << k;
    EXPECT_EQ(PendingSteps(), 2u);

    Frames(6, 0.05f);  // 0.6 s: grown, and each check has reached the level controller
    // The growth ends at 0.5 s with targetScale, 1.4. A removed tile is switched off but not
    // destroyed, so its unchanged scale can still be read below.
    EXPECT_FLOAT_EQ(tiles[0]->GetTransform().GetLocalScale().z, 1.4f);
    EXPECT_FLOAT_EQ(tiles[2]->GetTransform().GetLocalScale().z, 1.4f);
    EXPECT_FLOAT_EQ(tiles[1]->GetTransform().GetLocalScale().z, 1.0f);
    // The same number as before but a later stage: the growth is over and both checks now wait out
    // the 100 s delay. Destroying the controller drops them, which shows who owns them.
    EXPECT_EQ(PendingSteps(), 2u);
    scene->Destroy(level->GetComponent<LevelManager>());
    Frames(1, 0.05f);
    EXPECT_EQ(PendingSteps(), 0u) << "the two waiting checks belonged to the controller";
}

TEST_F(ColorChangerTest, WithoutATargetEveryTileVanishesAndNoCheckStarts) {
    UseTimings(0.2f, 0.5f, 100);
    GameObject* level = MakeColourLevel(3, {"Red"}, {0});
    // The tiles were dealt no colour, so their material is null just like the target. A bare
    // comparison would match them all and keep the whole floor; a null target has to mean that
    // nothing matches.
    Changer(level)->LevelColorFinish(nullptr);
    EXPECT_EQ(PendingSteps(), 3u);
    Frames(15);
    for (Platform* tile : Tiles(level)) EXPECT_FALSE(tile->GetGameObject()->activeSelf());
    EXPECT_EQ(PendingSteps(), 0u);
}

// ---- The player-colour finish ----

class PlayerColorTest : public ColorChangerTest {
protected:
    // Red is the target in these tests, and it sits on tiles 1 and 3 so that colour alone cannot
    // pick the player's tile. The body is kinematic so that it stays where StandOn puts it, and it
    // is made known as the player both by its tag and through PlayerControl, since the finish
    // takes no runner as argument.
    PlayerColorTest() {
        UseTimings(0.2f, 0.5f, 100);
        Instantiate(*scene, *kit.assets.FindTemplate("Effects"));
        level = MakeColourLevel(4, {"Red"}, {0}, LvlType::PlayerColorTask);
        Paint(level, {kit.blue, kit.red, kit.green, kit.red});
        tiles = Tiles(level);
        body = scene->CreateGameObject("Runner");
        body->tag = "Player";
        Rigidbody* rb = body->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        body->AddComponent<CapsuleCollider>();
        Singleton<PlayerControl>::Instance()->playerRb = rb;
    }
    // Runs a frame, so take any PendingSteps baseline after this call.
    void StandOn(int k) {
        body->transform.SetPosition(tiles[k]->GetTransform().GetPosition() + Vector3(0, 1.1f, 0));
        Frames(1, 0.05f);  // long enough for a physics step to pick up the new pose
    }
    GameObject* level = nullptr;
    GameObject* body = nullptr;
    std::vector<Platform*> tiles;
};

TEST_F(PlayerColorTest, ThePlayersTileOfTheTargetColourStaysWithOneCheck) {
    StandOn(3);
    const size_t before = PendingSteps();
    Changer(level)->LevelPlayerColorFinish();
    EXPECT_EQ(Changer(level)->lastPlatform.Get(), tiles[3]);
    EXPECT_TRUE(tiles[3]->prohibitedToVanish);
    EXPECT_FALSE(tiles[1]->prohibitedToVanish) << "another red tile is not the player's";
    // The one new step is the player's check. No removals are queued yet; they start with
    // VanishAllLeftPlatform, which spares the marked tiles.
    EXPECT_EQ(PendingSteps(), before + 1);
    EXPECT_EQ(HighlightedTiles(), std::set<GameObject*>{tiles[3]->GetGameObject()});

    Changer(level)->VanishAllLeftPlatform();
    Frames(36);  // 0.6 s
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k == 3) << "tile " << k;
    EXPECT_FLOAT_EQ(tiles[3]->GetTransform().GetLocalScale().z, 1.4f);
}

TEST_F(PlayerColorTest, ThePlayersTileOfAnotherColourGoesWithTheRest) {
    StandOn(2);
    // Tile 0 is blue, so the flag alone can save it. Both red tiles vanish below because no
    // runner's mark protects them.
    tiles[0]->SetVanishProhibition(true);  // a computer runner's own correct tile
    const size_t before = PendingSteps();
    Changer(level)->LevelPlayerColorFinish();
    EXPECT_EQ(Changer(level)->lastPlatform.Get(), tiles[2]);
    EXPECT_FALSE(tiles[2]->prohibitedToVanish);
    EXPECT_EQ(PendingSteps(), before) << "no check from the player";
    EXPECT_EQ(ActiveHighlights(), 0);

    Changer(level)->VanishAllLeftPlatform();
    Frames(15);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tiles[k]->GetGameObject()->activeSelf(), k == 0) << "tile " << k;
}

TEST_F(PlayerColorTest, TheTileUnderATransformIsFoundAlongItsOwnDownDirection) {
    PlatformColorChanger* changer = Changer(level);
    // Lets physics take in the tiles' colliders before the first downward look.
    Frames(1, 0.05f);
    GameObject* probe = scene->CreateGameObject("Probe");

    // Tiles are one unit apart, so the probe's x is the index of the tile below it.
    probe->transform.SetPosition({1, 1, 0});
    changer->IdentifyLastPlatform(probe->transform);
    EXPECT_EQ(changer->lastPlatform.Get(), tiles[1]);

    // Off the floor, nothing below: the last tile found stays.
    probe->transform.SetPosition({9, 1, 0});
    changer->IdentifyLastPlatform(probe->transform);
    EXPECT_EQ(changer->lastPlatform.Get(), tiles[1]);

    // Upside down under the floor, its "down" points up at the tile.
    probe->transform.SetPosition({2, -1, 0});
    probe->transform.SetEulerAngles({180, 0, 0});
    changer->IdentifyLastPlatform(probe->transform);
    EXPECT_EQ(changer->lastPlatform.Get(), tiles[2]);

    // A tile that has lost its tag is not taken for a tile.
    tiles[3]->GetGameObject()->tag = "Untagged";
    probe->transform.SetPosition({3, 1, 0});
    // The probe is still upside down from the step before; without this it would look away from
    // the floor and the tag would not be tried at all.
    probe->transform.SetEulerAngles({0, 0, 0});
    changer->IdentifyLastPlatform(probe->transform);
    EXPECT_EQ(changer->lastPlatform.Get(), tiles[2]);
    // The tag goes back on so that the crate is the one reason left for tile 3 not to be found.
    tiles[3]->GetGameObject()->tag = "Platform";

    // Something in the way that is not a tile keeps the last tile as well.
    GameObject* crate = scene->CreateGameObject("Crate");
    crate->transform.SetPosition({3, 0.8f, 0});
    crate->AddComponent<BoxCollider>();
    Frames(1, 0.05f);
    // Raised from 1 to 2 so the look down starts above the crate, centred at 0.8, and meets it
    // before the tile. The nearest hit decides, and the search does not go on through it to the
    // tile.
    probe->transform.SetPosition({3, 2, 0});
    probe->transform.SetEulerAngles({0, 0, 0});
    changer->IdentifyLastPlatform(probe->transform);
    EXPECT_EQ(changer->lastPlatform.Get(), tiles[2]);
}

}  // namespace
}  // namespace tf::arena_test

// One tile: vanishing (switch-off and dissolve on their own clocks), growing, its label, picture,
// colour and coin point; and the water that ends a fall.
#include <climits>

#include "ArenaKit.h"
#include "arena/WaterTrigger.h"
#include "characters/Enemy.h"
#include "characters/PlayerControl.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Widgets.h"
#include "presentation/VFXManager.h"

namespace tf::arena_test {
namespace {

// Exercises a single tile without playing a level, and then the water below the arena. MakeTile
// spawns a tile, and the tests call its methods directly and run frames to watch timed effects at
// chosen moments. Several of them turn on the difference between the shared material, which other
// tiles also use, and the tile's own copy, which the dissolve changes. The water tests hand a
// runner's collider to OnTriggerEnter, except the last, which lets the physics step deliver it.
class PlatformTest : public ArenaTest {
protected:
    Platform* MakeTile(GameObject* parent = nullptr) {
        GameObject* o = Instantiate(*scene, *kit.tile, SpawnOptions{parent});
        // A failed spawn gives null instead of a crash here, so the caller must expect that.
        return o ? o->GetComponent<Platform>() : nullptr;
    }
    // Reads the material in use at the moment: the tile's own copy once it has one, otherwise the
    // shared asset.
    static float Dissolve(Platform* tile) { return tile->meshRenderer->CurrentMaterial()->GetFloat("_DissolveValue"); }
};

TEST_F(PlatformTest, AVanishingTileSwitchesOffHalfWayThroughItsDissolve) {
    kit.config->GameSettings.delayPlatformDis = 0.5f;
    Platform* tile = MakeTile();
    tile->RemoveCurrentPlatform(kit.config->GameSettings.delayPlatformDis);

    // A frame is 1/60 s, so 29 frames reach 0.483 s and the next one reaches 0.5 s.
    Frames(29);
    EXPECT_TRUE(tile->GetGameObject()->activeSelf()) << "still shown just before 0.5 s";
    Frames(1);
    EXPECT_FALSE(tile->GetGameObject()->activeSelf()) << "off at 0.5 s";
    // Half way through the dissolve under the default curve, and still running with the tile off.
    EXPECT_NEAR(Dissolve(tile), EaseValue(kDefaultEase, 0.5f), 1e-3);
    // This makes 59 frames in all, one short of the full second. The removal delay of 0.5 s is
    // half the dissolve, which runs on after the object is switched off.
    Frames(29);
    EXPECT_LT(Dissolve(tile), 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Dissolve(tile), 1.0f) << "gone at 1 s";
    // The dissolve works on the tile's own copy; the shared colour every other tile uses is untouched.
    EXPECT_TRUE(tile->meshRenderer->HasOwnMaterial());
    EXPECT_EQ(kit.grey->GetFloat("_DissolveValue"), 0.0f);
}

// Every tile keeps one copy of its colour ready, so that a whole floor dissolving in one frame
// makes no copies then; the copy follows the tile's colour and goes back when it is not used.
TEST_F(PlatformTest, ATileKeepsACopyOfItsColourReadyForItsDissolve) {
    MakeLevel(json::array({Definition(LvlType::ColorTask, "Red")}));
    // The counts are taken before the tile exists and later compared as differences, so copies
    // already held by other tiles do not matter.
    const size_t greyBefore = kit.grey->PreparedCopies();
    const size_t redBefore = kit.red->PreparedCopies();
    Platform* tile = MakeTile();
    ASSERT_EQ(tile->meshRenderer->sharedMaterial, kit.grey);
    EXPECT_EQ(kit.grey->PreparedCopies(), greyBefore + 1);

    tile->SetNewMaterial(kit.red);
    EXPECT_EQ(kit.grey->PreparedCopies(), greyBefore) << "the copy of the old colour is given back";
    EXPECT_EQ(kit.red->PreparedCopies(), redBefore + 1);

    // A copy made before the colour was edited is brought up to date when the dissolve takes it.
    const Color red = kit.red->color;
    // The ready copy was made with the old colour, so this edit leaves it out of date until the
    // dissolve takes it.
    kit.red->color = Color(0.25f, 0.5f, 0.75f, 1);
    tile->RemoveCurrentPlatform(0.5f);
    // Two frames are enough for the dissolve value to rise above zero, which the check on the copy
    // further down needs.
    Frames(2);
    EXPECT_EQ(kit.red->PreparedCopies(), redBefore) << "the dissolve took the ready copy";
    const Material* own = tile->meshRenderer->CurrentMaterial();
    ASSERT_NE(own, kit.red);
    EXPECT_EQ(own->color, kit.red->color);
    EXPECT_EQ(own->name, kit.red->name + " (Instance)");
    EXPECT_EQ(own->Asset(), kit.red);
    EXPECT_GT(own->GetFloat("_DissolveValue"), 0.0f);
    EXPECT_EQ(kit.red->GetFloat("_DissolveValue"), 0.0f) << "the shared colour is untouched";
    // The asset is shared, so its saved colour is put back once the edited one has been checked.
    kit.red->color = red;

    // A tile that never dissolved gives its copy back when it goes.
    Platform* kept = MakeTile();
    EXPECT_EQ(kit.grey->PreparedCopies(), greyBefore + 1);
    // The tile was never removed, so its copy is still unused, and destroying the tile must bring
    // the grey count back to where it began.
    scene->DestroyImmediate(kept->GetGameObject());
    EXPECT_EQ(kit.grey->PreparedCopies(), greyBefore);
}

TEST_F(PlatformTest, ATileMarkedToStayIgnoresRemoval) {
    Platform* tile = MakeTile();
    tile->SetVanishProhibition(true);
    tile->RemoveCurrentPlatform(0.5f);
    EXPECT_EQ(PendingSteps(), 0u);
    // Ninety frames are 1.5 s, longer than the full 1 s that a removal with a 0.5 s delay would
    // take, so a late switch-off would show as well.
    Frames(90);
    EXPECT_TRUE(tile->GetGameObject()->activeSelf());
    EXPECT_FALSE(tile->meshRenderer->HasOwnMaterial()) << "no dissolve was started";
    EXPECT_EQ(Dissolve(tile), 0.0f);
}

TEST_F(PlatformTest, ATileSwitchedOffLeavesItsHolderOnAndItsColliderLeavesTheWorld) {
    GameObject* holder = scene->CreateGameObject("Holder");
    Platform* tile = MakeTile(holder);
    Frames(1);
    RaycastHit hit;
    // The ray starts two units above the tile and points down. It must hit first, or the miss
    // after the removal would prove nothing.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile->GetGameObject());

    tile->RemoveCurrentPlatform(0.1f);
    // Ten frames are about 0.167 s, past the 0.1 s delay.
    Frames(10);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_FALSE(tile->GetGameObject()->activeSelf());
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
}

TEST_F(PlatformTest, AWinningTileGrowsOnlyAlongItsDepth) {
    Platform* tile = MakeTile();
    tile->GetTransform().SetLocalScale({0.9f, 1, 0.9f});
    tile->ScaleCurrentPlatform(0.5f, 1.4f);
    Frames(15);
    // Fifteen frames are half of the 0.5 s. The depth goes from 0.9 to 1.4, a change of 0.5, so
    // the eased fraction is multiplied by 0.5 and added to 0.9.
    EXPECT_NEAR(tile->GetTransform().GetLocalScale().z, 0.9f + 0.5f * EaseValue(kDefaultEase, 0.5f), 1e-3);
    Frames(15);
    EXPECT_FLOAT_EQ(tile->GetTransform().GetLocalScale().z, 1.4f);
    EXPECT_FLOAT_EQ(tile->GetTransform().GetLocalScale().x, 0.9f);
    EXPECT_FLOAT_EQ(tile->GetTransform().GetLocalScale().y, 1.0f);
}

// Many refused labels are paired with the number a looser parser would return: "12a" with 12,
// "1.0" with 1, "1e1" with 10, "+" with 0. A false result there comes from the strict reading and
// not from a different number.
TEST_F(PlatformTest, TheLabelCountsOnlyWhenItReadsAsThatWholeNumber) {
    struct Case {
        const char* label;
        int32_t answer;
        bool expected;
    } cases[] = {
        {"12", 12, true},
        {"1", 12, false},
        {"", 12, false},
        {"A", 12, false},
        {"-7", -7, true},
        {"+12", 12, true},
        {"0012", 12, true},
        {"-0", 0, true},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"2147483648", INT_MIN, false},  // does not fit, and must not wrap round
        {" 12", 12, false},
        {"12 ", 12, false},
        {"12a", 12, false},
        {"1.0", 1, false},
        {"1e1", 10, false},
        {"+", 0, false},
        {"-", 0, false},
        {"+-3", -3, false},
        {"--3", 3, false},
    };
    Platform* tile = MakeTile();
    for (const auto& c : cases) {
        // The text is written straight to the label, so it reaches the comparison exactly as the
        // table has it, without the upper-casing of SetNewLetter.
        tile->letter->text = c.label;
        EXPECT_EQ(tile->CompareTextContent(c.answer), c.expected) << "label \"" << c.label << "\" vs " << c.answer;
    }
}

TEST_F(PlatformTest, ATileWithoutALabelMatchesNoAnswer) {
    GameObject* o = Instantiate(*scene, *kit.bareTile);
    // Zero is asked for because a missing label must not count as the number 0.
    EXPECT_FALSE(o->GetComponent<Platform>()->CompareTextContent(0));
}

TEST_F(PlatformTest, LettersShowInUpperCaseAndNoneClearsTheLabel) {
    Platform* tile = MakeTile();
    // The braces and the digit have no upper case and must come through unchanged. The two bytes
    // \xc3\xa9 are one UTF-8 character; changing either byte alone would break it, so only the x
    // after them is raised.
    const std::string lower = "a", word = "cAt9{z}", accented = "\xc3\xa9x";
    tile->SetNewLetter(&lower);
    EXPECT_EQ(tile->letter->text, "A");
    tile->SetNewLetter(&word);
    EXPECT_EQ(tile->letter->text, "CAT9{Z}");
    tile->SetNewLetter(&accented);
    EXPECT_EQ(tile->letter->text, "\xc3\xa9X") << "a character outside ASCII is kept whole";
    // A null pointer means no letter and blanks the label, unlike a null material or picture,
    // which leaves the tile as it is.
    tile->SetNewLetter(nullptr);
    EXPECT_EQ(tile->letter->text, "");

    // A tile without a label takes letters without complaint.
    GameObject* bare = Instantiate(*scene, *kit.bareTile);
    bare->GetComponent<Platform>()->SetNewLetter(&lower);
}

TEST_F(PlatformTest, AColourMarksTheTileCorrectOnlyOnAColourLevel) {
    struct Case {
        const char* name;
        LvlType type;
        // The mark before the call. On the colour level it starts opposite to the expected result,
        // so the rows prove that the call both sets and clears it; on the other levels it must
        // simply survive.
        bool before;
        Material* given;
        bool after;
    } cases[] = {
        {"colour level, target colour", LvlType::ColorTask, false, kit.red, true},
        {"colour level, other colour", LvlType::ColorTask, true, kit.blue, false},
        {"word level keeps a set mark", LvlType::WordTask, true, kit.blue, true},
        {"word level keeps a clear mark", LvlType::WordTask, false, kit.red, false},
        {"player-colour level keeps the mark", LvlType::PlayerColorTask, false, kit.red, false},
    };
    for (const auto& c : cases) {
        GameObject* level = MakeLevel(json::array({Definition(c.type, "Red")}));
        // The tile hangs under the level, so destroying the level at the end of the pass removes
        // both before the next case builds its own.
        Platform* tile = MakeTile(level);
        tile->correctPlatform = c.before;
        // Asking for the material gives the tile its own copy. SetNewMaterial has to drop that
        // copy, or the tile would go on showing it in place of the new colour.
        tile->meshRenderer->GetMaterial();  // a tile that had dissolved a little has its own copy
        tile->SetNewMaterial(c.given);
        EXPECT_EQ(tile->correctPlatform, c.after) << c.name;
        EXPECT_EQ(tile->platformMaterial, c.given) << c.name;
        EXPECT_EQ(tile->meshRenderer->sharedMaterial, c.given) << c.name;
        EXPECT_EQ(tile->meshRenderer->CurrentMaterial(), c.given) << c.name << ": the shared asset, not a copy";
        scene->DestroyImmediate(level);
    }
}

TEST_F(PlatformTest, NoMaterialLeavesTheTileAsItWas) {
    MakeLevel(json::array({Definition(LvlType::ColorTask, "Red")}));
    Platform* tile = MakeTile();
    tile->SetNewMaterial(kit.red);
    tile->SetNewMaterial(nullptr);
    EXPECT_EQ(tile->platformMaterial, kit.red);
    EXPECT_EQ(tile->meshRenderer->sharedMaterial, kit.red);
    // On a colour level a null taken as a colour would differ from the target and clear the mark,
    // so the mark shows that the call did nothing.
    EXPECT_TRUE(tile->correctPlatform);
}

TEST_F(PlatformTest, APictureShowsWithItsMarkAndNoneChangesNothing) {
    Platform* tile = MakeTile();
    GameObject* pictureObject = tile->imageTask->GetGameObject();
    // The mark is passed as true but must stay false: without a picture the call changes neither
    // the widget nor the mark.
    tile->SetNewImage(nullptr, true);
    EXPECT_FALSE(pictureObject->activeSelf());
    EXPECT_FALSE(tile->IsItCorrectImage());

    tile->SetNewImage(kit.picture, true);
    EXPECT_TRUE(pictureObject->activeSelf());
    EXPECT_EQ(tile->imageTask->sprite, kit.picture);
    EXPECT_TRUE(tile->IsItCorrectImage());

    // The opposite case: false comes without a picture, so the earlier mark and sprite both stay.
    tile->SetNewImage(nullptr, false);
    EXPECT_TRUE(tile->IsItCorrectImage());
    EXPECT_EQ(tile->imageTask->sprite, kit.picture);

    // A tile without a picture widget still knows whether it holds the target picture.
    Platform* bare = Instantiate(*scene, *kit.bareTile)->GetComponent<Platform>();
    bare->SetNewImage(kit.picture, true);
    EXPECT_TRUE(bare->IsItCorrectImage());
}

TEST_F(PlatformTest, APictureFadesOutInAQuarterSecondAndStaysOn) {
    Platform* tile = MakeTile();
    tile->SetNewImage(kit.picture, false);
    tile->SmoothlyRemoveImage();
    // Two steps of 0.0625 s make 0.125 s, half of the quarter second. The step is 1/16, which
    // binary floating point holds exactly, so the sums carry no rounding error.
    Frames(2, 0.0625f);
    EXPECT_NEAR(tile->imageTask->color.a, 1 - EaseValue(Ease::OutSine, 0.5f), 1e-4);
    Frames(2, 0.0625f);
    EXPECT_FLOAT_EQ(tile->imageTask->color.a, 0.0f);
    // Only the alpha goes to zero; the fade does not switch the picture's object off.
    EXPECT_TRUE(tile->imageTask->GetGameObject()->activeSelf());
}

TEST_F(PlatformTest, ACoinSitsUprightOnTheCoinPointAndIsSwitchedOn) {
    Platform* tile = MakeTile();
    tile->GetTransform().SetPosition({3, 0, 2});
    tile->GetTransform().SetEulerAngles({0, 90, 0});
    // Coins live under a turned container; the coin itself must end up upright in the world.
    GameObject* container = scene->CreateGameObject("Coins");
    // With a turned parent, a zero local rotation would leave the coin tilted, so the upright
    // check passes only if the rotation is set in world space.
    container->transform.SetEulerAngles({0, 45, 10});
    GameObject* coin = scene->CreateGameObject("Coin", container);
    coin->transform.SetEulerAngles({30, 40, 50});
    // The coin starts switched off, so its being active at the end is the work of
    // SetCoinOnPosition.
    coin->SetActive(false);

    tile->SetCoinOnPosition(coin);

    const Vector3 expected = tile->positionForCoin->transform.GetPosition();
    // The tile stands at x = 3 and is turned by 90 degrees, so the 0.25 on top is the coin point's
    // offset carried round with it.
    EXPECT_NEAR(expected.x, 3.25f, 1e-4) << "the coin point turns with the tile";
    EXPECT_NEAR(coin->transform.GetPosition().x, expected.x, 1e-4);
    EXPECT_NEAR(coin->transform.GetPosition().y, 0.5f, 1e-4);
    EXPECT_NEAR(coin->transform.GetPosition().z, expected.z, 1e-4);
    const Quaternion r = coin->transform.GetRotation();
    // A quaternion and its negative describe the same rotation, so an upright coin may have w at 1
    // or -1.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-5);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_TRUE(tile->isItCoinPositionEmpty) << "placing a coin does not clear the mark";
}

// ---- The water ----

class WaterTest : public ArenaTest {
protected:
    // The water object gets no collider, so nothing can enter it through physics, and the tests
    // that use it must call OnTriggerEnter themselves. The level has a controller because the
    // tests read its LevelManager to see whether a fall decided the level.
    WaterTest() {
        Instantiate(*scene, *kit.assets.FindTemplate("Effects"));
        level = MakeLevel(json::array({Definition(LvlType::ColorTask), Controller()}));
        water = scene->CreateGameObject("Water");
        water->transform.SetPosition({0, -3, 0});
        trigger = water->AddComponent<WaterTrigger>();
    }
    // A runner body with its collider on the body itself or on a child.
    Collider* MakeRunner(const char* tag, const Vector3& at, bool colliderOnChild) {
        GameObject* body = scene->CreateGameObject(tag);
        body->transform.SetPosition(at);
        GameObject* shape = body;
        if (colliderOnChild) shape = scene->CreateGameObject("Shape", body);
        // The tag goes on the object with the collider. When that is a child, the body above it
        // has only the name, so code that looks at the tag has to read it from the collider's own
        // object.
        shape->tag = tag;
        body->AddComponent<Rigidbody>();
        return shape->AddComponent<CapsuleCollider>();
    }
    VFXManager* Effects() { return scene->FindObjectOfType<VFXManager>(); }
    GameObject* level = nullptr;
    GameObject* water = nullptr;
    WaterTrigger* trigger = nullptr;
};

TEST_F(WaterTest, ThePlayerReachingTheWaterLosesAtOnceAndSinksStraightDown) {
    PlayerControl* player = Singleton<PlayerControl>::Instance();
    Collider* runner = MakeRunner("Player", {2, -2.5f, 5}, false);
    runner->attachedRigidbody()->SetVelocity({4, -6, 3});

    trigger->OnTriggerEnter(*runner);

    // The sideways parts 4 and 3 are dropped while the fall speed of -6 is kept.
    EXPECT_EQ(runner->attachedRigidbody()->GetVelocity(), Vector3(0, -6, 0));
    EXPECT_FALSE(player->isPlayerAliwe);
    EXPECT_TRUE(level->GetComponent<LevelManager>()->isItFinish) << "the level is decided by the fall";
    GameObject* splash = Effects()->splashEffectContainer[0].Get();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->GetComponent<ParticleSystem>()->IsPlaying());
    // At the runner's X and Z, on the water's surface (the effect adds its own lift).
    const Vector3 at = splash->transform.GetPosition();
    EXPECT_NEAR(at.x, 2, 1e-4);
    EXPECT_NEAR(at.z, 5, 1e-4);
    // The height is taken from the water at -3 and not from the runner at -2.5: with the lift of
    // 0.4 that gives -2.6, where the runner's height would give -2.1.
    EXPECT_NEAR(at.y, -3 + 0.4f, 1e-4);
}

TEST_F(WaterTest, AComputerRunnerIsTakenOutWithoutDecidingTheLevel) {
    Collider* runner = MakeRunner("Enemy", {1, -2.5f, 1}, true);
    // The Enemy sits on the body while the collider is on its child, so the trigger has to find it
    // above the object that touched the water.
    Enemy* enemy = runner->GetGameObject()->GetParent()->AddComponent<Enemy>();
    PlayerControl* player = Singleton<PlayerControl>::Instance();

    trigger->OnTriggerEnter(*runner);

    EXPECT_FALSE(enemy->isAlive);
    EXPECT_TRUE(player->isPlayerAliwe);
    EXPECT_FALSE(level->GetComponent<LevelManager>()->isItFinish);
}

TEST_F(WaterTest, AnythingElseFallsInUnnoticed) {
    Collider* crate = MakeRunner("Untagged", {0, -2.5f, 0}, false);
    crate->attachedRigidbody()->SetVelocity({1, -1, 1});
    // This body has an Enemy component but not the tag. It stays alive, so the tag decides who is
    // taken out, not the component.
    Enemy* bystander = crate->GetGameObject()->AddComponent<Enemy>();
    PlayerControl* player = Singleton<PlayerControl>::Instance();

    trigger->OnTriggerEnter(*crate);

    EXPECT_EQ(crate->attachedRigidbody()->GetVelocity(), Vector3(1, -1, 1));
    EXPECT_TRUE(bystander->isAlive);
    EXPECT_TRUE(player->isPlayerAliwe);
    EXPECT_FALSE(level->GetComponent<LevelManager>()->isItFinish);
}

TEST_F(WaterTest, ARunnerFallingThroughTheVolumeIsCaughtByThePhysics) {
    // The trigger hook is delivered by the physics step, not only by a direct call.
    const Template* pool = kit.assets.AddTemplate("Pool", json::parse(R"({"name": "Pool", "position": [0, -3, 0],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 1, 20]}, {"type": "WaterTrigger"}]})"));
    Instantiate(*scene, *pool);
    // The pool is one unit high around y = -3, so its top is at -2.5. The runner starts above it
    // at 0 and has to fall in.
    Collider* runner = MakeRunner("Enemy", {0, 0, 0}, false);
    Enemy* enemy = runner->GetGameObject()->AddComponent<Enemy>();
    // Two seconds of frames give the body time to fall and the physics step time to report the
    // contact.
    Frames(120);
    EXPECT_FALSE(enemy->isAlive);
}

}  // namespace
}  // namespace tf::arena_test

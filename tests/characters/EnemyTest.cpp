// The computer runner: moving along its path or to its point, turning, fall arming and detection,
// the walk to the final tile, the tile under it, its colour, trail and name tag.
#include "characters/EnemyKit.h"

namespace tf::characters_test {
namespace {

TEST_F(EnemyTest, OnePointPathStopsOnArrival) {
    MakeFloor();
    MakeLevel(LvlType::ColorTask);
    Enemy* e = AddEnemy();
    e->SetPath({{1.5f, 0, 0}});
    e->MotionState(true);
    Frames(5);
    EXPECT_TRUE(AnimatorOf(e)->GetBool("Run/Stay"));
    Frames(120);  // 1.5 units at 3 per second
    EXPECT_FALSE(e->motionEnable);
    EXPECT_FALSE(AnimatorOf(e)->GetBool("Run/Stay"));
    EXPECT_EQ(e->currentPointIndex, 0);
    const Vector3 p = e->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // Stopped for good: more frames do not move it.
    Frames(30);
    EXPECT_NEAR(e->GetTransform().GetPosition().x, 1.5f, 1e-4f);
}

TEST_F(EnemyTest, PathIsFollowedInOrderAtTheConfiguredSpeed) {
    MakeFloor();
    MakeLevel(LvlType::PlayerColorTask);
    Enemy* e = AddEnemy();
    const std::vector<Vector3> points{{1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    e->SetPath(points);
    // The runner keeps its own copy of the points.
    EXPECT_EQ(e->path.size(), 3u);
    e->MotionState(true);
    Frames(15);  // a quarter second: 0.75 units along the first leg
    EXPECT_NEAR(e->GetTransform().GetPosition().x, 0.75f, 0.02f);
    EXPECT_EQ(e->currentPointIndex, 0);
    Frames(100);
    EXPECT_EQ(e->currentPointIndex, 2);
    EXPECT_FALSE(e->motionEnable);
    EXPECT_NEAR(e->GetTransform().GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(e->GetTransform().GetPosition().z, 1.0f, 1e-4f);
    // The body stays under the root horizontally and faces its last leg (towards -x).
    Transform& body = e->enemyRb->GetTransform();
    EXPECT_NEAR(body.GetLocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.GetLocalPosition().z, 0.0f, 1e-4f);
    EXPECT_LT(body.Forward().x, -0.9f);
    EXPECT_NEAR(ToEuler(body.GetRotation()).x, 0.0f, 1e-3f);
}

TEST_F(EnemyTest, NothingMovesWhileDisabledOrInAnUnknownLevelKind) {
    MakeFloor();
    MakeLevel(LvlType::ColorTask);
    Enemy* e = AddEnemy();
    e->SetPath({{3, 0, 0}});
    Frames(30);
    EXPECT_NEAR(e->GetTransform().GetPosition().x, 0.0f, 1e-5f);
    prefab->lvlType = static_cast<LvlType>(7);
    e->MotionState(true);
    Frames(30);
    EXPECT_NEAR(e->GetTransform().GetPosition().x, 0.0f, 1e-5f);
}

TEST_F(EnemyTest, TargetAtOwnPositionDoesNotTurn) {
    MakeFloor();
    MakeLevel(LvlType::ImageTask);
    Enemy* e = AddEnemy();
    Transform& body = e->enemyRb->GetTransform();
    body.SetRotation(FromEuler({0, 40, 0}));
    Steps(10);  // settle on the floor
    e->currentAim = e->GetTransform().GetPosition();
    e->motionEnable = true;
    Frames(1);
    EXPECT_NEAR(ToEuler(body.GetRotation()).y, 40.0f, 1e-3f);
    // Already there: the single-target kind stops on its one tile.
    EXPECT_FALSE(e->motionEnable);
}

TEST_F(EnemyTest, WordRunnerAsksForANewTargetOnEachArrival) {
    MakeFloor();
    MakeLevel(LvlType::WordTask);
    AddRow(3);
    Label(2, "C");
    prefab->aimWord = "c";
    Enemy* e = AddEnemy();
    ai->correctPlatformPercentChance = 100;
    Frames(1);  // the counter reads the word when it starts
    ASSERT_EQ(e->enemyLetterCounter->wordsLetters, std::vector<char>{'C'});
    e->currentAim = e->GetTransform().GetPosition();
    e->MotionState(true);
    Frames(1);
    // Arrived at once: the AI sent it to the last tile carrying its letter, and it keeps going.
    EXPECT_NEAR(e->currentAim.x, TilePos(2).x, 1e-5f);
    EXPECT_TRUE(e->motionEnable);
}

TEST_F(EnemyTest, VerticalSpeedOfExactlyThreeIsNotAFall) {
    struct Case {
        float vy;
        bool falls;
    };
    for (const Case c : {Case{-3.0f, false}, Case{-2.0f, false}, Case{-3.01f, true}, Case{-8.0f, true}}) {
        FreshScene();
        tiles.clear();
        enemies.clear();
        MakeLevel(LvlType::ColorTask);
        Enemy* e = AddEnemy({0, 5, 0});
        e->isFalling = false;
        e->enemyRb->SetVelocity({0, c.vy, 0});
        e->Falling();
        EXPECT_EQ(e->isFalling, c.falls) << c.vy;
        AnimatorOf(e)->Evaluate(0);
        EXPECT_EQ(AnimatorOf(e)->CurrentState() == "Fall", c.falls) << c.vy;
    }
}

TEST_F(EnemyTest, NoFallAnimationDuringTheFirstSecondOfMotion) {
    MakeLevel(LvlType::ColorTask);
    Enemy* e = AddEnemy({0, 20, 0});  // no floor: the body drops at once
    e->SetPath({{0, 0, 5}});
    e->MotionState(true);
    Frames(54);  // 0.9 s, falling far faster than 3 per second
    EXPECT_LT(e->enemyRb->GetVelocity().y, -3.0f);
    EXPECT_NE(AnimatorOf(e)->CurrentState(), "Fall");
    Frames(12);
    EXPECT_EQ(AnimatorOf(e)->CurrentState(), "Fall");
    EXPECT_TRUE(e->isFalling);
    // The fall does not stop the root going on towards its point (it sinks with the body, too).
    const float z = e->GetTransform().GetPosition().z;
    Frames(10);
    EXPECT_GT(e->GetTransform().GetPosition().z, z + 0.05f);
    EXPECT_TRUE(e->motionEnable);
}

TEST_F(EnemyTest, EveryMotionStateCallRearmsTheFallCheck) {
    MakeLevel(LvlType::ColorTask);
    Enemy* e = AddEnemy({0, 50, 0});
    e->MotionState(false);
    Frames(70);
    ASSERT_EQ(AnimatorOf(e)->CurrentState(), "Fall");
    AnimatorOf(e)->Rebind();
    e->MotionState(false);
    Frames(30);
    EXPECT_TRUE(e->isFalling);  // still disarmed from the first detection
    EXPECT_NE(AnimatorOf(e)->CurrentState(), "Fall");
    Frames(40);
    EXPECT_EQ(AnimatorOf(e)->CurrentState(), "Fall");
}

TEST_F(EnemyTest, WalkToTheFinalTileEndsWithTheRunnersWin) {
    MakeFloor();
    MakeLevel(LvlType::WordTask);
    AddRow(2);
    Enemy* e = AddEnemy();
    e->enemyLetterCounter->lastPlatform = Ref<Platform>(tiles[1]);
    e->motionEnable = true;
    e->ProceedToLastPlatform(TilePos(1));
    EXPECT_FALSE(e->motionEnable);
    EXPECT_TRUE(e->runToLastPoint);
    Frames(20);  // 2 units at 3 per second
    EXPECT_TRUE(e->runToLastPoint);
    Frames(30);
    EXPECT_FALSE(e->runToLastPoint);
    EXPECT_FALSE(e->motionEnable);
    EXPECT_NEAR(e->GetTransform().GetPosition().x, TilePos(1).x, 1e-4f);
    // The win grows the kept tile and dissolves the other one.
    Frames(40);
    EXPECT_GT(tiles[1]->GetTransform().GetLocalScale().z, 1.1f);
    Frames(120);
    EXPECT_FALSE(tiles[0]->GetGameObject()->activeSelf());
    EXPECT_TRUE(tiles[1]->GetGameObject()->activeSelf());
}

TEST_F(EnemyTest, TileUnderTheRunner) {
    MakeLevel(LvlType::PlayerColorTask);
    Platform* tile = AddTile({0, 0, 0}, art.tileA);
    Enemy* e = AddEnemy({0, kStandHeight, 0});
    Steps(5);
    EXPECT_EQ(e->IdentifyPlatformMaterial(), art.tileA);
    EXPECT_EQ(e->platformStayOn.Get(), tile);
    // Off the floor, or over an untagged block: nothing, and the last tile is kept.
    GameObject* block = MakeFloor({10, 0, 0}, {1, 0.2f, 1});
    e->GetTransform().SetPosition({10, kStandHeight, 0});
    EXPECT_EQ(e->IdentifyPlatformMaterial(), nullptr);
    EXPECT_EQ(e->platformStayOn.Get(), tile);
    block->tag = "Platform";  // tagged, but no tile component
    EXPECT_EQ(e->IdentifyPlatformMaterial(), nullptr);
    e->GetTransform().SetPosition({30, kStandHeight, 0});
    EXPECT_EQ(e->IdentifyPlatformMaterial(), nullptr);
    EXPECT_EQ(e->platformStayOn.Get(), tile);
}

TEST_F(EnemyTest, ColourTrailAndNameTag) {
    MakeCamera();
    MakeLevel(LvlType::ColorTask);
    Enemy* e = AddEnemy();
    e->SetNewMaterial(art.coatA);
    EXPECT_EQ(e->meshRenderer->sharedMaterial, art.coatA);

    GameObject* trail = Instantiate(*scene, *art.trailA, SpawnOptions{nullptr, true, {5, 5, 5}, FromEuler({0, 90, 0})});
    e->GetTransform().SetRotation(FromEuler({0, 45, 0}));
    e->SetTrail(trail->GetComponent<ParticleSystem>());
    EXPECT_EQ(trail->GetParent(), e->trailParent.Get());
    EXPECT_NEAR(Flat(trail->transform.GetLocalPosition()).x, 0.0f, 1e-5f);
    EXPECT_NEAR(trail->transform.GetLocalPosition().y, 0.0f, 1e-5f);
    const Quaternion q = trail->transform.GetRotation();
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);

    e->SetIndicator("Nora");
    EXPECT_EQ(e->enemyIndicator->text, "Nora");
    EXPECT_EQ(e->cameraInUse.Get(), camera);
    // The tag faces along the camera's view while the runner moves, and is left alone when stopped.
    e->SetPath({{0, 0, 4}});
    e->MotionState(true);
    Frames(2);
    const Vector3 f = e->enemyIndicator->GetTransform().Forward();
    const Vector3 c = camera->GetTransform().Forward();
    EXPECT_NEAR(f.x, c.x, 1e-4f);
    EXPECT_NEAR(f.y, c.y, 1e-4f);
    EXPECT_NEAR(f.z, c.z, 1e-4f);
    e->MotionState(false);
    e->enemyIndicator->GetTransform().SetRotation(IdentityRotation());
    Frames(2);
    EXPECT_NEAR(std::abs(e->enemyIndicator->GetTransform().GetRotation().w), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tf::characters_test

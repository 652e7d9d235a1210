// Where the enemy AI sends the runners for each task kind, and how it starts and stops them.
#include "characters/EnemyKit.h"
#include "core/Timer.h"

namespace tf::characters_test {
namespace {

class EnemyAITest : public EnemyTest {
protected:
    // MakeLevel comes first, as the tiles and runners belong to the level. Runners stand in a row
    // two units apart at z = 3, so a third one starts at x = 4.
    void Level(LvlType type, int tileCount, int runnerCount) {
        MakeLevel(type);
        AddRow(tileCount);
        for (int i = 0; i < runnerCount; ++i) AddEnemy({2.0f * i, kStandHeight, 3});
    }
    // Height is left out: only x and z of the aim are compared.
    void ExpectAimAt(Enemy* e, const Vector3& at, const std::string& what) {
        EXPECT_NEAR(e->currentAim.x, at.x, 1e-5f) << what;
        EXPECT_NEAR(e->currentAim.z, at.z, 1e-5f) << what;
    }
};

TEST_F(EnemyAITest, SettingsAreHandedToTheAI) {
    MakeLevel(LvlType::ColorTask);
    // Three different numbers, so a value handed to the wrong field would show.
    settings->minPathPoints = 2;
    settings->maxPathPoints = 9;
    settings->correctPlatformPercentChance = 37;
    settings->TransferAISettingsInf();
    EXPECT_EQ(ai->minPathPoints, 2);
    EXPECT_EQ(ai->maxPathPoints, 9);
    EXPECT_EQ(ai->correctPlatformPercentChance, 37);
}

TEST_F(EnemyAITest, CertainChanceSendsEveryRunnerToTheRightTileOfItsTask) {
    // Picture: the first right picture. Sum: the first label equal to the answer. Word: the LAST
    // tile whose label starts with the needed letter.
    {
        Level(LvlType::ImageTask, 6, 4);
        tiles[2]->isItCorrectImage = true;
        tiles[4]->isItCorrectImage = true;
        // A pick is right when the draw is not above the chance, so 100 makes every percent draw a
        // right one.
        ai->correctPlatformPercentChance = 100;
        ai->EnemyAIInit();
        for (Enemy* e : enemies) ExpectAimAt(e, TilePos(2), "picture");
    }
    {
        FreshScene();
        // FreshScene destroys the objects but leaves these lists alone, so without clearing them
        // they would hold dangling pointers and the tile indices would be off.
        tiles.clear();
        enemies.clear();
        Level(LvlType::MathematicalTask, 6, 4);
        prefab->correctMathAnswer = 12;
        // Both tile 2 and tile 4 match 12, and the first wins. The empty label and "x" are no
        // numbers and must simply be passed over.
        const char* labels[] = {"7", "", "12", "3", "12", "x"};
        for (size_t i = 0; i < 6; ++i) Label(i, labels[i]);
        ai->correctPlatformPercentChance = 100;
        ai->EnemyAIInit();
        for (Enemy* e : enemies) ExpectAimAt(e, TilePos(2), "sum");
    }
    {
        FreshScene();
        tiles.clear();
        enemies.clear();
        Level(LvlType::WordTask, 6, 4);
        prefab->aimWord = "cat";
        // Tiles 0, 2 and 4 start with the needed C, and the last of them is 4. Tile 5 does not
        // count, because its lower-case c is not the capital the runner needs.
        const char* labels[] = {"C", "A", "Cx", "T", "C", "c"};
        for (size_t i = 0; i < 6; ++i) Label(i, labels[i]);
        Frames(1);  // the counters read the word
        ai->correctPlatformPercentChance = 100;
        ai->EnemyAIInit();
        for (Enemy* e : enemies) ExpectAimAt(e, TilePos(4), "word, needs C");
        // Moving the runner on to its second letter makes it need A, which only tile 1 carries.
        enemies[1]->enemyLetterCounter->letterIndex = 1;
        // The new aim is both returned and stored in currentAim, so both are checked.
        EXPECT_NEAR(ai->GetNewTargetPoint(enemies[1]).x, TilePos(1).x, 1e-5f);
        ExpectAimAt(enemies[1], TilePos(1), "word, needs A");
    }
}

TEST_F(EnemyAITest, ARightPickWithNoRightTileAimsAtTheOrigin) {
    Level(LvlType::ImageTask, 3, 1);
    ai->correctPlatformPercentChance = 100;
    ai->random = Random(SeedWithFirstDraw(0));
    // A value that is not zero, so that an aim never written cannot pass for one set to the
    // origin.
    enemies[0]->currentAim = {5, 5, 5};
    const Vector3 aim = ai->GetTargetPointImage(enemies[0]);
    EXPECT_EQ(aim.x, 0);
    EXPECT_EQ(aim.z, 0);
    ExpectAimAt(enemies[0], Vectors::Zero, "stored");
}

TEST_F(EnemyAITest, DrawOfZeroIsARightPickEvenAtChanceZero) {
    struct Case {
        int draw;
        int chance;
        bool right;
    };
    // The rule is draw <= chance. A draw of 0 therefore still wins at chance 0, and only a
    // negative chance rules out a right pick: 0 <= -1 is false. The pair 40 and 41 shows the same
    // edge in mid-range.
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, -1, false}, Case{40, 40, true}, Case{41, 40, false}}) {
        FreshScene();
        tiles.clear();
        enemies.clear();
        Level(LvlType::ImageTask, 5, 1);
        tiles[3]->isItCorrectImage = true;
        ai->correctPlatformPercentChance = c.chance;
        // The seed is chosen for its first draw, so that draw, the one compared with the chance,
        // is known in advance.
        ai->random = Random(SeedWithFirstDraw(c.draw));
        const Vector3 aim = ai->GetTargetPointImage(enemies[0]);
        const bool onRight = std::abs(aim.x - TilePos(3).x) < 1e-5f;
        EXPECT_EQ(onRight, c.right) << "draw " << c.draw << " chance " << c.chance;
        if (!c.right) {
            // A wrong pick always lands on some wrong tile.
            bool onTile = false;
            // && binds tighter than |=, so a tile counts only if it is both under the aim and not
            // the right one, number 3.
            for (size_t i = 0; i < tiles.size(); ++i) onTile |= std::abs(aim.x - TilePos(i).x) < 1e-5f && i != 3;
            EXPECT_TRUE(onTile);
        }
    }
}

TEST_F(EnemyAITest, WrongSumPicksAreNumbersOtherThanTheAnswer) {
    Level(LvlType::MathematicalTask, 5, 1);
    prefab->correctMathAnswer = 4;
    // Labels are compared as numbers: "04" reads as 4 and is the answer just like "4", and the
    // empty label is no number. That leaves 9 and -2, on tiles 2 and 4.
    const char* labels[] = {"4", "", "9", "04", "-2"};
    for (size_t i = 0; i < 5; ++i) Label(i, labels[i]);
    // Below the lowest draw of 0, so every pick is a wrong one.
    ai->correctPlatformPercentChance = -1;
    std::set<float> seen;
    // Enough repeats for each allowed tile to turn up, as the set must match exactly: a tile never
    // picked fails the test just as a forbidden one does.
    for (int k = 0; k < 200; ++k) seen.insert(ai->GetTargetPointMath(enemies[0]).x);
    EXPECT_EQ(seen, (std::set<float>{TilePos(2).x, TilePos(4).x}));
}

TEST_F(EnemyAITest, WrongWordPickOnTheNeededLetterAimsAtTheOrigin) {
    Level(LvlType::WordTask, 4, 1);
    prefab->aimWord = "b";
    Frames(1);
    ai->correctPlatformPercentChance = -1;
    // With the needed letter on every tile, any wrong pick lands on it, and the aim falls back to
    // the origin.
    for (size_t i = 0; i < 4; ++i) Label(i, "B");
    for (int k = 0; k < 20; ++k) {
        const Vector3 aim = ai->GetNewTargetPoint(enemies[0]);
        EXPECT_EQ(aim.x, 0);
        EXPECT_EQ(aim.z, 0);
    }
    // Other letters and empty labels are wrong tiles the runner walks to.
    Label(0, "");
    Label(1, "A");
    Label(2, "b");
    // Tile 3 still reads "B", so picks that land on it add the 0 to the expected set. Tile 2
    // counts as wrong because its b is lower case.
    std::set<float> seen;
    for (int k = 0; k < 200; ++k) seen.insert(ai->GetNewTargetPoint(enemies[0]).x);
    EXPECT_EQ(seen, (std::set<float>{TilePos(0).x, TilePos(1).x, TilePos(2).x, 0.0f}));
}

TEST_F(EnemyAITest, WanderingPathsUseTheBoundsAndTheTiles) {
    struct Case {
        int min, max;
    };
    for (const Case c : {Case{3, 3}, Case{1, 2}, Case{2, 6}}) {
        FreshScene();
        tiles.clear();
        enemies.clear();
        Level(LvlType::ColorTask, 5, 3);
        ai->minPathPoints = c.min;
        ai->maxPathPoints = c.max;
        ai->EnemyAIInit();
        for (Enemy* e : enemies) {
            const int n = static_cast<int>(e->path.size());
            EXPECT_GE(n, c.min);
            // The upper bound is exclusive, except that equal bounds give exactly that length: {3,
            // 3} gives 3 points, {1, 2} gives 1, and {2, 6} gives 2 to 5.
            EXPECT_LT(n, std::max(c.max, c.min + 1));
            for (const Vector3& p : e->path) {
                bool onTile = false;
                for (size_t i = 0; i < tiles.size(); ++i) onTile |= ApproximatelyEqual(p, TilePos(i));
                EXPECT_TRUE(onTile);
            }
        }
    }
}

TEST_F(EnemyAITest, FewerRightTilesThanRunnersLeavesLaterRunnersOnTheirRandomLastPoint) {
    Level(LvlType::ColorTask, 6, 4);
    tiles[1]->correctPlatform = true;
    tiles[4]->correctPlatform = true;
    ai->correctPlatformPercentChance = 100;
    // Equal bounds fix every path at three points, so the size can be checked at the end.
    ai->minPathPoints = ai->maxPathPoints = 3;
    ai->EnemyAIInit();
    std::vector<Vector3> lastBefore;
    // Taken after set-up and before the choice, so a runner that gets no right tile can be shown
    // to keep its random point.
    for (Enemy* e : enemies) lastBefore.push_back(e->path.back());
    const std::vector<Vector3> firstBefore = {enemies[0]->path[0], enemies[1]->path[0]};
    // The choice comes two seconds after set-up, not before.
    Frames(110);
    for (size_t k = 0; k < enemies.size(); ++k) EXPECT_TRUE(ApproximatelyEqual(enemies[k]->path.back(), lastBefore[k]));
    // The 110 frames before make about 1.83 s at 60 frames a second, and these 20 bring it to
    // about 2.17 s, so the two-second mark falls between the checks.
    Frames(20);
    // Right tiles go out in order, one to a runner: the first takes tile 1, the second tile 4, and
    // none is left for the other two.
    EXPECT_TRUE(ApproximatelyEqual(enemies[0]->path.back(), TilePos(1)));
    EXPECT_TRUE(ApproximatelyEqual(enemies[1]->path.back(), TilePos(4)));
    EXPECT_TRUE(ApproximatelyEqual(enemies[2]->path.back(), lastBefore[2]));
    EXPECT_TRUE(ApproximatelyEqual(enemies[3]->path.back(), lastBefore[3]));
    // Only the last point changes.
    EXPECT_TRUE(ApproximatelyEqual(enemies[0]->path[0], firstBefore[0]));
    EXPECT_EQ(enemies[0]->path.size(), 3u);
}

// On the first level after start-up the colours are dealt only after the player's first touch,
// which may come long after set-up; a choice made before the deal would find no right tile.
TEST_F(EnemyAITest, FinalTilesAreChosenTwoSecondsAfterTheColoursAreDealt) {
    for (const LvlType kind : {LvlType::ColorTask, LvlType::PlayerColorTask}) {
        SCOPED_TRACE(LvlTypeName(kind));
        FreshScene();
        tiles.clear();
        enemies.clear();
        Level(kind, 6, 2);
        // Added before set-up but not started, which is how a level waits for the first touch. The
        // previous test has no countdown, and there the two seconds run from set-up.
        Timer* countdown = level->AddComponent<Timer>();
        ai->correctPlatformPercentChance = 100;
        ai->minPathPoints = ai->maxPathPoints = 3;
        ai->EnemyAIInit();
        // Off-floor last points show whether a final tile was given.
        std::vector<Vector3> lastBefore;
        // The assignment also yields the new value, so one line moves the last point and records
        // it. A random last point might already lie on a right tile and look like a choice.
        for (Enemy* e : enemies) lastBefore.push_back(e->path.back() = Vector3(100, 0, 100));
        // The touch comes late: nothing is chosen while the tiles wait for their colours.
        Frames(240);
        for (size_t k = 0; k < enemies.size(); ++k)
            EXPECT_TRUE(ApproximatelyEqual(enemies[k]->path.back(), lastBefore[k])) << k;
        // The deal: the right tiles are known once the countdown starts.
        tiles[2]->correctPlatform = tiles[5]->correctPlatform = true;
        tiles[2]->platformMaterial = tiles[5]->platformMaterial = art.tileA;
        for (Enemy* e : enemies) e->targetPlatformMaterial = art.tileA;
        // Long enough not to run out during the 130 frames that follow.
        countdown->secondsTimer = 60;
        countdown->isTimerActive = true;
        // The same 1.83 s and 2.17 s as above, now counted from the start of the countdown.
        Frames(110);
        for (size_t k = 0; k < enemies.size(); ++k)
            EXPECT_TRUE(ApproximatelyEqual(enemies[k]->path.back(), lastBefore[k])) << "too early, " << k;
        Frames(20);
        EXPECT_TRUE(ApproximatelyEqual(enemies[0]->path.back(), TilePos(2)));
        EXPECT_TRUE(ApproximatelyEqual(enemies[1]->path.back(), TilePos(5)));
    }
}

TEST_F(EnemyAITest, WrongColourPicksEndOnWrongTilesAndMayShareThem) {
    Level(LvlType::ColorTask, 3, 8);
    tiles[0]->correctPlatform = true;
    ai->correctPlatformPercentChance = -1;
    // A fixed seed makes the picks the same on every run, which the count of chosen runners below
    // relies on.
    ai->random = Random(7);
    // Off-floor last points show which runners were given a final tile.
    const Vector3 unchosen{100, 0, 100};
    for (Enemy* e : enemies) e->SetPath({TilePos(0), unchosen});
    // Called directly, so the choice is made at once, without the two-second wait that follows
    // EnemyAIInit.
    ai->GetCorrectPlatform();
    std::map<float, int> uses;
    for (Enemy* e : enemies) {
        ASSERT_EQ(e->path.size(), 2u);
        EXPECT_TRUE(ApproximatelyEqual(e->path[0], TilePos(0))) << "only the last point changes";
        // Such a runner keeps its old last point, which is allowed, so it is left out of the
        // count.
        if (ApproximatelyEqual(e->path.back(), unchosen)) continue;  // every draw hit the right tile
        EXPECT_FALSE(ApproximatelyEqual(e->path.back(), TilePos(0)));
        ++uses[e->path.back().x];
    }
    // More chosen runners than wrong tiles: a wrong tile already taken is handed out again.
    int chosen = 0, most = 0;
    for (auto& [x, n] : uses) {
        chosen += n;
        most = std::max(most, n);
    }
    // Only tiles 1 and 2 are wrong, so at least three chosen runners are needed before two of them
    // must share one.
    ASSERT_GT(chosen, 2) << "pick another seed";
    EXPECT_GE(most, 2);
}

TEST_F(EnemyAITest, PlayerColourRunnersTakeTheFirstFreeTileOfTheirOwnColour) {
    MakeLevel(LvlType::PlayerColorTask);
    AddTile({0, 0, 0}, art.tileB);
    AddTile({2, 0, 0}, art.tileA);
    AddTile({4, 0, 0}, art.tileA);
    AddTile({6, 0, 0}, art.tileB);
    Enemy* a1 = AddEnemy({0, 5, 3});
    Enemy* b1 = AddEnemy({2, 5, 3});
    Enemy* a2 = AddEnemy({4, 5, 3});
    Enemy* a3 = AddEnemy({6, 5, 3});
    a1->targetPlatformMaterial = a2->targetPlatformMaterial = a3->targetPlatformMaterial = art.tileA;
    b1->targetPlatformMaterial = art.tileB;
    ai->minPathPoints = ai->maxPathPoints = 2;
    ai->correctPlatformPercentChance = 30;  // the draw has no effect here
    ai->EnemyAIInit();
    // Read between set-up and the choice, as this runner is expected to keep its random last
    // point.
    const Vector3 a3Last = a3->path.back();
    ai->GetCorrectPlatform();
    // In runner order, a1 takes tile 1, b1 tile 0 and a2 tile 2. That uses up colour A, so a3 gets
    // nothing, even though tile 3 of colour B is still free.
    EXPECT_TRUE(ApproximatelyEqual(a1->path.back(), TilePos(1)));
    EXPECT_TRUE(ApproximatelyEqual(b1->path.back(), TilePos(0)));
    EXPECT_TRUE(ApproximatelyEqual(a2->path.back(), TilePos(2)));
    EXPECT_TRUE(ApproximatelyEqual(a3->path.back(), a3Last));
}

TEST_F(EnemyAITest, PlayerColourTimeOutKeepsTilesOfRunnersOnTheirColour) {
    Singleton<VFXManager>::Instance();
    MakeLevel(LvlType::PlayerColorTask);
    AddTile({0, 0, 0}, art.tileA);
    AddTile({3, 0, 0}, art.tileB);
    Enemy* onOwn = AddEnemy({0, kStandHeight, 0});
    Enemy* onOther = AddEnemy({3, kStandHeight, 0});
    onOwn->targetPlatformMaterial = art.tileA;
    onOther->targetPlatformMaterial = art.tileA;
    // A few physics steps with the runners standing over their tiles, before the check asks what
    // each one stands on.
    Steps(3);
    ai->CheckEnemiesForPlatformMaterial();
    // Both runners want colour A, but only the first stands on it. The tile is kept for a match
    // between runner and tile, not just for being occupied.
    EXPECT_TRUE(tiles[0]->prohibitedToVanish);
    EXPECT_FALSE(tiles[1]->prohibitedToVanish);
    Frames(60);
    // After a second the kept tile has visibly grown, while the other still has its normal scale.
    EXPECT_GT(tiles[0]->GetTransform().GetLocalScale().z, 1.1f);
    EXPECT_NEAR(tiles[1]->GetTransform().GetLocalScale().z, 1.0f, 1e-5f);
}

TEST_F(EnemyAITest, StartAndStopAsAGroupWithOneException) {
    Level(LvlType::ColorTask, 4, 3);
    ai->EnemiesMotionState(true);
    for (Enemy* e : enemies) EXPECT_TRUE(e->motionEnable);
    // The argument is the runner to leave alone, and nullptr further down means no exception.
    ai->StopAllEnemies(enemies[1]);
    EXPECT_FALSE(enemies[0]->motionEnable);
    EXPECT_TRUE(enemies[1]->motionEnable);
    EXPECT_FALSE(enemies[2]->motionEnable);
    // The animator's run flag has to follow motionEnable, or a stopped runner would go on running
    // on the spot.
    EXPECT_FALSE(AnimatorOf(enemies[0])->GetBool("Run/Stay"));
    EXPECT_TRUE(AnimatorOf(enemies[1])->GetBool("Run/Stay"));
    ai->StopAllEnemies(nullptr);
    for (Enemy* e : enemies) EXPECT_FALSE(e->motionEnable);
    // A runner destroyed meanwhile is skipped.
    ai->EnemiesMotionState(true);
    // From here on enemies[0] dangles in the test's list, so only a surviving runner is looked at
    // afterwards.
    scene->DestroyImmediate(enemies[0]->GetGameObject());
    ai->EnemiesMotionState(false);
    EXPECT_FALSE(enemies[2]->motionEnable);
}

}  // namespace
}  // namespace tf::characters_test

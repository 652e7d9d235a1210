// A runner whose fall was detected can still come to rest on a tile (a short drop, a push off an
// edge onto a kept tile): the level's result check must see it standing, or it waits for a splash
// that never comes and the level never ends.
#include "CharacterKit.h"

namespace tf::characters_test {
namespace {

class LandingTest : public CharacterTest {};

TEST_F(LandingTest, ARunnerThatDropsOntoTheFloorHasLandedOnlyOnceItRests) {
    MakeFloor();
    MakeCamera();
    MakeRunner({0, 1.5f, 0});
    body->SetVelocity({0, -4, 0});
    Steps(1);
    ASSERT_TRUE(player->isFalling);
    EXPECT_FALSE(player->HasLandedAfterFall()) << "still on its way down";

    Steps(150);
    EXPECT_TRUE(player->isFalling) << "only a new level clears the fall";
    EXPECT_TRUE(player->HasLandedAfterFall());

    // One that reached the water has not landed, however still it lies.
    player->isPlayerAliwe = false;
    EXPECT_FALSE(player->HasLandedAfterFall());
}

TEST_F(LandingTest, AStandingRunnerThatNeverFellHasNotLanded) {
    MakeFloor();
    MakeCamera();
    MakeRunner();
    Steps(30);
    EXPECT_FALSE(player->isFalling);
    EXPECT_FALSE(player->HasLandedAfterFall());
}

}  // namespace
}  // namespace tf::characters_test

// The item inventory: the two keys per slot, ownership across restarts, the reconciliation of a
// catalogue that was reordered or changed, grants and denials by identity, object and index, and
// the developer shortcut that wipes every item.
#include <gtest/gtest.h>

#include "core/DevSwitch.h"
#include "economy/InventoryKit.h"

namespace tf::economy_test {
namespace {

using InventoryTest = EconomyTest;

// SetUp has emptied the store, so the keys checked here can come only from this start. The
// catalogue A, B, C gives identities 11, 12 and 13, which is why slot i is compared with 11 + i.
TEST_F(InventoryTest, FirstStartWritesBothKeysOfEverySlotAndOwnsNothing) {
    GameStart run(Items({0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        // The fallback of -1 tells a stored 0 from a key that is absent. With a fallback of 0 the
        // check would also pass if the start had written nothing.
        EXPECT_EQ(Prefs::GetInt("Slot " + std::to_string(i), -1), 0);
        EXPECT_TRUE(Prefs::HasKey("Slot " + std::to_string(i)));
        EXPECT_EQ(Prefs::GetInt("SlotID " + std::to_string(i)), 11 + i);
        EXPECT_FALSE(run.inventory->CheckAccessItemInf(11 + i));
    }
    EXPECT_EQ(run.inventory->allItemsID, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(run.storage->itemAccess, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(InventoryTest, IdentityIsTheAuthoredIdElseStableFromTheName) {
    EXPECT_EQ(ItemIdentity(Item(0)), 11);
    // Item D is authored without an itemId, so its number has to be derived. It must be above 0,
    // because 0 is the answer for a null template.
    const int32_t d = ItemIdentity(Item(3));
    EXPECT_GT(d, 0);
    // The same name gives the same number in another asset set: a restart reads the same key.
    Assets other;
    const Template* again = other.AddTemplate("ItemD", TheItemKit().items[3]->root);
    EXPECT_EQ(ItemIdentity(again), d);
    // The JSON root is still that of ItemD and only the name given to AddTemplate differs. A
    // changed identity therefore shows that the number follows the template's registered name, not
    // the name inside the JSON.
    const Template* renamed = other.AddTemplate("ItemDD", TheItemKit().items[3]->root);
    EXPECT_NE(ItemIdentity(renamed), d);
    EXPECT_EQ(ItemIdentity(nullptr), 0);
}

TEST_F(InventoryTest, AGrantWritesAtOnceAndSurvivesARestart) {
    {
        // The inner scope ends the first run before the second begins, so ownership can reach the
        // second run only through the store.
        GameStart run(Items({0, 1, 3}));
        // Despite its name, SearchForItem grants: it finds the slot holding that identity and
        // marks it owned, both in the store and in the view that CheckAccessItemInf reads.
        // Identity 12 sits in slot 1 of this catalogue.
        run.inventory->SearchForItem(12);
        run.inventory->SearchForItem(ItemIdentity(Item(3)));
        EXPECT_EQ(Prefs::GetInt("Slot 1"), 1);
        EXPECT_TRUE(run.inventory->CheckAccessItemInf(12));
    }
    GameStart again(Items({0, 1, 3}));
    EXPECT_FALSE(again.inventory->CheckAccessItemInf(11));
    EXPECT_TRUE(again.inventory->CheckAccessItemInf(12));
    EXPECT_TRUE(again.inventory->CheckAccessItemInf(ItemIdentity(Item(3))));
}

// Each case: the catalogue of the first run (B and D owned), the catalogue of the next run, and
// which of its slots the player owns then.
struct CatalogueChange {
    const char* what;
    // The numbers are positions in the kit's item list, 0 for A up to 4 for E, and not identities.
    // Each list must contain 1 and 3 here, because the test grants B and D in the first run.
    std::vector<int> before;
    std::vector<int> after;
    // One flag for each slot of the next catalogue. It must be as long as that catalogue, since
    // the test indexes it by slot.
    std::vector<int32_t> ownedAfter;
};

class CatalogueChangeTest : public EconomyTest, public ::testing::WithParamInterface<CatalogueChange> {};

// The first run stores the flags under the old slots, and the second must carry them over by
// identity. Reversed, for example, turns A B C D with flags 0 1 0 1 into D C B A with flags 1 0 1
// 0. The view and both keys of each slot have to agree on the result.
TEST_P(CatalogueChangeTest, OwnedItemsFollowTheirIdentityNotTheirSlot) {
    const CatalogueChange& c = GetParam();
    std::vector<const Template*> before, after;
    for (int i : c.before) before.push_back(Item(i));
    for (int i : c.after) after.push_back(Item(i));
    {
        GameStart run(before);
        run.inventory->SearchForItem(12);
        run.inventory->SearchForItem(ItemIdentity(Item(3)));
    }
    GameStart next(after);
    EXPECT_EQ(next.storage->itemAccess, c.ownedAfter) << c.what;
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(Prefs::GetInt("SlotID " + std::to_string(i)), ItemIdentity(after[i])) << c.what;
        EXPECT_EQ(Prefs::GetInt("Slot " + std::to_string(i)), c.ownedAfter[i]) << c.what;
    }
    // The slot just past the end must have no identity key. This matters in the shortened cases:
    // after going from four items to two, the SlotID 2 written by the first run has to be gone.
    EXPECT_FALSE(Prefs::HasKey("SlotID " + std::to_string(after.size()))) << c.what;
}

// The cases differ in what a plain reading by slot would get wrong. When E replaces B, slot 1
// still holds a stored 1 that must not pass to E. With E put in front, B moves from slot 1 to 2
// and D from 3 to 4. With B dropped, C slides into slot 1 unowned and D arrives in slot 2 owned.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CatalogueChangeTest,
    ::testing::Values(CatalogueChange{"unchanged", {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 0, 1}},
                      CatalogueChange{"reversed", {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 1, 0}},
                      CatalogueChange{"owned item replaced", {0, 1, 2, 3}, {0, 4, 2, 3}, {0, 0, 0, 1}},
                      CatalogueChange{"item put in front", {0, 1, 2, 3}, {4, 0, 1, 2, 3}, {0, 0, 1, 0, 1}},
                      CatalogueChange{"shortened, owned item moved up", {0, 1, 2, 3}, {3, 0}, {1, 0}},
                      CatalogueChange{"owned item dropped", {0, 1, 2, 3}, {0, 2, 3}, {0, 0, 1}}));

TEST_F(InventoryTest, TheSameTemplateTwiceIsGrantedAtBothSlotsAndAnsweredFromTheLater) {
    GameStart run(Items({0, 1, 0}));
    run.inventory->SearchForItem(11);
    EXPECT_EQ(run.storage->itemAccess, (std::vector<int32_t>{1, 0, 1}));
    // The two slots of A are made to disagree by hand. Slot 0 still says owned, yet the answer is
    // no, so the later slot decides; the swapped flags below check the opposite case.
    run.inventory->accessToAllItems[2] = false;
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(11));
    run.inventory->accessToAllItems[0] = false;
    run.inventory->accessToAllItems[2] = true;
    EXPECT_TRUE(run.inventory->CheckAccessItemInf(11));
}

TEST_F(InventoryTest, UnknownIdentitiesObjectsAndIndicesChangeNothing) {
    GameStart run(Items({0, 1}));
    run.inventory->SearchForItem(999);
    // Item C is a valid template but is not in this catalogue of A and B, so it has no slot to
    // grant.
    run.storage->GetAccessToItem(Item(2));
    // Slots 0 and 1 exist, so -1 and 2 are the nearest indices outside on either side. The check
    // for Slot 2 below makes sure that a rejected index leaves no key behind.
    run.storage->GetAccessToItem(-1);
    run.storage->GetAccessToItem(2);
    run.storage->GetAccessToItem(nullptr);
    EXPECT_EQ(run.storage->itemAccess, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(Prefs::HasKey("Slot 2"));
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(999));
}

TEST_F(InventoryTest, SingleSlotOperationsWriteTheStoreButLeaveTheViewUntilTheNextStart) {
    {
        GameStart run(Items({0, 1, 2}));
        // The overload taking a template looks up its slot, here 1, while the next call names slot
        // 2 directly.
        run.storage->GetAccessToItem(Item(1));
        run.storage->GetAccessToItem(2);
        EXPECT_EQ(Prefs::GetInt("Slot 1"), 1);
        EXPECT_EQ(Prefs::GetInt("Slot 2"), 1);
        // The inventory still answers from what it read at the start, although the store already
        // holds 1 for this slot. SearchForItem, in contrast, updates both at once.
        EXPECT_FALSE(run.inventory->CheckAccessItemInf(12));
        run.storage->DeniedAccessToItem(2);
        EXPECT_EQ(Prefs::GetInt("Slot 2"), 0);
    }
    GameStart again(Items({0, 1, 2}));
    EXPECT_TRUE(again.inventory->CheckAccessItemInf(12));
    EXPECT_FALSE(again.inventory->CheckAccessItemInf(13));
}

TEST_F(InventoryTest, AStoredFlagOtherThanOneIsKeptButNotOwned) {
    // The stored identity matches item A, so the start keeps the flag beside it. With another
    // identity the 2 would not be carried over to this slot.
    Prefs::SetInt("SlotID 0", 11);
    Prefs::SetInt("Slot 0", 2);
    GameStart run(Items({0}));
    EXPECT_EQ(run.storage->itemAccess[0], 2);
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(11));
}

TEST_F(InventoryTest, GrantAllDenyAllAndClear) {
    {
        GameStart run(Items({0, 1, 2}));
        // Unlike the single-slot calls, the calls for the whole catalogue refresh the view as
        // well, so the checks need no restart.
        run.storage->GetAccessToAllItems();
        for (int32_t id : {11, 12, 13}) EXPECT_TRUE(run.inventory->CheckAccessItemInf(id));
        run.storage->DeniedAccessToAllItems();
        for (int32_t id : {11, 12, 13}) EXPECT_FALSE(run.inventory->CheckAccessItemInf(id));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Prefs::GetInt("Slot " + std::to_string(i), -1), 0);
        // Grants one item again so that the clear below has an owned slot to wipe.
        run.inventory->SearchForItem(13);
        // Clearing removes the keys, where denying left them with a stored 0. The view keeps its
        // three entries and sets them to 0.
        run.storage->ClearAllSafeSlots();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(Prefs::HasKey("Slot " + std::to_string(i)));
            EXPECT_FALSE(Prefs::HasKey("SlotID " + std::to_string(i)));
        }
        EXPECT_EQ(run.storage->itemAccess, (std::vector<int32_t>{0, 0, 0}));
    }
    GameStart again(Items({0, 1, 2}));
    EXPECT_EQ(again.storage->itemAccess, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(Prefs::GetInt("SlotID 2"), 13);
}

TEST_F(InventoryTest, TheRightClickWipeIsADeveloperInputOnly) {
    GameStart run(Items({0, 1}));
    run.inventory->SearchForItem(11);
    run.scene.input.secondaryPressed = true;
    SetDeveloperInputs(false);
    // Update is called directly, with the same pressed button both times, so the developer switch
    // is the one thing that differs between the two calls.
    run.storage->Update();
    EXPECT_TRUE(run.inventory->CheckAccessItemInf(11));
    EXPECT_EQ(Prefs::GetInt("Slot 0"), 1);
    SetDeveloperInputs(true);
    run.storage->Update();
    // EconomyTest's TearDown resets the prefs but not this switch, so it is turned off here before
    // the next test.
    SetDeveloperInputs(false);
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(11));
    EXPECT_EQ(Prefs::GetInt("Slot 0"), 0);
}

}  // namespace
}  // namespace tf::economy_test

// Dealing the level's letters (and a sum level's numbers) from a shuffled bag to the tiles in
// tile order, the record of that order, and clearing the labels.
#include <algorithm>
#include <set>

#include "ArenaKit.h"
#include "arena/PlatformLetterChanger.h"
#include "platform/ui/Widgets.h"

namespace tf::arena_test {
namespace {

// Builds small levels from JSON parts and checks how texts are dealt onto their tiles.
// MakeLetterLevel joins a definition, a floor, the changer and a controller into one level.
// SetPlatformsLetters then deals, and the tests read the outcome from two sides: the tile labels
// through Labels, and the changer's own setLetterOrder. Tests that depend on a particular order
// fix the random seed just before the deal; the others check only counts, or compare the two
// sides.
class LetterChangerTest : public ArenaTest {
protected:
    // The two arrays run in parallel: letters[k] is meant for counts[k] tiles, so {"c", "A", "t"}
    // with {1, 2, 3} asks for six tiles in all.
    GameObject* MakeLetterLevel(int columns, const json& letters, const json& counts,
                                LvlType type = LvlType::WordTask) {
        json changer{{"type", "PlatformLetterChanger"}, {"currentLvlLetters", letters}, {"platformQuantity", counts}};
        return MakeLevel(json::array({Definition(type, nullptr), Floor(columns), changer, Controller()}));
    }
    static PlatformLetterChanger* Changer(GameObject* level) { return level->GetComponent<PlatformLetterChanger>(); }
    static std::vector<std::string> Labels(GameObject* level) {
        std::vector<std::string> out;
        for (Platform* p : Tiles(level)) out.push_back(p->letter->text);
        return out;
    }
};

TEST_F(LetterChangerTest, EachTextGoesToItsCountOfTilesInUpperCaseAndTheOrderIsRecorded) {
    GameObject* level = MakeLetterLevel(6, {"c", "A", "t"}, {1, 2, 3});
    Changer(level)->SetPlatformsLetters();
    std::vector<std::string> labels = Labels(level);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "C"), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "A"), 2);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "T"), 3);
    // The record keeps the authored texts; the tiles show them in upper case.
    std::vector<std::string> order = Changer(level)->setLetterOrder;
    ASSERT_EQ(order.size(), 6u);
    // The seed is not fixed here, so the expected label comes from the record: an entry "c" must
    // show as "C" on the tile with the same index.
    for (size_t k = 0; k < order.size(); ++k) {
        std::string upper = order[k];
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(labels[k], upper) << "tile " << k;
    }
}

TEST_F(LetterChangerTest, TheBagIsShuffledFromTheLastEntryDownAndDealtInTileOrder) {
    GameObject* level = MakeLetterLevel(6, {"C", "A", "T"}, {1, 2, 3});
    for (uint64_t seed : {1u, 9u, 77u, 4096u}) {
        // With a fixed seed, FromClock gives a repeatable generator, so the test can work out the
        // shuffle for itself.
        RandomSeeds::SetFixedSeed(seed);
        Random reference = Random::FromClock();
        // The unshuffled bag lists each text as often as its count, in authored order. This
        // starting order matters, because the shuffle moves positions and another start would end
        // in another deal.
        std::vector<std::string> bag = {"C", "A", "A", "T", "T", "T"};
        Shuffle(bag, reference);

        // The seed is set again so that the deal starts from the same random state as the
        // reference did.
        RandomSeeds::SetFixedSeed(seed);
        Changer(level)->SetPlatformsLetters();
        EXPECT_EQ(Labels(level), bag) << "seed " << seed;
        EXPECT_EQ(Changer(level)->setLetterOrder, bag) << "seed " << seed;
    }
}

TEST_F(LetterChangerTest, TwoDealsOfALevelGiveDifferentOrders) {
    GameObject* level = MakeLetterLevel(8, {"C", "A", "T", "S"}, {2, 2, 2, 2});
    std::set<std::vector<std::string>> orders;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        RandomSeeds::SetFixedSeed(seed);
        Changer(level)->SetPlatformsLetters();
        orders.insert(Labels(level));
    }
    // Two seeds may happen to give the same order, so one difference among the six deals is
    // enough. The bag of four pairs has 8! / 2^4 = 2520 distinct orders.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(LetterChangerTest, ASumLevelGetsItsNumbersAsTextsAndTheAnswerTilesCompareTrue) {
    GameObject* level = MakeLetterLevel(5, {"5", "12", "-3"}, {2, 2, 1}, LvlType::MathematicalTask);
    Changer(level)->SetPlatformsLetters();
    const std::vector<std::string>& order = Changer(level)->setLetterOrder;
    EXPECT_EQ(Labels(level), order) << "numbers show as they are written";
    std::vector<Platform*> tiles = Tiles(level);
    for (size_t k = 0; k < tiles.size(); ++k) {
        // Each tile is checked for a match and for a mismatch: one reading "12" must be false for
        // both 5 and -3.
        EXPECT_EQ(tiles[k]->CompareTextContent(5), order[k] == "5") << "tile " << k;
        EXPECT_EQ(tiles[k]->CompareTextContent(-3), order[k] == "-3") << "tile " << k;
    }
}

TEST_F(LetterChangerTest, TilesPastTheCountsStayBlank) {
    GameObject* level = MakeLetterLevel(5, {"C", "A"}, {1, 1});
    Changer(level)->SetPlatformsLetters();
    std::vector<std::string> labels = Labels(level);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), std::string()), 3);
    // Only two texts are dealt to five tiles, and they go to tiles 0 and 1, so the blanks are
    // exactly tiles 2 to 4.
    for (int k = 2; k < 5; ++k) EXPECT_EQ(labels[k], "") << "tile " << k;
    EXPECT_EQ(Changer(level)->setLetterOrder.size(), 2u);
}

TEST_F(LetterChangerTest, CountsBeyondTheFloorDealWhatFitsAndWarn) {
    GameObject* level = MakeLetterLevel(3, {"C", "A"}, {2, 3});
    Changer(level)->SetPlatformsLetters();
    for (const std::string& label : Labels(level)) EXPECT_FALSE(label.empty());
    // The counts ask for 2 + 3 = 5 texts on 3 tiles. The record must equal the labels, so it holds
    // the three that were dealt and not the whole bag.
    EXPECT_EQ(Changer(level)->setLetterOrder, Labels(level));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "PlatformLetterChanger"));
}

TEST_F(LetterChangerTest, AMissingCountIsAnAuthoringErrorAndTheUnmatchedTextIsLeftOut) {
    json changer{{"type", "PlatformLetterChanger"}, {"currentLvlLetters", {"C", "A"}}, {"platformQuantity", {2}}};
    const Template* t = kit.assets.AddTemplate(
        "Uneven", json{{"name", "Uneven"},
                       {"components", json::array({Definition(LvlType::WordTask, nullptr), Floor(3), changer})}});
    // The level is instantiated directly, so that the load errors can be collected and read; the
    // object is still created and usable in spite of them.
    LoadErrors errors;
    GameObject* level = Instantiate(*scene, *t, SpawnOptions{}, &errors);
    EXPECT_NE(errors.Joined().find("platformQuantity"), std::string::npos) << errors.Joined();
    Changer(level)->SetPlatformsLetters();
    std::vector<std::string> labels = Labels(level);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "C"), 2);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "A"), 0);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "PlatformLetterChanger"));
}

TEST_F(LetterChangerTest, RemovingTheLettersBlanksEveryTile) {
    GameObject* level = MakeLetterLevel(4, {"C", "A"}, {2, 2});
    Changer(level)->SetPlatformsLetters();
    Changer(level)->RemoveAllLetters();
    for (const std::string& label : Labels(level)) EXPECT_EQ(label, "");
    // Zero is the telling value here: a cleared label must not be read as the number 0.
    for (Platform* tile : Tiles(level)) EXPECT_FALSE(tile->CompareTextContent(0));
}

}  // namespace
}  // namespace tf::arena_test

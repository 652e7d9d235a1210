// The main menu's screens on the shipped content: a returning start leaves them to be built when
// first opened; built then, each is what a first start built at once, and opens and closes by its
// own buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Check.h"
#include "app/Game.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "scenarios/GameRun.h"
#include "support/AuthoredVariant.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// Object names in the menu, which differ from the template names in the check record: CanvasShop
// there is ShopScreen. Waiting reports in this order, so expected lists must follow it.
const char* const kScreens[] = {"CanvasShop",  "CanvasFortune", "CanvasChestRoom",
                                "CanvasDaily", "ChestRandom",   "CanvasSettings"};

// Everything under `o` in tree order: ids, names, switches, components, and for buttons whether
// they are offered and how many listeners they have.
void Describe(const GameObject* o, std::vector<std::string>& out) {
    std::string line = std::to_string(o->GetInstanceID()) + " " + o->name + (o->activeSelf() ? "" : " off");
    for (const auto& c : o->Components()) {
        line += " [" + std::to_string(c->GetInstanceID()) + " " + c->TypeName();
        // State and listener count are included because a button hooked up twice, or not at all,
        // in a late build would have the same name and id as a right one.
        if (const auto* b = dynamic_cast<const Button*>(c.get()))
            line += std::string(b->interactable ? " on" : " locked") + " x" + std::to_string(b->onClick.size());
        line += "]";
    }
    out.push_back(line);
    for (const GameObject* child : o->Children()) Describe(child, out);
}

// Seed and clock are fixed so that two starts differ in nothing but what the data folder holds.
// Passing the same folder again is what makes the second a returning start.
Options Start(const testing::TempDir& dir) {
    Options o;
    o.headless = true;
    o.seed = 3;
    o.now = 1798106400;  // 2026-12-24T10:00:00Z
    o.dataDir = (dir.Path() / "data").string();
    return o;
}

// The screens still waiting to be built, by name.
std::vector<std::string> Waiting(Game& game) {
    std::vector<std::string> waiting;
    GameObject* menu = game.GetScene().FindByName("MainMenu");
    EXPECT_NE(menu, nullptr);
    // Uses FindBuiltChild so that asking does not build anything. A screen that is not found is
    // left out, just like one already built.
    for (const char* name : kScreens) {
        GameObject* pending = nullptr;
        GameObject* screen = menu ? menu->FindBuiltChild(name, pending) : nullptr;
        if (screen && screen->BuildPending()) waiting.emplace_back(name);
    }
    return waiting;
}

TEST(DeferredScreensTest, AReturningStartBuildsTheMenuScreensLaterAsTheFirstStartBuiltThem) {
    testing::TempDir dir;
    testing::PinAuthoredVariant(dir.Path() / "data");
    const std::vector<std::string> all(std::begin(kScreens), std::end(kScreens));
    std::vector<std::string> first, returning;
    // The order matters: the first turn checks the content and leaves its record in the data
    // folder, and the second starts from that record.
    for (std::vector<std::string>* tree : {&first, &returning}) {
        // Each as the first game of its process.
        const Object::IdScope ids(1);
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(Start(dir), error), kExitOk) << error;
        EXPECT_EQ(game.ContentChecked(), tree == &first);
        // Asked before Describe, which would build the screens and empty the list.
        EXPECT_EQ(Waiting(game), tree == &first ? std::vector<std::string>{} : all);
        GameObject* scene = game.GetScene().FindByName("Scene");
        ASSERT_NE(scene, nullptr);
        Describe(scene, *tree);  // looking inside builds what waits
        EXPECT_TRUE(Waiting(game).empty());
    }
    // Guards against two equal but nearly empty trees.
    EXPECT_GT(first.size(), 500u);
    EXPECT_EQ(returning, first);
}

TEST(DeferredScreensTest, EachScreenOpensAndClosesByItsOwnButtonsOnAReturningStart) {
    testing::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    { testing::GameRun once(data, 1798106400); }
    // The short run before this one used the same folder and has already ended, so this start
    // finds its data and leaves the screens waiting.
    testing::GameRun run(data, 1798106400);
    EXPECT_EQ(Waiting(run.game).size(), std::size(kScreens));
    const struct {
        const char* open;
        const char* screen;
        const char* close;
    } screens[] = {{"ShopButton", "CanvasShop", "ShopClose"},
                   {"ChestButton", "CanvasChestRoom", "ChestClose"},
                   {"DailyButton", "CanvasDaily", "DailyClose"},
                   {"SettingsButton", "CanvasSettings", "SettingsClose"},
                   {"FortuneButton", "CanvasFortune", "WheelClose"}};
    // Each screen is closed again before the next is opened, because the menu with the open
    // buttons is hidden meanwhile.
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        run.Click(s.open);
        run.Frames(2);
        EXPECT_TRUE(run.Shown(s.screen));
        EXPECT_FALSE(run.Shown("CanvasMenu"));
        run.Click(s.close);
        run.Frames(2);
        EXPECT_FALSE(run.Shown(s.screen));
        EXPECT_TRUE(run.Shown("CanvasMenu"));
    }
    EXPECT_EQ(Waiting(run.game), std::vector<std::string>{"ChestRandom"}) << "only the chest opening was never needed";
}

TEST(DeferredScreensTest, SizesComeFromTheCheckRecordAndWithoutThemAScreenIsBuiltAtOnce) {
    testing::TempDir dir;
    testing::PinAuthoredVariant(dir.Path() / "data");
    const auto data = dir.Path() / "data";
    {
        // Lives in its own block so that this first start is over before its record is read and
        // rewritten.
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(Start(dir), error), kExitOk) << error;
    }
    CheckRecord record;
    ASSERT_TRUE(ReadCheckRecord(data, record));
    std::vector<std::string> names;
    for (const auto& d : record.facts.deferred) {
        names.push_back(d.name);
        // Ids are handed to components as well as objects, so equal numbers would mean that the
        // components were not counted.
        EXPECT_GT(d.ids, static_cast<int64_t>(d.objects)) << d.name << ": every object has at least one component";
    }
    // The order counts as well: the cases below cut the list to its first entry and expect the
    // shop to be the screen that waits.
    EXPECT_EQ(names, (std::vector<std::string>{"ShopScreen", "FortuneScreen", "ChestRoomScreen", "DailyScreen",
                                               "ChestOpenScreen", "SettingsScreen"}));

    // Two kinds of change. Missing or unmatched sizes leave the record valid, so there is no new
    // check and just the screens without a size are built at once. A size of 0 ids or different
    // content makes the record unusable; the content is checked again, and such a start builds all
    // the screens.
    const struct {
        const char* change;
        std::function<void(CheckRecord&)> edit;
        bool checks;
        std::vector<std::string> waiting;
    } cases[] = {
        {"no sizes", [](CheckRecord& r) { r.facts.deferred.clear(); }, false, {}},
        {"the shop's only", [](CheckRecord& r) { r.facts.deferred.resize(1); }, false, {"CanvasShop"}},
        {"a size of another template",
         [](CheckRecord& r) {
             // With one entry left and its name matching no template, even the shop has no size.
             r.facts.deferred.resize(1);
             r.facts.deferred[0].name = "NoSuchScreen";
         },
         false,
         {}},
        {"a damaged size", [](CheckRecord& r) { r.facts.deferred[0].ids = 0; }, true, {}},
        {"other content", [](CheckRecord& r) { r.content = "0123456789abcdef", r.files.clear(); }, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from the record as first read, so the edits do not add up.
        CheckRecord changed = record;
        c.edit(changed);
        // Overwrites whatever the start of the previous case left in the folder.
        ASSERT_TRUE(WriteCheckRecord(data, changed));
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(Start(dir), error), kExitOk) << error;
        EXPECT_EQ(game.ContentChecked(), c.checks);
        EXPECT_EQ(Waiting(game), c.waiting);
    }
}

}  // namespace
}  // namespace tf

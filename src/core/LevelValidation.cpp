/*
 * Checks level and scene templates by reading the components of an inactive build, so content that
 * could not be played is reported before anyone plays it. The public functions take a build the
 * loader shares, or make one for the call, and pass it with its build errors to a private checker.
 * That checker copies the build errors and stops if there are any, otherwise it adds its own
 * findings to the caller's list. A level check also returns how many tiles can be left standing by
 * its task, and the list check keeps the largest such number.
 */
#include "core/LevelValidation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "arena/FloorGenerator.h"
#include "arena/Platform.h"
#include "arena/PlatformColorChanger.h"
#include "arena/PlatformImageChanger.h"
#include "arena/PlatformLetterChanger.h"
#include "arena/PlatformLetterCounter.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "arena/PlayerStore.h"
#include "arena/ThemeManager.h"
#include "characters/CameraControl.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyAI.h"
#include "characters/PlayerControl.h"
#include "characters/SettingsAI.h"
#include "core/ABManager.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "core/StorageManager.h"
#include "core/Timer.h"
#include "presentation/LvlUI.h"
#include "presentation/TutorialCursor.h"
#include "presentation/VFXManager.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/random/Random.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"

namespace tf {

namespace {

// The path of a component inside its template, as the loader's own messages write it.
std::string PathOf(const Component* c, const GameObject* root) {
    // Starts with the component's index on its own object, then puts one child index in front for
    // each step up to the root. Component 2 on the second child of the root's first child gives
    // "children[0].children[1].components[2]"; a component on the root itself gives just
    // "components[2]".
    std::string path;
    const GameObject* o = c->GetGameObject();
    const auto& comps = o->Components();
    for (size_t j = 0; j < comps.size(); ++j)
        if (comps[j].get() == c) path = "components[" + std::to_string(j) + "]";
    for (; o && o != root; o = o->GetParent()) {
        const GameObject* parent = o->GetParent();
        // If the root is not among the ancestors, the walk ends at the topmost object and the path
        // is relative to that.
        if (!parent) break;
        const auto& kids = parent->Children();
        const size_t i = static_cast<size_t>(std::find(kids.begin(), kids.end(), o) - kids.begin());
        path = "children[" + std::to_string(i) + "]." + path;
    }
    return path;
}

// Changes only a to z; all other bytes, including those of accented letters in UTF-8, stay as they
// are.
std::string Upper(std::string s) {
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// Adds in 64 bits because the counts may be single bytes: three counts of 100 make 300, more than
// a byte holds. An empty list gives 0.
template <class T>
int64_t Sum(const std::vector<T>& counts) {
    int64_t n = 0;
    for (T c : counts) n += static_cast<int64_t>(c);
    return n;
}

// How many tiles get `item`: the sum of the counts of every entry equal to it.
template <class Item, class Same>
int64_t CountOf(const std::vector<Item>& items, const std::vector<uint8_t>& counts, Same same) {
    int64_t n = 0;
    // The two lists are parallel and the shorter one sets the end, so an item without a count adds
    // nothing. Red, blue, red with counts 4, 3, 2 gives 6 for red.
    for (size_t i = 0; i < std::min(items.size(), counts.size()); ++i)
        if (same(items[i])) n += counts[i];
    return n;
}

// Holds references to the caller's objects, so it must not outlive the call that made it. The tile
// count stays 0 until the floor's size has been accepted, and FitsTheFloor is meaningful only
// after that.
struct LevelCheck {
    const Template& level;
    const GameObject* root;
    LoadErrors& errors;
    int64_t tiles = 0;

    // Joins path and field with a dot only when both exist, as in
    // "children[0].components[1].Dimensions". A null component leaves the field alone as the
    // place.
    void Fail(const Component* at, const std::string& field, const std::string& reason) {
        std::string where = at ? PathOf(at, root) : std::string();
        if (!field.empty()) where += (where.empty() ? "" : ".") + field;
        errors.Add(level.file, where, reason);
    }
    // Dealt items beyond the floor's tiles are never seen.
    void FitsTheFloor(const Component* at, int64_t dealt, const char* what) {
        // Dealing fewer items than tiles is accepted: on a floor of 20 tiles, 20 items pass and 21
        // are reported.
        if (dealt > tiles)
            Fail(at, "platformQuantity",
                 "deals " + std::to_string(dealt) + " " + what + " but the floor has only " + std::to_string(tiles) +
                     " tiles");
    }
};

// The checks of one level on a build of it (nothing run: the floor is not built, only the authored
// components are read), with the faults that building it found.
int32_t CheckLevel(const Template& level, const GameObject* root, const LoadErrors& build, LoadErrors& errors) {
    if (!build.Empty() || !root) {
        // Field faults come first; the checks below would only repeat them in other words.
        errors.messages.insert(errors.messages.end(), build.messages.begin(), build.messages.end());
        // A level that cannot be judged returns 0, which never raises the maximum taken over the
        // level list.
        return 0;
    }
    LevelCheck check{level, root, errors};
    const LevelPrefab* definition = root->GetComponent<LevelPrefab>();
    if (!definition) {
        errors.Add(level.file, "components", "a level needs a LevelPrefab component on its root");
        return 0;
    }
    const FloorGenerator* floor = root->GetComponentInChildren<FloorGenerator>(true);
    const PlatformColorChanger* colours = root->GetComponentInChildren<PlatformColorChanger>(true);
    // The level's own services, which the level's run reaches without asking whether they exist.
    if (!root->GetComponentInChildren<LevelManager>(true))
        errors.Add(level.file, "", "a level needs a LevelManager to run it");
    if (!root->GetComponentInChildren<Timer>(true)) errors.Add(level.file, "", "a level needs a Timer for its countdown");
    if (!root->GetComponentInChildren<SettingsAI>(true))
        errors.Add(level.file, "", "a level needs a SettingsAI to tune its computer runners");
    if (!root->GetComponentInChildren<EnemyAI>(true))
        errors.Add(level.file, "", "a level needs an EnemyAI to move its computer runners");
    if (!floor) errors.Add(level.file, "", "a level needs a FloorGenerator to build its floor");
    if (!colours) errors.Add(level.file, "", "a level needs a PlatformColorChanger to colour its tiles");
    // The missing services above are all gathered first; only these two end the check, since the
    // code below dereferences both.
    if (!floor || !colours) return 0;

    // A fraction of a tile counts as a whole one: 4.2 by 3 makes 5 columns and 3 rows, 15 tiles.
    // Negative sizes become 0, and so does NaN, because std::max returns its first argument when
    // the comparison is false; keep 0.0f first.
    const double columns = std::ceil(std::max(0.0f, floor->Dimensions.x));
    const double rows = std::ceil(std::max(0.0f, floor->Dimensions.y));
    // The product is compared as a double before it becomes an integer, as converting a value too
    // large for the integer type is undefined. The 1e18 cap does the same for the number in the
    // message, since a long long ends near 9.2e18.
    if (columns * rows > FloorGenerator::kMaxTiles) {
        check.Fail(floor, "Dimensions",
                   "makes " + std::to_string(static_cast<long long>(std::min(columns * rows, 1e18))) +
                       " tiles; a floor has at most " + std::to_string(static_cast<long>(FloorGenerator::kMaxTiles)));
        return 0;
    }
    check.tiles = static_cast<int64_t>(columns * rows);
    if (check.tiles == 0) {
        check.Fail(floor, "Dimensions", "makes no tiles; nobody could stand anywhere");
        return 0;
    }
    // One message covers both causes and blames the empty material list first, as counts mean
    // nothing without materials. The check goes on afterwards, so the task's own faults are
    // reported too.
    if (colours->lvlMaterials.empty() || Sum(colours->platformQuantity) == 0)
        check.Fail(colours, colours->lvlMaterials.empty() ? "lvlMaterials" : "platformQuantity",
                   "deals no colour to any tile; a level needs coloured tiles");
    check.FitsTheFloor(colours, Sum(colours->platformQuantity), "colours");

    const PlatformLetterChanger* letters = root->GetComponentInChildren<PlatformLetterChanger>(true);
    const PlatformImageChanger* pictures = root->GetComponentInChildren<PlatformImageChanger>(true);
    // Materials are compared by address, so two separate materials with the same name count as
    // different colours.
    auto colourDealt = [&](const Material* m) {
        return CountOf(colours->lvlMaterials, colours->platformQuantity, [m](const Material* x) { return x == m; });
    };
    // Tiles that the task leaves standing. A case that breaks off early, for want of a component
    // or a target, leaves it at 0.
    int64_t standing = 0;
    switch (definition->lvlType) {
        case LvlType::ColorTask:
        case LvlType::PlayerColorTask:
            if (!definition->aimMaterial) break;  // the definition's own check names it
            standing = colourDealt(definition->aimMaterial);
            if (standing == 0)
                check.Fail(colours, "lvlMaterials",
                           "no tile is dealt the target colour \"" + definition->aimMaterial->name +
                               "\", so every tile would vanish");
            // A player-colour level keeps the player's tile and one per computer runner at most.
            break;
        case LvlType::WordTask: {
            if (!letters) {
                errors.Add(level.file, "", "a word level needs a PlatformLetterChanger to put letters on its tiles");
                break;
            }
            // Unlike a missing letter changer this does not end the case, because the spelling
            // check below needs only the letters.
            if (!root->GetComponentInChildren<PlatformLetterCounter>(true))
                errors.Add(level.file, "", "a word level needs a PlatformLetterCounter to count the player's letters");
            check.FitsTheFloor(letters, Sum(letters->platformQuantity), "letters");
            // Gathers each absent letter once. For "book" with tiles B and K the result is "O",
            // and with B alone it is "OK", which also switches the message to the plural. One tile
            // with O is enough here for both of the word's Os.
            std::string missing;
            for (char ch : Upper(definition->aimWord)) {
                // A tile is matched by its first character with case ignored, so "b" and "Box"
                // both serve for B, while an empty text serves for none.
                const int64_t n = CountOf(letters->currentLvlLetters, letters->platformQuantity,
                                          [ch](const std::string& l) { return !l.empty() && Upper(l)[0] == ch; });
                if (n == 0 && missing.find(ch) == std::string::npos) missing += ch;
            }
            if (!missing.empty())
                check.Fail(letters, "currentLvlLetters",
                           "no tile shows the letter" + std::string(missing.size() > 1 ? "s " : " ") + missing +
                               " of \"" + definition->aimWord + "\", so the word cannot be spelt");
            standing = 1;  // the first runner to finish the word keeps its last tile
            break;
        }
        case LvlType::MathematicalTask: {
            if (!letters) {
                errors.Add(level.file, "", "an arithmetic level needs a PlatformLetterChanger to put numbers on its tiles");
                break;
            }
            check.FitsTheFloor(letters, Sum(letters->platformQuantity), "numbers");
            const int32_t answer = definition->correctMathAnswer;
            // Entries that read as the same number add up: for the answer 12, two entries "12"
            // with counts 3 and 2 leave 5 tiles standing.
            standing = CountOf(letters->currentLvlLetters, letters->platformQuantity,
                               [answer](const std::string& l) { return TextIsNumber(l, answer); });
            if (standing == 0)
                check.Fail(letters, "currentLvlLetters",
                           "no tile shows the answer " + std::to_string(answer) + ", so every tile would vanish");
            break;
        }
        case LvlType::ImageTask: {
            if (!pictures) {
                errors.Add(level.file, "", "a picture level needs a PlatformImageChanger to put pictures on its tiles");
                break;
            }
            check.FitsTheFloor(pictures, Sum(pictures->platformQuantity), "pictures");
            const Sprite* target = definition->taskSprite;
            if (!target) break;  // the definition's own check names it
            // The target is matched by address, as with materials, so a different sprite with the
            // same name does not count.
            standing = CountOf(pictures->allSpites, pictures->platformQuantity,
                               [target](const Sprite* s) { return s == target; });
            if (standing == 0)
                check.Fail(pictures, "allSpites",
                           "no tile is dealt the target picture \"" + target->name + "\", so every tile would vanish");
            break;
        }
    }
    // Counts can exceed the floor: 30 target tiles dealt on a floor of 20 return 20, after the
    // excess has been reported above.
    return static_cast<int32_t>(std::min(standing, check.tiles));
}

// A build of `tpl` of its own, in a scratch scene whose generators do not shift the game's.
struct OwnBuild {
    // Members are constructed in this order and destroyed in reverse, so the hold on the seeds is
    // in place before the scratch scene exists and is released after that scene is gone. Moving
    // this line down would break that.
    const RandomSeeds::Hold seeds;
    Scene scratch;
    LoadErrors errors;
    GameObject* root = nullptr;
    explicit OwnBuild(const Template& tpl) {
        SpawnOptions options;
        // The copy stays inactive, since the checks want the authored values and not a running
        // level.
        options.activate = false;
        root = Instantiate(scratch, tpl, options, &errors);
    }
};

// The build the content's checks share when the loader keeps one, else null.
const Assets::CheckBuild* SharedBuild(const Template& tpl) {
    // The result points at a build held by the template's owner, so callers must not delete it. A
    // template without an owner gives null, as does an owner that keeps no builds.
    return tpl.owner && tpl.owner->KeepsCheckBuilds() ? &tpl.owner->BuildForCheck(tpl) : nullptr;
}

}  // namespace

// Returns the tiles left standing, or 0 when the level could not be judged. Messages are appended
// to those already in the list, so one list can serve many levels.
int32_t ValidateLevelDefinition(const Template& level, LoadErrors& errors) {
    if (const Assets::CheckBuild* shared = SharedBuild(level))
        return CheckLevel(level, shared->root, shared->errors, errors);
    // Must stay a named local: the root and the errors handed on belong to it and have to last
    // until the check returns.
    const OwnBuild own(level);
    return CheckLevel(level, own.root, own.errors, errors);
}

namespace {
// Has no number to return, only messages. A build that yields no root and no message of its own
// gets one here, so the failure is not silent.
void CheckScene(const Template& sceneTemplate, const GameObject* root, const LoadErrors& build, LoadErrors& errors) {
    if (!build.Empty() || !root) {
        errors.messages.insert(errors.messages.end(), build.messages.begin(), build.messages.end());
        if (!root && build.Empty()) errors.Add(sceneTemplate.file, "", "the scene could not be built");
        return;
    }
    std::string missing;
    // Collects the names so that one message lists them all: without a ThemeManager and an LvlUI
    // it ends in "no ThemeManager, LvlUI".
    auto need = [&](bool present, const char* type) {
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + type;
    };
    need(root->GetComponentInChildren<GameManagerBase>(true), "GameManager");
    need(root->GetComponentInChildren<StorageManager>(true), "StorageManager");
    need(root->GetComponentInChildren<FirstStartManager>(true), "FirstStartManager");
    need(root->GetComponentInChildren<ABManager>(true), "ABManager");
    need(root->GetComponentInChildren<LevelPrefabManager>(true), "LevelPrefabManager");
    need(root->GetComponentInChildren<ThemeManager>(true), "ThemeManager");
    need(root->GetComponentInChildren<CameraControl>(true), "CameraControl");
    need(root->GetComponentInChildren<VFXManager>(true), "VFXManager");
    need(root->GetComponentInChildren<LvlUI>(true), "LvlUI");
    need(root->GetComponentInChildren<PlayerControl>(true), "PlayerControl");
    need(root->GetComponentInChildren<PlayerAnimation>(true), "PlayerAnimation");
    need(root->GetComponentInChildren<PlayerStore>(true), "PlayerStore");
    need(root->GetComponentInChildren<TutorialCursor>(true), "TutorialCursor");
    if (!missing.empty())
        errors.Add(sceneTemplate.file, "", "the services a game needs are missing: no " + missing);
}
}  // namespace

void ValidateScene(const Template& sceneTemplate, LoadErrors& errors) {
    if (const Assets::CheckBuild* shared = SharedBuild(sceneTemplate))
        return CheckScene(sceneTemplate, shared->root, shared->errors, errors);
    const OwnBuild own(sceneTemplate);
    CheckScene(sceneTemplate, own.root, own.errors, errors);
}

// Levels that give 6, 0 and 9 yield 9; with both lists empty the result is 0. Every level present
// is checked even after one has failed.
int32_t ValidateLevelList(const GameConfig& config, LoadErrors& errors) {
    int32_t largest = 0;
    // Loops over the addresses of the two lists, because naming the vectors themselves in the
    // braces would copy them. Empty slots in a list are skipped without a message.
    for (const auto* list : {&config.Levels.LevelPrefabs, &config.Levels.OldLevelPrefabs})
        for (const Template* t : *list)
            if (t) largest = std::max(largest, ValidateLevelDefinition(*t, errors));
    return largest;
}

}  // namespace tf

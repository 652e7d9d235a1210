/*
 * Gives runners their targets according to the level's task and, in colour levels, swaps the end
 * of each random path for a final tile once the tiles have been dealt. EnemyAIInit() sets the
 * first aims or paths; after that, word runners ask for a new aim at each arrival. Picks in play
 * refill the shared tilesScratch, so one must not call another while it is still reading the list.
 * A separate check marks the tiles under runners standing on their own colour.
 */
#include "characters/EnemyAI.h"

#include <charconv>
#include <string>

#include "arena/Platform.h"
#include "arena/PlatformLetterChanger.h"
#include "characters/Enemy.h"
#include "characters/SettingsAI.h"
#include "characters/EnemyLetterCounter.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "presentation/VFXManager.h"

namespace tf {

namespace {

// The final tiles are chosen this long after the colours are dealt, so runners first wander a while.
constexpr float kFinalTileDelay = 2.0f;

// Fills `tiles` with the level's tiles; its room is kept, so the picks of steady play allocate nothing.
void LiveTiles(const LevelPrefab* level, std::vector<Platform*>& tiles) {
    tiles.clear();
    if (!level) return;
    tiles.reserve(level->platformsInf.size());
    // Empty references go in as null rather than being skipped, so an index here is the same as in
    // platformsInf; GetTargetPointMath() pairs tiles with labels by that index.
    for (const Ref<Platform>& p : level->platformsInf) tiles.push_back(p.Get());
}

Vector3 PositionOf(const Platform* tile) { return tile ? tile->GetTransform().GetPosition() : Vectors::Zero; }

// A label read as a decimal integer; false for an empty or non-numeric label.
bool ReadNumber(const std::string& label, int32_t& value) {
    if (label.empty()) return false;
    const char* first = label.data();
    const char* last = first + label.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole label must be consumed: "12" gives 12 and "-3" gives -3, but "12a", "+5" and a
    // number too large for 32 bits are refused.
    return error == std::errc() && end == last;
}

// The character the runner needs next, or 0 when it has no word to spell.
char NeededLetter(const Enemy* enemy) {
    const EnemyLetterCounter* counter = enemy ? enemy->enemyLetterCounter.Get() : nullptr;
    // An index past the end of the word also gives 0, which matches no ordinary label in
    // StartsWith().
    if (!counter || counter->letterIndex < 0 || static_cast<size_t>(counter->letterIndex) >= counter->wordsLetters.size())
        return 0;
    return counter->wordsLetters[static_cast<size_t>(counter->letterIndex)];
}

// The countdown of the AI's own level, looked up among its ancestors only: the service accessor
// would make an empty one where a level has none.
const Timer* OwnCountdown(const GameObject* from) {
    for (const GameObject* o = from; o; o = o->GetParent())
        if (const Timer* timer = o->GetComponent<Timer>()) return timer;
    return nullptr;
}

bool StartsWith(const Platform* tile, char letter) {
    const Text* label = tile ? tile->letter.Get() : nullptr;
    return label && !label->text.empty() && label->text.front() == letter;
}

}  // namespace

void EnemyAI::Reflect(FieldReader& f) {
    f.Field("minPathPoints", minPathPoints);
    f.Field("maxPathPoints", maxPathPoints);
    f.Field("correctPlatformPercentChance", correctPlatformPercentChance);
}

// Range() leaves out its upper bound, as its use for tile indices shows, so the draw is 0 to 100:
// a chance of 50 wins on 51 of the 101 values and a chance of 100 always wins.
bool EnemyAI::RightPick() { return random.Range(0, 101) <= correctPlatformPercentChance; }

void EnemyAI::EnemyAIInit() {
    const SettingsAI* settings = FindOnOwnLevel<SettingsAI>(GetGameObject());
    const LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!settings || !level) return;
    // Its own list: the pickers called below refill the kept one.
    std::vector<Platform*> tiles;
    LiveTiles(level, tiles);
    // The final picks reuse this room in play.
    tilesScratch.reserve(tiles.size());
    takenScratch.reserve(tiles.size());
    const LevelTypeAI kind = settings->levelTypeAI;
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy) continue;
        switch (kind) {
            case LevelTypeAI::ColorType:
            case LevelTypeAI::PlayerColorType: {
                if (tiles.empty()) break;
                // With the defaults of 3 and 6 a path has 3 to 5 points. Tiles are drawn
                // independently, so a path may visit the same one more than once.
                const int n = random.Range(minPathPoints, maxPathPoints);
                std::vector<Vector3> points;
                for (int k = 0; k < n; ++k)
                    points.push_back(PositionOf(tiles[static_cast<size_t>(random.Range(0, static_cast<int>(tiles.size())))]));
                enemy->SetPath(points);
                break;
            }
            case LevelTypeAI::WordType: enemy->currentAim = GetNewTargetPoint(enemy); break;
            case LevelTypeAI::MathType: enemy->currentAim = GetTargetPointMath(enemy); break;
            case LevelTypeAI::ImageType: enemy->currentAim = GetTargetPointImage(enemy); break;
        }
    }
    if (kind != LevelTypeAI::ColorType && kind != LevelTypeAI::PlayerColorType) return;
    // The colours are dealt when the countdown starts, which on the first level after start-up
    // waits for the player's first touch; a choice made before that finds no right tile at all.
    // So the wait is counted from the deal. A level without a countdown counts from here.
    const Timer* timer = OwnCountdown(GetGameObject());
    if (timer && !timer->isTimerActive)
        finalTileChoiceWaitsForDeal = true;
    else
        StartDelayed(kFinalTileDelay, [this] { GetCorrectPlatform(); });
}

void EnemyAI::LateUpdate() {
    // After all per-frame updates, so a deal made by this frame's tweens is seen in the same frame.
    if (!finalTileChoiceWaitsForDeal) return;
    const Timer* timer = OwnCountdown(GetGameObject());
    if (timer && !timer->isTimerActive) return;
    // Cleared before scheduling so the choice is made once, not once per frame while the countdown
    // runs.
    finalTileChoiceWaitsForDeal = false;
    StartDelayed(kFinalTileDelay, [this] { GetCorrectPlatform(); });
}

// Also writes the result to the runner's currentAim, as the other two pickers do. The origin
// stands for no target, for example when a right pick finds no tile with the needed letter.
Vector3 EnemyAI::GetNewTargetPoint(Enemy* enemy) {
    if (!enemy) return Vectors::Zero;
    LiveTiles(FindOnOwnLevel<LevelPrefab>(GetGameObject()), tilesScratch);
    const std::vector<Platform*>& tiles = tilesScratch;
    const char needed = NeededLetter(enemy);
    Vector3 target = Vectors::Zero;
    if (!RightPick()) {
        if (!tiles.empty()) {
            const Platform* tile = tiles[static_cast<size_t>(random.Range(0, static_cast<int>(tiles.size())))];
            // A wrong pick that lands on the needed letter aims at the origin and asks again there.
            target = StartsWith(tile, needed) ? Vectors::Zero : PositionOf(tile);
        }
    } else {
        // There is no early exit: where several tiles begin with the needed letter, the last in
        // the list is chosen.
        for (const Platform* tile : tiles)
            if (StartsWith(tile, needed)) target = PositionOf(tile);
    }
    enemy->currentAim = target;
    return target;
}

Vector3 EnemyAI::GetTargetPointMath(Enemy* enemy) {
    if (!enemy) return Vectors::Zero;
    const LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const PlatformLetterChanger* changer = FindOnOwnLevel<PlatformLetterChanger>(GetGameObject());
    if (!level || !changer) return Vectors::Zero;
    LiveTiles(level, tilesScratch);
    const std::vector<Platform*>& tiles = tilesScratch;
    const std::vector<std::string>& labels = changer->setLetterOrder;
    const size_t count = std::min(tiles.size(), labels.size());
    // A label that is not a number is neither wrong nor right, so a wrong pick never heads for it.
    auto isWrong = [&](size_t e) {
        int32_t value = 0;
        return ReadNumber(labels[e], value) && value != level->correctMathAnswer;
    };
    Vector3 target = Vectors::Zero;
    if (!RightPick()) {
        bool anyWrong = false;
        // The draw below repeats until it hits a wrong answer and would never end on a floor
        // without one, so one is confirmed first.
        for (size_t e = 0; e < count && !anyWrong; ++e) anyWrong = isWrong(e);
        if (!anyWrong) {
            // Nothing wrong to head for: the runner stays where it is.
            Log::Warning("EnemyAI - no wrong answer on the floor for a wrong pick");
            target = enemy->GetTransform().GetPosition();
        } else {
            size_t e = 0;
            // The draw covers all tiles, so an index without a label is redrawn: with 9 tiles and
            // 8 labels, 8 is rejected before labels is read.
            do e = static_cast<size_t>(random.Range(0, static_cast<int>(tiles.size())));
            while (e >= count || !isWrong(e));
            target = PositionOf(tiles[e]);
        }
    } else {
        // The first tile with the right answer wins; with none, the aim stays at the origin.
        for (size_t i = 0; i < count; ++i) {
            int32_t value = 0;
            if (ReadNumber(labels[i], value) && value == level->correctMathAnswer) {
                target = PositionOf(tiles[i]);
                break;
            }
        }
    }
    enemy->currentAim = target;
    return target;
}

Vector3 EnemyAI::GetTargetPointImage(Enemy* enemy) {
    if (!enemy) return Vectors::Zero;
    LiveTiles(FindOnOwnLevel<LevelPrefab>(GetGameObject()), tilesScratch);
    const std::vector<Platform*>& tiles = tilesScratch;
    // An empty tile reference does not count as wrong, so the repeated draw below never settles on
    // it.
    auto isWrong = [&](size_t e) { return tiles[e] && !tiles[e]->isItCorrectImage; };
    Vector3 target = Vectors::Zero;
    if (!RightPick()) {
        bool anyWrong = false;
        for (size_t e = 0; e < tiles.size() && !anyWrong; ++e) anyWrong = isWrong(e);
        if (!anyWrong) {
            Log::Warning("EnemyAI - no wrong picture on the floor for a wrong pick");
            target = enemy->GetTransform().GetPosition();
        } else {
            size_t e = 0;
            do e = static_cast<size_t>(random.Range(0, static_cast<int>(tiles.size())));
            while (!isWrong(e));
            target = PositionOf(tiles[e]);
        }
    } else {
        for (const Platform* tile : tiles)
            if (tile && tile->isItCorrectImage) {
                target = PositionOf(tile);
                break;
            }
    }
    enemy->currentAim = target;
    return target;
}

void EnemyAI::EnemiesMotionState(bool state) {
    for (const Ref<Enemy>& ref : enemies)
        if (Enemy* enemy = ref.Get()) enemy->MotionState(state);
}

// A null exception stops the whole group. MotionState() does not touch runToLastPoint, so a runner
// already on its final walk carries on.
void EnemyAI::StopAllEnemies(Enemy* exceptEnemy) {
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy == exceptEnemy) continue;
        enemy->MotionState(false);
    }
}

void EnemyAI::GetCorrectPlatform() {
    const SettingsAI* settings = FindOnOwnLevel<SettingsAI>(GetGameObject());
    LiveTiles(FindOnOwnLevel<LevelPrefab>(GetGameObject()), tilesScratch);
    const std::vector<Platform*>& tiles = tilesScratch;
    if (!settings || tiles.empty()) return;
    const LevelTypeAI kind = settings->levelTypeAI;
    const int count = static_cast<int>(tiles.size());
    std::vector<bool>& taken = takenScratch;
    taken.assign(tiles.size(), false);
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy) continue;
        const bool right = RightPick();
        int chosen = -1;
        for (int i = 0; i < count && chosen < 0; ++i) {
            if (taken[static_cast<size_t>(i)]) continue;
            const Platform* tile = tiles[static_cast<size_t>(i)];
            // A runner without a target material owns no colour; without that test it would match
            // tiles whose material is null too.
            const bool ownColour = tile && enemy->targetPlatformMaterial && tile->platformMaterial == enemy->targetPlatformMaterial;
            if (!right) {
                // Each free tile passed gives one more random try at a wrong tile, so the number
                // of tries is bounded: with 4 free tiles all four draws may hit correct ones, and
                // the runner then keeps the random last point from its set-up.
                const int d = random.Range(0, count);
                const Platform* drawn = tiles[static_cast<size_t>(d)];
                if (kind == LevelTypeAI::ColorType) {
                    if (drawn && !drawn->correctPlatform) chosen = d;
                } else if (kind == LevelTypeAI::PlayerColorType && ownColour) {
                    chosen = i;
                }
            } else if (kind == LevelTypeAI::ColorType ? (tile && tile->correctPlatform) : (kind == LevelTypeAI::PlayerColorType && ownColour)) {
                chosen = i;
            }
        }
        if (chosen < 0) continue;
        taken[static_cast<size_t>(chosen)] = true;
        // Only the end changes, so the runner still visits the points in between; one already
        // heading for the last point turns to the new tile on its next step.
        if (!enemy->path.empty()) enemy->path.back() = PositionOf(tiles[static_cast<size_t>(chosen)]);
    }
}

void EnemyAI::CheckEnemiesForPlatformMaterial() {
    const GameConfig* config = GameConfig::Instance();
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy) continue;
        // This call also sets platformStayOn, which is read below, so it has to come first. A null
        // result is ruled out before the comparison, since a runner's target material may be null
        // as well.
        Material* under = enemy->IdentifyPlatformMaterial();
        if (!under || under != enemy->targetPlatformMaterial) continue;
        Platform* tile = enemy->platformStayOn.Get();
        if (!tile) continue;
        tile->prohibitedToVanish = true;
        if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetHighlightEffect(tile->GetTransform());
        if (config) tile->ScaleCurrentPlatform(config->GameSettings.timeForScaling, config->GameSettings.targetScale);
    }
}

}  // namespace tf

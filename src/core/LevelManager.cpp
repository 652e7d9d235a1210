/*
 * Drives one level copy from set-up to result. Start resets the shared singletons and then either
 * waits for the first touch, handled in Update, or goes straight to CurrentLevelInit. StartLvl
 * sets the timer running and prepares the tiles for the level type, and TimeIsOut settles the
 * tiles for that type. The outcome arrives through delayed calls or from outside and ends in
 * LevelComplete, where isItFinish lets only the first result count. Most singletons are used
 * without a null test, so they must exist in the scene before Start runs.
 */
#include "core/LevelManager.h"

#include "arena/CoinSpawner.h"
#include "arena/PlatformImageChanger.h"
#include "arena/Rotate.h"
#include "arena/ThemeManager.h"
#include "arena/PlatformLetterChanger.h"
#include "arena/PlatformLetterCounter.h"
#include "arena/Platform.h"
#include "arena/PlatformColorChanger.h"
#include "arena/PlayerStore.h"
#include "characters/CameraControl.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyGenerator.h"
#include "characters/SettingsAI.h"
#include "characters/PlayerControl.h"
#include "core/ABManager.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/StorageManager.h"
#include "core/Timer.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "presentation/LvlUI.h"
#include "presentation/SoundManager.h"
#include "presentation/TutorialCursor.h"
#include "presentation/UIManager.h"
#include "presentation/VFXManager.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {
LevelPrefab* Level() { return Singleton<LevelPrefab>::Instance(); }
// Points into the live GameConfig, so values applied by a variant or changed at run time are seen
// at the next call. Gives nullptr without a configuration.
const GameSettings* Settings() {
    GameConfig* c = GameConfig::Instance();
    return c ? &c->GameSettings : nullptr;
}
// For these two types the enemies wait until StartLvl has put the task on the tiles; for the
// others they are initialised and set moving during set-up. EnemyInit, CurrentLevelInit and
// StartLvl must agree on this split, or enemies would be started twice or not at all.
bool AiStartsWithTask(LvlType t) { return t == LvlType::MathematicalTask || t == LvlType::ImageTask; }
}  // namespace

void LevelManager::Start() {
    LevelPrefab* level = Level();
    Singleton<Timer>::Instance()->TimerToDefault();
    Singleton<VFXManager>::Instance()->VFXToDeffault();
    // Hidden for the duration of play; LevelComplete switches the same object on again after a
    // win.
    if (Rotate* r = Singleton<Rotate>::Instance()) r->GetGameObject()->SetActive(false);
    LvlUI* ui = Singleton<LvlUI>::Instance();
    ui->LvlUIInit();
    RenewTaskInf();
    Singleton<TutorialCursor>::Instance()->DeactivateTutorial();
    Singleton<PlayerControl>::Instance()->ResetPlayer();
    Singleton<CameraControl>::Instance()->ResetCamera();
    Singleton<PlayerAnimation>::Instance()->ResetAnimator();
    // Has to come before CurrentLevelInit, which may set the generated enemies in motion straight
    // away.
    EnemyInit();
    FirstStartManager* first = Singleton<FirstStartManager>::Instance();
    // On the first level after launch only the prompt to touch is shown, and the rest of the
    // set-up is left to Update. Later levels find the flag cleared and begin at once.
    if (first->isItFirstStart) {
        TutorialCursor* tutorial = Singleton<TutorialCursor>::Instance();
        tutorial->ActivateTutorial();
        tutorial->ClickTutorial();
    } else {
        CurrentLevelInit();
    }
    Singleton<ThemeManager>::Instance()->CreateThemeObject(level ? level->EnvironmentThemeIndex : 0, &GetTransform());
    Singleton<PlayerStore>::Instance()->PlayerStoreToDeffault();
    // Coins belong to the level copy; a level without a spawner simply has none.
    if (CoinSpawner* coins = GetGameObject()->GetComponentInChildren<CoinSpawner>()) {
        coins->CoinSpawnerInit();
        coins->SetCoins();
    }
}

void LevelManager::Update() {
    // The touch gate of the first level after a start of the game.
    FirstStartManager* first = Singleton<FirstStartManager>::Instance();
    // Once the flag is cleared this returns at its first test, so the method costs next to nothing
    // for the rest of the level.
    if (!first->isItFirstStart || !Input::GetPointerDown()) return;
    // A press on the menu's other buttons, or anywhere while one of its screens is open, is the
    // menu's own and must not start the level under it.
    if (UIManager* menu = GetScene().FindObjectOfType<UIManager>();
        menu && !menu->PressStartsLevel(GetScene().input.pointerPosition))
        return;
    LvlUI* ui = Singleton<LvlUI>::Instance();
    if (GameObject* prompt = ui->touchToStart.Get()) prompt->SetActive(false);
    Singleton<TutorialCursor>::Instance()->DeactivateTutorial();
    // Cleared before the level begins, so a further press cannot run CurrentLevelInit a second
    // time.
    first->isItFirstStart = false;
    CurrentLevelInit();
}

// Reached from Start or from the first touch, once per level copy. It loads the timer with the
// level's time but does not set it running; that happens in StartLvl.
void LevelManager::CurrentLevelInit() {
    Singleton<PlayerControl>::Instance()->PlayerControlInit();
    Singleton<TutorialCursor>::Instance()->ActivateTutorial();
    Singleton<TutorialCursor>::Instance()->DelayBeforeInfinitiveMoveTutorial(1.5f, this);
    if (LevelPrefab* level = Level()) Singleton<Timer>::Instance()->SetTimer(level->secondsForTask, level->minutesForTask);
    Singleton<LvlUI>::Instance()->ShowLvlInf();
    LevelPrefab* level = Level();
    if (level && !AiStartsWithTask(level->lvlType)) Singleton<EnemyAI>::Instance()->EnemiesMotionState(true);
}

// Generates the enemies first, as the transfers and the AI set-up after it work on them. Room for
// all of them is reserved in dancers here, so that collecting the survivors at the end of the
// level need not allocate.
void LevelManager::EnemyInit() {
    EnemyGenerator* generator = Singleton<EnemyGenerator>::Instance();
    generator->EnemyGeneration();
    dancers.reserve(generator->enemies.size());
    Singleton<SettingsAI>::Instance()->TransferAISettingsInf();
    generator->TransferEnemyInf();
    LevelPrefab* level = Level();
    if (level && !AiStartsWithTask(level->lvlType)) Singleton<EnemyAI>::Instance()->EnemyAIInit();
}

void LevelManager::RenewTaskInf() {
    LevelPrefab* l = Level();
    if (!l) return;
    Singleton<LvlUI>::Instance()->RenewTask(l->taskDescription, l->taskSprite, l->aimUIColor, l->aimWord, l->textColor,
                                            l->textColorDescription, l->mathTaskDescription);
}

// Looks up the level through this object's own level instead of the singleton, so the tiles are
// recorded on the copy they were generated for. The holders are returned as a separate list.
std::vector<Ref<GameObject>> LevelManager::GetFloorGeneratorInf(const std::vector<Ref<GameObject>>& generatedPlatforms) {
    std::vector<Ref<GameObject>> array(generatedPlatforms.begin(), generatedPlatforms.end());
    if (LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject())) level->platformsInf = GetCurrentPlatformInf(array);
    return array;
}

// The result has one entry per holder, in the same order. A holder that is gone, or whose first
// child has no Platform, gives an empty reference, so positions still match and readers must test
// each entry.
std::vector<Ref<Platform>> LevelManager::GetCurrentPlatformInf(const std::vector<Ref<GameObject>>& platformsMain) {
    std::vector<Ref<Platform>> tiles;
    tiles.reserve(platformsMain.size());
    for (const auto& holder : platformsMain) {
        GameObject* h = holder.Get();
        GameObject* child = h ? h->GetChild(0) : nullptr;
        tiles.emplace_back(child ? child->GetComponent<Platform>() : nullptr);
    }
    return tiles;
}

// Sets the timer running and turns the waiting level into the playable one. Without a level the
// timer and music still start, but no tiles are prepared.
void LevelManager::StartLvl() {
    Singleton<Timer>::Instance()->isTimerActive = true;
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayLevelMusic();
    LevelPrefab* level = Level();
    if (!level) return;
    PlatformColorChanger* colours = Singleton<PlatformColorChanger>::Instance();
    colours->RenewPlatformsMaterials();
    switch (level->lvlType) {
        case LvlType::ColorTask:
            break;
        case LvlType::WordTask:
            Singleton<PlatformLetterChanger>::Instance()->SetPlatformsLetters();
            Singleton<PlatformLetterCounter>::Instance()->Init();
            break;
        case LvlType::PlayerColorTask: {
            PlayerControl* player = Singleton<PlayerControl>::Instance();
            player->SetNewPlayerMatrial(level->playerMaterial);
            player->SetNewTrailColor(level->playerTrail);
            break;
        }
        case LvlType::MathematicalTask:
            Singleton<PlatformLetterChanger>::Instance()->SetPlatformsLetters();
            // The enemies were held back during set-up for this type; they are initialised only
            // now that the tiles carry their answers.
            Singleton<EnemyAI>::Instance()->EnemyAIInit();
            Singleton<EnemyAI>::Instance()->EnemiesMotionState(true);
            break;
        case LvlType::ImageTask:
            Singleton<PlatformImageChanger>::Instance()->SetPlatformsImages();
            Singleton<EnemyAI>::Instance()->EnemyAIInit();
            Singleton<EnemyAI>::Instance()->EnemiesMotionState(true);
            break;
    }
}

// Settles the level by type once the time has run out. The colour and word types leave the result
// to their own singletons, while the other types work it out with the methods below.
void LevelManager::TimeIsOut() {
    LevelPrefab* level = Level();
    if (!level) return;
    PlayerControl* player = Singleton<PlayerControl>::Instance();
    switch (level->lvlType) {
        case LvlType::ColorTask:
            Singleton<PlatformColorChanger>::Instance()->LevelColorFinish(level->aimMaterial);
            player->DeactivatePlayerControl(false);
            break;
        case LvlType::WordTask:
            Singleton<PlatformLetterCounter>::Instance()->ResultOfProgress(false);
            player->DeactivatePlayerControl(false);
            break;
        case LvlType::PlayerColorTask: {
            PlatformColorChanger* colours = Singleton<PlatformColorChanger>::Instance();
            colours->LevelPlayerColorFinish();
            // Runs between the colour finish and the removal of the remaining tiles, so the
            // enemies are compared while those tiles still stand.
            Singleton<EnemyAI>::Instance()->CheckEnemiesForPlatformMaterial();
            colours->VanishAllLeftPlatform();
            player->DeactivatePlayerControl(false);
            // A player on a tile of another colour is meant to fall with it; but a computer runner of
            // that colour keeps the tile, and then nothing would ever decide the level. It is lost.
            Platform* mine = colours->lastPlatform.Get();
            if (!mine || !mine->platformMaterial || mine->platformMaterial != level->aimMaterial) {
                const GameSettings* s = Settings();
                // With the default settings this is 0.5 + 1.0 = 1.5 seconds, the same wait a math
                // or image level takes to reach its result.
                const float settle = s ? s->timeForScaling + s->delayAfterScaling : 0;
                StartDelayed(settle, [this] {
                    // The level may have been decided during the wait, in which case this late
                    // loss is dropped.
                    if (!isItFinish) LevelComplete(false);
                });
            }
            break;
        }
        case LvlType::MathematicalTask: {
            // The player's tile is looked up before control is taken away. If it shows a wrong
            // answer it becomes nullptr, which FinishMathLevel takes to mean that no win is to be
            // checked.
            Platform* tile = player->IdentifyPlatform();
            player->DeactivatePlayerControl(false);
            if (tile && !tile->CompareTextContent(level->correctMathAnswer)) tile = nullptr;
            FinishMathLevel(tile);
            // Must stay after FinishMathLevel, which still compares the text on the tiles to find
            // the right ones.
            Singleton<PlatformLetterChanger>::Instance()->RemoveAllLetters();
            break;
        }
        case LvlType::ImageTask:
            player->DeactivatePlayerControl(false);
            FinishImageLevel();
            break;
    }
}

namespace {
void KeepAndGrow(Platform& tile, const GameSettings& s) {
    Singleton<VFXManager>::Instance()->SetHighlightEffect(tile.GetTransform());
    tile.ScaleCurrentPlatform(s.timeForScaling, s.targetScale);
}
}  // namespace

// Takes the tile the player stands on if its answer is right, or nullptr. Only with a tile is the
// check for the result scheduled; otherwise this method leaves the outcome open and merely clears
// the wrong tiles.
void LevelManager::FinishMathLevel(Platform* platform) {
    LevelPrefab* level = Level();
    const GameSettings* s = Settings();
    if (!level || !s) return;
    if (platform) {
        KeepAndGrow(*platform, *s);
        DelayForPlatformScaling();
    }
    for (const auto& ref : level->platformsInf) {
        Platform* tile = ref.Get();
        if (!tile) continue;
        if (tile->CompareTextContent(level->correctMathAnswer)) {
            // Set before RemoveCurrentPlatform, which is called for every tile including the right
            // ones; the flag is what marks a tile to be kept.
            tile->prohibitedToVanish = true;
            KeepAndGrow(*tile, *s);
        }
        tile->RemoveCurrentPlatform(s->delayPlatformDis);
    }
}

// Unlike the math finish, this schedules the result check wherever the player stands, and
// CheckForResult then goes by whether the player is alive or still falling.
void LevelManager::FinishImageLevel() {
    LevelPrefab* level = Level();
    const GameSettings* s = Settings();
    if (!level || !s) return;
    for (const auto& ref : level->platformsInf) {
        Platform* tile = ref.Get();
        if (!tile) continue;
        if (tile->isItCorrectImage) {
            tile->prohibitedToVanish = true;
            KeepAndGrow(*tile, *s);
        }
        tile->SmoothlyRemoveImage();
        tile->RemoveCurrentPlatform(s->delayPlatformDis);
    }
    DelayForPlatformScaling();
}

void LevelManager::DelayForPlatformScaling() {
    const GameSettings* s = Settings();
    if (!s) return;
    // Waits until the kept tiles have finished growing. The manager is looked up again when the
    // delay ends instead of being captured, and nothing happens if there is none by then.
    StartDelayed(s->timeForScaling, [] {
        if (LevelManager* lm = Singleton<LevelManager>::Instance()) lm->CheckForResult();
    });
}

// Adds a second wait, so with the defaults the verdict comes 0.5 + 1.0 = 1.5 seconds after the
// tiles begin to grow.
void LevelManager::CheckForResult() {
    const GameSettings* s = Settings();
    if (!s) return;
    StartDelayed(s->delayAfterScaling, [this] {
        PlayerControl* player = Singleton<PlayerControl>::Instance();
        // The order matters: a dead player loses whatever the falling flag says. One still in the
        // air is asked about again after another full delay, and only a player alive and either
        // not falling or already landed wins.
        if (!player->isPlayerAliwe)
            LevelComplete(false);
        else if (player->isFalling && !player->HasLandedAfterFall())
            CheckForResult();  // still on its way down: the water decides
        else
            LevelComplete(true);
    });
}

// Called for both results and possibly more than once. The survivors are told to dance at each
// call, before the guard, while everything after it happens once per level.
void LevelManager::LevelComplete(bool isItWin) {
    EnemyGenerator* generator = Singleton<EnemyGenerator>::Instance();
    generator->GetAlivedEnemies(dancers);
    for (Enemy* e : dancers)
        if (EnemyAnimation* anim = e->GetComponentInChildren<EnemyAnimation>()) anim->Dance();
    if (isItFinish) return;
    isItFinish = true;

    PlayerControl* player = Singleton<PlayerControl>::Instance();
    TutorialCursor* tutorial = Singleton<TutorialCursor>::Instance();
    LvlUI* ui = Singleton<LvlUI>::Instance();
    // A loss stops the enemies and the timer and ends here; the confetti, the camera move and the
    // completion events below belong to a win only.
    if (!isItWin) {
        player->DeactivatePlayerControl(false);
        Singleton<EnemyAI>::Instance()->EnemiesMotionState(false);
        Singleton<Timer>::Instance()->isTimerActive = false;
        tutorial->DeactivateTutorial();
        ui->ShowLevelFailed();
        return;
    }
    tutorial->DeactivateTutorial();
    player->DeactivatePlayerControl(false);
    player->RotatePlayerToCamera();
    Singleton<PlayerAnimation>::Instance()->Dance();
    const GameSettings* s = Settings();
    GameObject* body = player->playerRb ? player->playerRb->GetGameObject() : nullptr;
    // The fallback of 40 equals the default targetFieldOfView in GameSettings.
    Singleton<CameraControl>::Instance()->CameraConcentrationOn(body, s ? s->targetFieldOfView : 40);
    if (Rotate* r = Singleton<Rotate>::Instance()) r->GetGameObject()->SetActive(true);
    ui->ShowLevelComplete();
    if (body)
        Singleton<VFXManager>::Instance()->EmitConfetti(body->transform.GetPosition());
    else
        Singleton<VFXManager>::Instance()->EmitConfetti();
    Log::Info("Finish");
    StorageManager* store = StorageManager::Instance();
    // The counter has not been raised by this method, so index + 1 is the number of the level just
    // won: index 4 is reported as level 5.
    int32_t levelNumber = store ? store->CurrentLevelIndex() + 1 : 1;
    int32_t money = store ? store->CurrentMoneyIndex() : 0;
    int32_t variant = Singleton<ABManager>::Instance()->gameConfigVarIndex;
    if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
        a->LevelCompleteGA(levelNumber, money, variant);
        a->LevelCompleteFB(levelNumber, money, variant);
        a->LevelFinishedAppmetrica(levelNumber, money, variant);
    }
}

}  // namespace tf

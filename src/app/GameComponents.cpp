/*
 * Fills the process-wide component registry so that a name written in a template can be turned
 * into a C++ type. One function does it all: it has the engine's own types registered first, then
 * binds each game class to a string key through a templated call. Nothing is returned, and the
 * result lives on in the shared registry, so the call has to come before any scene is built from
 * templates that name these components. Registration is an explicit call and not a side effect of
 * linking, so a program that never calls it has none of these names from here.
 */
#include "app/GameComponents.h"

#include "arena/CoinSpin.h"
#include "arena/CoinTrigger.h"
#include "arena/FloorGenerator.h"
#include "arena/CoinSpawner.h"
#include "arena/PlatformImageChanger.h"
#include "arena/Rotate.h"
#include "arena/ThemeManager.h"
#include "arena/ThemeSky.h"
#include "arena/FollowObject.h"
#include "arena/ScrollingUVs_Layers.h"
#include "arena/CubeManager.h"
#include "arena/PlatformLetterChanger.h"
#include "arena/PlatformLetterCounter.h"
#include "arena/Platform.h"
#include "arena/PlatformColorChanger.h"
#include "arena/PlayerStore.h"
#include "arena/WaterTrigger.h"
#include "characters/CameraControl.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyLetterCounter.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyGenerator.h"
#include "characters/EnemyIndicatorsManager.h"
#include "characters/PlayerNameIndicator.h"
#include "characters/RandomNameAndCountryPicker.h"
#include "characters/SettingsAI.h"
#include "characters/PlayerControl.h"
#include "characters/FingerDirection.h"
#include "characters/TestMotion.h"
#include "core/ABManager.h"
#include "core/FirstStartManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "core/StorageManager.h"
#include "core/Timer.h"
#include "economy/ChestOpen.h"
#include "economy/DailyRewardsManager.h"
#include "economy/PiggyBank.h"
#include "economy/PiggyBankView.h"
#include "economy/ChestRoomFunc.h"
#include "economy/FortuneWheel.h"
#include "economy/RewardScreenLink.h"
#include "economy/StarBurst.h"
#include "economy/WheelDisc.h"
#include "economy/Item.h"
#include "economy/ItemStorage.h"
#include "economy/ItemWearer.h"
#include "economy/PlayerInventory.h"
#include "economy/RailsDrop.h"
#include "economy/RandomItem.h"
#include "economy/ShopFunc.h"
#include "platform/assets/EngineComponents.h"
#include "platform/assets/Template.h"
#include "presentation/ButtonScaler.h"
#include "presentation/CanvasEffectManager.h"
#include "presentation/Cursor.h"
#include "presentation/LvlUI.h"
#include "presentation/SettingsScreen.h"
#include "presentation/SkinRevealer.h"
#include "presentation/SoundManager.h"
#include "presentation/TutorialCursor.h"
#include "presentation/UIManager.h"
#include "presentation/UIScaler.h"
#include "presentation/VFXManager.h"
#include "presentation/WordsUI.h"
#include "services/AdManager.h"
#include "services/AdStandIn.h"
#include "services/AnalyticsManager.h"

namespace tf {

// Runs straight through with no condition around any call, so each run and each test that calls it
// gets the same set of names, whatever the options are. It reports no result to the caller.
void RegisterGameComponents() {
    RegisterEngineComponents();
    // The reference matters: plain auto would ask for a copy of the registry, and names added to a
    // copy would be gone when the function ends.
    auto& r = ComponentRegistry::Global();
    // Type and key are given separately in each call. The compiler checks the class in the angle
    // brackets but not the string, so a misspelt key still builds and shows up only when a
    // template asks for the right one. When a class is renamed, the key can stay as it is, and
    // then content that uses it needs no change.
    r.Register<GameManager>("GameManager");
    r.Register<LevelPrefabManager>("LevelPrefabManager");
    r.Register<StorageManager>("StorageManager");
    r.Register<FirstStartManager>("FirstStartManager");
    r.Register<ABManager>("ABManager");
    r.Register<LevelPrefab>("LevelPrefab");
    r.Register<LevelManager>("LevelManager");
    r.Register<Timer>("Timer");
    r.Register<FloorGenerator>("FloorGenerator");
    r.Register<Platform>("Platform");
    r.Register<WaterTrigger>("WaterTrigger");
    r.Register<PlatformColorChanger>("PlatformColorChanger");
    r.Register<PlayerStore>("PlayerStore");
    r.Register<CoinSpawner>("CoinSpawner");
    r.Register<CoinTrigger>("CoinTrigger");
    r.Register<CoinSpin>("CoinSpin");
    r.Register<ThemeManager>("ThemeManager");
    r.Register<ThemeSky>("ThemeSky");
    r.Register<FollowObject>("FollowObject");
    // The key repeats the class name to the letter, underscore included, as the other keys here
    // do.
    r.Register<ScrollingUVs_Layers>("ScrollingUVs_Layers");
    r.Register<CubeManager>("CubeManager");
    r.Register<Rotate>("Rotate");
    r.Register<PlatformLetterChanger>("PlatformLetterChanger");
    r.Register<PlatformLetterCounter>("PlatformLetterCounter");
    r.Register<PlatformImageChanger>("PlatformImageChanger");
    r.Register<PlayerControl>("PlayerControl");
    r.Register<FingerDirection>("FingerDirection");
    r.Register<TestMotion>("TestMotion");
    // No include above is named after PlayerAnimation or EnemyAnimation, so search for the class
    // and not for a file name. Each has its own key, so a template chooses between the two by
    // name.
    r.Register<PlayerAnimation>("PlayerAnimation");
    r.Register<EnemyAnimation>("EnemyAnimation");
    r.Register<EnemyLetterCounter>("EnemyLetterCounter");
    r.Register<CameraControl>("CameraControl");
    r.Register<Enemy>("Enemy");
    r.Register<EnemyGenerator>("EnemyGenerator");
    r.Register<SettingsAI>("SettingsAI");
    r.Register<EnemyAI>("EnemyAI");
    r.Register<EnemyIndicatorsManager>("EnemyIndicatorsManager");
    r.Register<RandomNameAndCountryPicker>("RandomNameAndCountryPicker");
    r.Register<PlayerNameIndicator>("PlayerNameIndicator");
    r.Register<VFXManager>("VFXManager");
    r.Register<LvlUI>("LvlUI");
    r.Register<SkinRevealer>("SkinRevealer");
    r.Register<SoundManager>("SoundManager");
    r.Register<SettingsScreen>("SettingsScreen");
    r.Register<ButtonScaler>("ButtonScaler");
    r.Register<UIScaler>("UIScaler");
    r.Register<CanvasEffectManager>("CanvasEffectManager");
    r.Register<UIManager>("UIManager");
    r.Register<TutorialCursor>("TutorialCursor");
    r.Register<Cursor>("Cursor");
    r.Register<AnalyticsManager>("AnalyticsManager");
    r.Register<WordsUI>("WordsUI");
    r.Register<AdManager>("AdManager");
    // Registered beside AdManager under a key of its own, so neither name replaces the other.
    r.Register<AdStandIn>("AdStandIn");
    r.Register<DailyRewardsManager>("DailyRewardsManager");
    r.Register<PiggyBank>("PiggyBank");
    r.Register<PiggyBankView>("PiggyBankView");
    r.Register<Item>("Item");
    r.Register<ItemStorage>("ItemStorage");
    r.Register<PlayerInventory>("PlayerInventory");
    r.Register<RandomItem>("RandomItem");
    r.Register<RailsDrop>("RailsDrop");
    r.Register<ShopFunc>("ShopFunc");
    r.Register<ItemWearer>("ItemWearer");
    r.Register<FortuneWheel>("FortuneWheel");
    r.Register<WheelDisc>("WheelDisc");
    r.Register<StarBurst>("StarBurst");
    r.Register<ChestRoomFunc>("ChestRoomFunc");
    r.Register<ChestOpen>("ChestOpen");
    // A further component takes two edits: its include above and a line in this list. Including
    // the header alone registers nothing.
    r.Register<RewardScreenLink>("RewardScreenLink");
}

}  // namespace tf

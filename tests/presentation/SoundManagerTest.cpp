// The game's sound calls against a recording audio service: each event plays its own sound once a
// frame, stings step the music back, the footstep loop follows the runner, and the two settings
// silence effects or music at once, stored under their keys for the next start of the game.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioService.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "presentation/SoundManager.h"
#include "support/TempDir.h"

namespace tf {
namespace {

class CaptureLog : public LogSink {
public:
    std::vector<std::string> lines;
    void Write(LogLevel, std::string_view m) override { lines.emplace_back(m); }
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = KeyValueStore::Open(dir.Path(), nullptr);
        ASSERT_TRUE(store);
        Prefs::Attach(store.get());
        assets = std::make_unique<Assets>();
        for (const std::string& name : SoundManager::SoundNames()) {
            auto s = std::make_shared<Sound>();
            s->name = name;
            s->samples.assign(Sound::kSampleRate / 2, 1000);  // half a second each
            assets->AddSound(s);
        }
        audio = std::make_shared<AudioService>();
        AudioService::Install(audio);
        NewScene();
    }
    void TearDown() override {
        scene.reset();
        AudioService::Install(nullptr);
        Prefs::Attach(nullptr);
    }
    // A new start of the game on the same store.
    void NewScene() {
        scene.reset();
        scene = std::make_unique<Scene>();
        sounds = scene->CreateGameObject("Sounds")->AddComponent<SoundManager>();
    }
    void Frame() {
        scene->Frame(1 / 60.f);
        audio->Advance(1 / 60.0);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& p : audio->Played()) out.push_back(p.name);
        return out;
    }

    testing::TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Assets> assets;
    std::shared_ptr<AudioService> audio;
    std::unique_ptr<Scene> scene;
    SoundManager* sounds = nullptr;
};

TEST_F(SoundManagerTest, EachEventPlaysItsOwnSound) {
    const struct {
        std::function<void(SoundManager&)> call;
        const char* sound;
    } events[] = {
        {&SoundManager::PlayDissolve, "dissolve"},   {&SoundManager::PlaySplash, "splash"},
        {&SoundManager::PlayCoin, "coin"},           {&SoundManager::PlayRight, "right"},
        {&SoundManager::PlayWrong, "wrong"},         {&SoundManager::PlayCountdownTick, "tick"},
        {&SoundManager::PlayWin, "win"},             {&SoundManager::PlayLose, "lose"},
        {&SoundManager::PlayButton, "button"},       {&SoundManager::PlayWheelTick, "wheel-tick"},
        {&SoundManager::PlayWheelStop, "wheel-stop"}, {&SoundManager::PlayChestOpen, "chest-open"},
        {&SoundManager::PlaySkinReveal, "skin-reveal"},
    };
    for (const auto& e : events) {
        audio->ClearPlayed();
        Frame();
        e.call(*sounds);
        auto played = audio->Played();
        ASSERT_EQ(played.size(), 1u) << e.sound;
        EXPECT_EQ(played[0].name, e.sound);
        EXPECT_EQ(played[0].frame, Time::FrameCount());
        EXPECT_DOUBLE_EQ(played[0].time, Time::GameTime());
        EXPECT_FALSE(played[0].music);
    }
}

TEST_F(SoundManagerTest, AnEventRepeatedWithinAFramePlaysOnce) {
    Frame();
    for (int tile = 0; tile < 20; ++tile) sounds->PlayDissolve();
    sounds->PlaySplash();
    Frame();
    sounds->PlayDissolve();
    EXPECT_EQ(Names(), (std::vector<std::string>{"dissolve", "splash", "dissolve"}));
}

TEST_F(SoundManagerTest, TheCountdownTicksForEachOfItsLastThreeSeconds) {
    sounds->CountdownAt(0, 0);
    sounds->CountdownAt(5, 0);  // a new level's countdown set up: no tick
    std::vector<long> ticks;
    for (float left = 5; left > 0; left -= 1 / 60.f) {
        Frame();
        audio->ClearPlayed();
        sounds->CountdownAt(left, 0);
        if (!audio->Played().empty()) ticks.push_back(std::lround(left));
    }
    sounds->CountdownAt(0, 0);
    EXPECT_EQ(ticks, (std::vector<long>{3, 2, 1}));
    audio->ClearPlayed();
    sounds->CountdownAt(3, 0);  // the retry sets it up again
    sounds->CountdownAt(59, 1);
    EXPECT_TRUE(audio->Played().empty());
}

TEST_F(SoundManagerTest, StingsStepTheMusicBackOrdinaryEffectsDoNot) {
    sounds->PlayLevelMusic();
    for (int i = 0; i < 3; ++i) Frame();
    sounds->PlayCoin();
    sounds->PlayRight();
    Frame();
    EXPECT_FLOAT_EQ(audio->MusicDuck(), 1.0f);
    for (int i = 0; i < 40; ++i) Frame();  // both over
    sounds->PlayWin();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(audio->MusicDuck(), 0.5f);
    for (int i = 0; i < 90; ++i) Frame();  // the sting is over and the music has come back
    EXPECT_FLOAT_EQ(audio->MusicDuck(), 1.0f);
}

TEST_F(SoundManagerTest, TheFootstepLoopFollowsTheRunner) {
    for (int i = 0; i < 60; ++i) {  // a second of running, longer than the loop itself
        sounds->SetRunning(true);
        Frame();
    }
    EXPECT_TRUE(sounds->IsRunningLoopPlaying());
    sounds->SetRunning(false);
    Frame();
    EXPECT_FALSE(sounds->IsRunningLoopPlaying());
    sounds->SetRunning(true);
    auto played = audio->Played();
    ASSERT_EQ(played.size(), 2u);  // started twice, not once a frame
    EXPECT_EQ(played[0].name, "step");
    EXPECT_TRUE(played[0].loop);
}

TEST_F(SoundManagerTest, EffectsOffSilencesEveryEffectAtOnceAndIsStored) {
    EXPECT_TRUE(sounds->EffectsOn());
    EXPECT_FALSE(store->HasKey(SoundManager::SOUND_EFFECTS_KEY));  // never chosen: on
    sounds->PlayLevelMusic();
    sounds->SetRunning(true);
    sounds->PlayWin();
    Frame();
    sounds->SetEffectsOn(false);
    EXPECT_FALSE(sounds->IsRunningLoopPlaying());
    EXPECT_EQ(audio->ActiveVoices(), 0);
    EXPECT_EQ(store->GetInt("SoundEffectsOn", -1), 0);
    audio->ClearPlayed();
    Frame();
    sounds->SetRunning(true);
    sounds->PlaySplash();
    sounds->PlayButton();
    sounds->PlayWin();
    EXPECT_TRUE(audio->Played().empty());
    EXPECT_EQ(audio->ActiveVoices(), 0);
    EXPECT_EQ(audio->MusicName(), "music-play");  // the music is the other setting

    NewScene();  // the next start of the game remembers
    EXPECT_FALSE(sounds->EffectsOn());
    sounds->PlayCoin();
    EXPECT_TRUE(audio->Played().empty());
    sounds->ToggleEffects();
    EXPECT_EQ(store->GetInt("SoundEffectsOn", -1), 1);
    sounds->PlayCoin();
    EXPECT_EQ(Names(), std::vector<std::string>{"coin"});
}

TEST_F(SoundManagerTest, MusicOffStopsTheTrackAndOnBringsBackTheOneTheScreenWants) {
    sounds->PlayMenuMusic();
    EXPECT_EQ(audio->MusicName(), "music-menu");
    sounds->SetMusicOn(false);
    EXPECT_EQ(audio->MusicName(), "");
    EXPECT_EQ(store->GetInt("MusicOn", -1), 0);
    audio->ClearPlayed();
    sounds->PlayLevelMusic();  // a level starts while the music is off
    sounds->PlayCoin();        // effects are the other setting
    EXPECT_EQ(Names(), std::vector<std::string>{"coin"});
    EXPECT_EQ(audio->MusicName(), "");

    NewScene();
    EXPECT_FALSE(sounds->MusicOn());
    sounds->PlayLevelMusic();
    EXPECT_EQ(audio->MusicName(), "");
    sounds->ToggleMusic();
    EXPECT_EQ(store->GetInt("MusicOn", -1), 1);
    EXPECT_EQ(audio->MusicName(), "music-play");
    sounds->StopMusic();
    EXPECT_EQ(audio->MusicName(), "");
}

TEST_F(SoundManagerTest, AMissingSoundIsSilentAndSaidOnce) {
    auto capture = std::make_shared<CaptureLog>();
    Log::AddSink(capture);
    auto bare = std::make_unique<Assets>();  // the newest asset set, with no sounds in it
    for (int i = 0; i < 3; ++i) {
        Frame();
        sounds->PlaySplash();
    }
    Log::RemoveSink(capture);
    EXPECT_TRUE(audio->Played().empty());
    int said = 0;
    for (const auto& l : capture->lines) said += l == "SoundManager - no sound \"splash\" in the content; it stays silent";
    EXPECT_EQ(said, 1);
}

TEST_F(SoundManagerTest, TheGameTimeStoppingHoldsTheSoundsAndStartingAgainReleasesThem) {
    sounds->PlayLevelMusic();
    Frame();
    Time::SetTimeScale(0);  // an advert holds the screen
    Frame();
    EXPECT_TRUE(audio->Paused());
    Time::SetTimeScale(1);
    Frame();
    EXPECT_FALSE(audio->Paused());
}

}  // namespace
}  // namespace tf

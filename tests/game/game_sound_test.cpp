// The game's sound in the headless game (silent device): music in the menu and in levels, the countdown,
// checkpoint, crash and engine sounds, and the stored mutes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bike/bike_controller.h"
#include "bike/sound/bike_sound_controller.h"
#include "bike/sound/sound_controller.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preference_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"

namespace {

// At 60 frames a second these limits are 10 seconds for a load and one minute for a run.
constexpr int kLoadFrames = 600;
constexpr int kRunFrames = 60 * 60;

// BootToMenu has to come first in each test: it sets the device that Playing reads.
class GameSoundTest : public GameFixture {
protected:
    // Boots to the menu (not a first start) and returns the sound controller.
    SoundController& BootToMenu(const std::string& script) {
        // This is stored before the start, because a first start goes straight into level 1 and
        // the wait for the menu would run out.
        PlayerPrefsHelper::SetIsFirstStart(false);
        StartGame(script);
        EXPECT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        SoundController* sound = SoundController::Instance();
        EXPECT_NE(sound, nullptr);
        // The cast gives null if another backend is in use. The checks in this helper are EXPECTs
        // because an ASSERT returns without a value, which a function returning a reference cannot
        // do.
        device = dynamic_cast<engine::NullAudioBackend*>(&engine::AudioSubsystem::Get()->backend());
        EXPECT_NE(device, nullptr);
        return *sound;
    }
    void StartLevel(int index) {
        SceneController::Instance()->LoadLevel(index);
        LevelController::Instance()->SetLevelIndex(index);
        ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    }
    int Playing(const std::shared_ptr<engine::AudioClip>& clip) const {
        return device->PlayingCount(clip.get());
    }

    // Belongs to the running engine, so a test that restarts the game gets a new one from its
    // second BootToMenu.
    engine::NullAudioBackend* device = nullptr;
};

TEST_F(GameSoundTest, MenuMusicThenTheLevelsTrackWithItsCountdownAndBackToTheMenu) {
    SoundController& sound = BootToMenu(LevelScript(7));
    ASSERT_EQ(sound.MusicTracks.size(), 2u);
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), 0);
    EXPECT_EQ(Playing(sound.MusicTracks[0]), 1);

    StartLevel(7);  // the bonus level starts with a countdown
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), 1);
    EXPECT_EQ(Playing(sound.MusicTracks[0]), 0);
    EXPECT_EQ(Playing(sound.MusicTracks[1]), 1);
    EXPECT_FLOAT_EQ(sound.MusicSource()->volume, sound.GameMusicVolume);
    // Each number of the countdown beeps once (a beep is over before the next number), then "GO!".
    int beeps = 0, goes = 0, beeping = 0, going = 0;
    // Counts rising edges, not frames: a sound that plays over many frames adds one, when its
    // count goes up. Readings of 0, 1, 1, 0, 1 give two beeps, which is why there must be a silent
    // frame between two of them.
    auto count = [&] {
        const int b = Playing(sound.CountdownClips[0]), g = Playing(sound.CountdownClips[1]);
        beeps += b > beeping;
        goes += g > going;
        beeping = b;
        going = g;
    };
    // The condition also takes the samples, so the sounds are counted each time RunUntil evaluates
    // it while the countdown runs.
    ASSERT_TRUE(RunUntil(
        [&] {
            count();
            return LevelController::Instance()->GameState() == GameState::Running;
        },
        kLoadFrames));
    // The wait above ends as soon as the state is Running. Half a second more is sampled to catch
    // a "GO!" that begins with the run or just after it.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        count();
    }
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(goes, 1);

    // The engine runs on the bike, through the engine group.
    BikeSoundController* engineSound =
        LevelController::Instance()->PlayerBike()->gameObject().GetComponent<BikeSoundController>();
    ASSERT_NE(engineSound, nullptr);
    EXPECT_TRUE(engineSound->CurrentSource()->isPlaying());
    EXPECT_EQ(engineSound->CurrentSource()->outputAudioMixerGroup, sound.EngineSoundMixer);

    GameUI::Instance()->OnMenuClicked(true);
    Frames(5);
    EXPECT_EQ(sound.CurrentlyPlayingTrack(), 0);
    EXPECT_EQ(Playing(sound.MusicTracks[0]), 1);
    EXPECT_EQ(Playing(sound.MusicTracks[1]), 0);
}

TEST_F(GameSoundTest, ButtonsOfTheMenuAndTheHudClick) {
    SoundController& sound = BootToMenu(LevelScript(1));
    ASSERT_EQ(sound.UiSoundClips.size(), 2u);
    // The count is compared with the one just before the press, since an earlier click may still
    // be sounding. It is read again before another frame runs, so the sound has to start within
    // Press itself. An ASSERT that fails in here leaves only the lambda, and the trace names the
    // button concerned.
    const auto expectClick = [&](const char* name) {
        SCOPED_TRACE(name);
        engine::SceneObject* object = engine::Find(name);
        ASSERT_NE(object, nullptr);
        engine::Button* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        const int before = Playing(sound.UiSoundClips[1]);
        button->Press();
        EXPECT_EQ(Playing(sound.UiSoundClips[1]), before + 1);
        Frames(60);  // the panel it opened settles
    };
    expectClick("SettingsButton");
    expectClick("SettingsCloseButton");
    StartLevel(1);
    expectClick("PauseButton");
}

TEST_F(GameSoundTest, ACheckpointChimesAndACrashCriesOutAndCrashes) {
    SoundController& sound = BootToMenu(LevelScript(2));
    StartLevel(2);
    LevelController& level = *LevelController::Instance();
    ASSERT_TRUE(RunUntil([&] { return level.IsCheckpointReached(); }, kRunFrames));
    EXPECT_EQ(Playing(sound.AudioClips[2]), 1);

    BikeSoundController& engineSound = *level.PlayerBike()->gameObject().GetComponent<BikeSoundController>();
    level.PlayerBike()->SetBikeExploded();
    EXPECT_EQ(Playing(sound.CrashSounds[0]), 1);
    // Either of the two cries may be picked, so the sum is checked: 1 + 0 and 0 + 1 both pass,
    // while silence or both at once fail.
    EXPECT_EQ(Playing(engineSound.OuchClips[0]) + Playing(engineSound.OuchClips[1]), 1);
    Frames(60);
    level.SetCheckpointButtonClicked();  // the respawn chimes too
    Frames(1);
    // Exactly one chime may be playing, so the one from reaching the checkpoint must have ended by
    // now; if it were still sounding, the count would be 2.
    EXPECT_EQ(Playing(sound.AudioClips[2]), 1);
}

TEST_F(GameSoundTest, MutesAreStoredAndSilenceTheirGroups) {
    SoundController& sound = BootToMenu("");
    sound.MuteMusic(true);
    sound.MuteSoundFx(true);
    Frames(1);
    EXPECT_EQ(sound.MusicSource()->EffectiveGain(), 0.0f);
    // A second store opened on the same file shows what has reached the disk, not what the running
    // game holds in memory.
    engine::PreferenceStore onDisk(dataFolder / "prefs.json");
    EXPECT_EQ(onDisk.GetInt("musicIsMuted"), 1);
    EXPECT_EQ(onDisk.GetInt("soundFxIsMuted"), 1);

    // This ends the running game, so the sound reference from the first boot must not be used
    // below this line.
    engine.reset();  // the next start applies them before a sound plays
    SoundController& again = BootToMenu("");
    EXPECT_TRUE(SoundController::GetMusicIsMutedFromPlayerPrefs());
    EXPECT_EQ(again.MusicSource()->EffectiveGain(), 0.0f);
    // An effect is started while effects are muted, so that the gain of its source can be checked.
    again.PlayBoxShatterSound();
    Frames(1);
    EXPECT_EQ(again.SfxSource(0)->EffectiveGain(), 0.0f);
    // Only the music is unmuted. Its gain must rise again without a restart, which shows that the
    // mute held back the output and did not stop the game from having a music source.
    again.MuteMusic(false);
    Frames(1);
    EXPECT_GT(again.MusicSource()->EffectiveGain(), 0.0f);
}

}  // namespace

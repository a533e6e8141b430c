/*
 * Exercises the FSOUND_ calls, and PlayMusic on top of them, against a silent audio driver, so no
 * sound card is needed. Failing calls are checked in pairs: first the returned value, then the
 * code that FSOUND_GetError gives for that same call, so no other FSOUND_ call may come between
 * the two. The sound system is shared by the whole process; a test that needs it starts it itself,
 * and the fixture closes it afterwards. The table of error texts stands apart and runs without the
 * sound system.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound.h"
#include "sound/fmod.h"
#include "sound/internal/fsoundstate.h"

namespace zevude_2006_11_1 {
namespace {

const std::string kMusic = std::string(ZEVUDE_SOURCE_DIR) + "/resource/sounds/snowflake.mp3";

// Rows 0 to 18 each have their own text, compared character by character, so the blank that ends
// the text of code 12 counts. The rows 19, -1 and 1000 show that codes past either end of that
// range share one fallback text.
TEST(FmodErrorName, TextOfEveryCode) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "No errors"},
      {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
      {2, "This command failed because FSOUND_Init was not called"},
      {3, "Error initializing output device."},
      {4, "The output device is already in use and cannot be reused."},
      {5, "Playing the sound failed."},
      {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
      {7, "Error setting cooperative level for hardware."},
      {8, "Error creating hardware sound buffer."},
      {9, "File not found"},
      {10, "Unknown file format"},
      {11, "Error loading file"},
      {12, "Not enough memory "},
      {13, "The version number of this file format is not supported"},
      {14, "An invalid parameter was passed to this function"},
      {15, "Tried to use an EAX command on a non EAX enabled channel or output."},
      {16, "Failed to allocate a new channel"},
      {17, "Recording not supported on this device"},
      {18, "Required Mediaplayer codec is not installed"},
      {19, "Unknown error"},
      {-1, "Unknown error"},
      {1000, "Unknown error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FmodErrorName(c.code), c.text) << c.code;
}

// The sound system on SDL's silent driver.
class SoundSystem : public testing::Test {
 protected:
  // The last argument, 1, replaces a driver already set in the environment. SDL reads the variable
  // when audio is opened, so it has to be set before FSOUND_Init. Starting the system is left to
  // the tests, because some of them check what happens without it.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // Runs even when an ASSERT ends a test early. Without it the next test's FSOUND_Init would fail
  // with FMOD_ERR_BUSY, and RefusesCallsBeforeInit would find a started system.
  void TearDown() override { FSOUND_Close(); }
};

// Loses a loaded sample's decoded sound on purpose, as a fault in the sound layer
// would: the leak check must report it. Disabled: only the check
// Demo.LeakCheckSeesTheSoundLayer runs it, and expects the report.
TEST_F(SoundSystem, DISABLED_LeakedSampleIsReported) {
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0);
  ASSERT_NE(sample, nullptr);
  sample->chunk = nullptr;  // the slot no longer frees its sound
}

// The null sample passed to FSOUND_PlaySound would be an invalid argument too; expecting
// FMOD_ERR_UNINITIALIZED fixes the order, with the check for a started system coming first.
TEST_F(SoundSystem, RefusesCallsBeforeInit) {
  EXPECT_EQ(FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
  EXPECT_EQ(FSOUND_PlaySound(1, nullptr), -1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
}

// The two refused calls must leave the system stopped, or the valid call after them would report
// FMOD_ERR_BUSY. Its exact repeat then fails only because the system is already running.
TEST_F(SoundSystem, InitOnceWithValidArguments) {
  EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
  EXPECT_FALSE(FSOUND_Init(44100, 32, 7));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_NONE);
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
  FSOUND_Close();
  EXPECT_TRUE(FSOUND_Init(22050, 8, 0));  // can start again after closing
}

// Each row that expects FMOD_ERR_INVALID_PARAM spoils one argument and keeps the others usable, so
// the error can only come from that one: a null name, an index below or above the slots, or an
// offset of 100.
TEST_F(SoundSystem, LoadErrors) {
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  const std::string notSound = std::string(ZEVUDE_DEMO_TEST_DATA) + "/not_a_sound.txt";
  const struct {
    int index;
    const char* name;
    int offset;
    int error;
  } cases[] = {{1, "/no/such/file.mp3", 0, FMOD_ERR_FILE_NOTFOUND},
               {1, notSound.c_str(), 0, FMOD_ERR_FILE_FORMAT},
               {1, nullptr, 0, FMOD_ERR_INVALID_PARAM},
               {-2, kMusic.c_str(), 0, FMOD_ERR_INVALID_PARAM},
               {FSOUND_MAX_SAMPLE_SLOT + 1, kMusic.c_str(), 0, FMOD_ERR_INVALID_PARAM},
               {1, kMusic.c_str(), 100, FMOD_ERR_INVALID_PARAM}};
  for (const auto& c : cases) {
    EXPECT_EQ(FSOUND_Sample_Load(c.index, c.name, FSOUND_NORMAL, c.offset, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), c.error) << (c.name ? c.name : "null") << " " << c.index;
  }
}

// A play on a named channel returns that channel, while FSOUND_FREE leaves the choice open, so
// only a non-negative result can be expected. With 32 channels started the valid numbers are 0 to
// 31, which makes 32 the first one refused.
TEST_F(SoundSystem, LoadsAndPlaysTheMusic) {
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0);
  ASSERT_NE(sample, nullptr);
  EXPECT_TRUE(FSOUND_Sample_SetMode(sample, FSOUND_STEREO));
  EXPECT_EQ(FSOUND_PlaySound(1, sample), 1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_NONE);
  EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
  EXPECT_EQ(FSOUND_PlaySound(32, sample), -1);
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
  // Reloading slot 1 replaces the sample; the old handle is no longer valid.
  FSOUND_SAMPLE* again = FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(FSOUND_Sample_SetMode(nullptr, FSOUND_LOOP_NORMAL));
  EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(FSOUND_PlaySound(1, again), 1);
}

// Each sample plays on the channel with its slot's number, and SDL_mixer is then asked directly
// about those channels. Reloading slot 1 has to silence channel 1, since the sound it was playing
// is replaced, while channel 2 plays on.
TEST_F(SoundSystem, ReloadingASlotStopsOnlyItsOwnSample) {
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  FSOUND_SAMPLE* first = FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0);
  FSOUND_SAMPLE* second = FSOUND_Sample_Load(2, kMusic.c_str(), FSOUND_NORMAL, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(FSOUND_PlaySound(1, first), 1);
  ASSERT_EQ(FSOUND_PlaySound(2, second), 2);
  ASSERT_NE(FSOUND_Sample_Load(1, kMusic.c_str(), FSOUND_NORMAL, 0, 0), nullptr);
  EXPECT_EQ(Mix_Playing(1), 0);  // its sample is gone
  EXPECT_EQ(Mix_Playing(2), 1);
}

TEST_F(SoundSystem, CorruptFilesAreRefused) {
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  // An MP3 tag followed by no audio, and an empty file.
  const std::string stem = testing::TempDir() + "sound_" + std::to_string(getpid());
  // The process id in the stem keeps test processes running at the same time from overwriting each
  // other's files.
  const std::string tagOnly = stem + "_tag_only.mp3";
  const std::string empty = stem + "_empty.mp3";
  std::FILE* file = std::fopen(tagOnly.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const char tag[] = "ID3\x03\x00\x00\x00\x00\x00\x00garbage that is not audio";
  // Uses sizeof because the data holds zero bytes: strlen would stop after 4 bytes, while the
  // array has 36, its closing zero included.
  std::fwrite(tag, 1, sizeof tag, file);
  std::fclose(file);
  file = std::fopen(empty.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // EXPECT rather than ASSERT in this loop lets a failed check still reach the removal of both
  // files below.
  for (const std::string& name : {tagOnly, empty}) {
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, name.c_str(), FSOUND_NORMAL, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT) << name;
  }
  std::remove(tagOnly.c_str());
  std::remove(empty.c_str());
}

// PlayMusic returns 1 on failure and 0 on success, and prints the error's text only on failure.
// Reading the captured output also ends the capture, so a new one is started before each call; the
// second starts after FSOUND_Init and so holds only what PlayMusic prints.
TEST_F(SoundSystem, PlayMusicReportsFailure) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(PlayMusic(kMusic.c_str()), 1);  // the sound system is not started
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FMOD Error!\nThis command failed because FSOUND_Init was not called\n");
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  testing::internal::CaptureStdout();
  EXPECT_EQ(PlayMusic("/no/such/music.mp3"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FMOD Error!\nFile not found\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(PlayMusic(kMusic.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace zevude_2006_11_1

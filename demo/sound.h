#pragma once
// The demo's music.

namespace zevude_2006_11_1 {

constexpr const char* kMusicPath = "../../resource/sounds/snowflake.mp3";

// Starts the sound system (44100 Hz, 32 channels); on failure prints "FMOD Error!" and
// the error's text, and the demo goes on silently. Registers CloseSound to run at exit.
void InitSound();
// Closes the sound system.
void CloseSound();
// Loads a music file into sample slot 1 and plays it on channel 1. Returns 0 when it
// plays; prints "FMOD Error!" with the error's text and returns 1 when it cannot be loaded.
int PlayMusic(const char* path);
// The text of a sound-system error code ("Unknown error" for codes it does not know);
// never null.
const char* FmodErrorName(int code);

}  // namespace zevude_2006_11_1

/*
 * Plays one piece of music through FMOD. InitSound comes first, PlayMusic then loads and starts a
 * file, and CloseSound runs when the process exits. Failures are printed through FmodErrorName and
 * do not stop the demo.
 */
#include "sound.h"

#include <cstdlib>
#include <iostream>

#include "demostate.h"
#include "sound/fmod.h"

namespace zevude_2006_11_1 {

void InitSound() {
  if (!FSOUND_Init(44100, 32, 0)) {
    std::cout << "FMOD Error!\n" << FmodErrorName(FSOUND_GetError()) << std::endl;
  }
  // Registered whether or not the start succeeded, so any ordinary exit of the process, std::exit
  // included, closes the sound system.
  std::atexit(CloseSound);
}

void CloseSound() { FSOUND_Close(); }

int PlayMusic(const char* path) {
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(1, path, FSOUND_NORMAL, 0, 0);
  // Stored before the check, so after a failed load the shared state holds null rather than an
  // earlier sample.
  Demo().music = sample;
  if (sample == nullptr) {
    std::cout << "FMOD Error!\n" << FmodErrorName(FSOUND_GetError()) << std::endl;
    return 1;
  }
  FSOUND_Sample_SetMode(sample, FSOUND_STEREO);
  FSOUND_PlaySound(1, sample);
  return 0;
}

const char* FmodErrorName(int code) {
  // The error code is the index, so the order of the texts must follow FMOD's numbering. There are
  // 19 entries: 18 gives the codec text, while -1 and 19 give "Unknown error".
  static const char* const kNames[] = {
      "No errors",
      "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
      "This command failed because FSOUND_Init was not called",
      "Error initializing output device.",
      "The output device is already in use and cannot be reused.",
      "Playing the sound failed.",
      "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
      "Error setting cooperative level for hardware.",
      "Error creating hardware sound buffer.",
      "File not found",
      "Unknown file format",
      "Error loading file",
      "Not enough memory ",
      "The version number of this file format is not supported",
      "An invalid parameter was passed to this function",
      "Tried to use an EAX command on a non EAX enabled channel or output.",
      "Failed to allocate a new channel",
      "Recording not supported on this device",
      "Required Mediaplayer codec is not installed"};
  if (code < 0 || code >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) {
    return "Unknown error";
  }
  return kNames[code];
}

}  // namespace zevude_2006_11_1

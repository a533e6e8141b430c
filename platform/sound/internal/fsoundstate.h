#pragma once
// The sound system's state, shared by its files.
#include <SDL2/SDL_mixer.h>

#include <memory>
#include <vector>

#include "sound/fmod.h"

struct FSoundSampleRecord {
  Mix_Chunk* chunk = nullptr;  // decoded sound, owned
  unsigned int mode = 0;
  bool loops = false;
  ~FSoundSampleRecord();
};

struct FSoundState {
  bool started = false;
  int channels = 0;
  int lastError = FMOD_ERR_NONE;
  std::vector<std::unique_ptr<FSoundSampleRecord>> slots;  // FSOUND_MAX_SAMPLE_SLOT + 1
};

FSoundState& FSoundGlobal();
// Records the outcome of a call and returns true for FMOD_ERR_NONE.
bool FSoundResult(int error);

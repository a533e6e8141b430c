// Starting and stopping the sound output.
#include <SDL2/SDL.h>

#include "sound/internal/fsoundstate.h"

FSoundSampleRecord::~FSoundSampleRecord() {
  if (chunk != nullptr) Mix_FreeChunk(chunk);
}

FSoundState& FSoundGlobal() {
  static FSoundState state;
  return state;
}

bool FSoundResult(int error) {
  FSoundGlobal().lastError = error;
  return error == FMOD_ERR_NONE;
}

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags) {
  FSoundState& state = FSoundGlobal();
  if (state.started) return FSoundResult(FMOD_ERR_BUSY);
  if (mixrate < 4000 || mixrate > 192000 || maxsoftwarechannels < 1 ||
      maxsoftwarechannels > 256 || flags != 0) {
    return FSoundResult(FMOD_ERR_INVALID_PARAM);
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FSoundResult(FMOD_ERR_INIT);
  // MP3 is what the sound system promises to play (the demo's music is MP3); without
  // its decoder the start fails rather than every later load. OGG is taken when there.
  if ((Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG) & MIX_INIT_MP3) == 0 ||
      Mix_OpenAudio(mixrate, AUDIO_S16SYS, 2, 2048) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return FSoundResult(FMOD_ERR_INIT);
  }
  state.channels = Mix_AllocateChannels(maxsoftwarechannels);
  state.slots.clear();
  state.slots.resize(FSOUND_MAX_SAMPLE_SLOT + 1);
  state.started = true;
  return FSoundResult(FMOD_ERR_NONE);
}

void FSOUND_Close(void) {
  FSoundState& state = FSoundGlobal();
  if (state.started) {
    Mix_HaltChannel(-1);
    state.slots.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With no part of SDL in use any more, SDL itself stops too, which frees what it
    // keeps for the process (hints, the calling thread's error buffer).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    state.started = false;
    state.channels = 0;
  }
  FSoundResult(FMOD_ERR_NONE);
}

int FSOUND_GetError(void) { return FSoundGlobal().lastError; }

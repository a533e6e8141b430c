// Loading samples and playing them.
#include <cstdio>

#include "sound/internal/fsoundstate.h"

namespace {

// Loads sound files into numbered slots, sets whether they repeat and plays them on mixer
// channels. Each sample is owned by its slot in the shared state, and the pointer given to the
// caller serves as a key: setting a mode and playing compare its address with the slots before
// using it, so a pointer that no slot holds is refused. Loading and playing need a started sound
// system.
FSoundSampleRecord* FindSample(const FSoundState& state, const FSOUND_SAMPLE* sample) {
  if (sample == nullptr) return nullptr;
  for (const auto& slot : state.slots) {
    if (slot.get() == sample) return slot.get();
  }
  return nullptr;
}

}  // namespace

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int inputmode,
                                  int offset, int length) {
  FSoundState& state = FSoundGlobal();
  if (!state.started) {
    FSoundResult(FMOD_ERR_UNINITIALIZED);
    return nullptr;
  }
  if (name == nullptr || offset != 0 || length != 0 || index < FSOUND_FREE ||
      index > FSOUND_MAX_SAMPLE_SLOT) {
    FSoundResult(FMOD_ERR_INVALID_PARAM);
    return nullptr;
  }
  if (index == FSOUND_FREE) {
    for (std::size_t i = 0; i < state.slots.size() && index == FSOUND_FREE; ++i) {
      if (!state.slots[i]) index = static_cast<int>(i);
    }
    if (index == FSOUND_FREE) {
      FSoundResult(FMOD_ERR_MEMORY);
      return nullptr;
    }
  }
  // Opened only to tell a file that cannot be opened from one that cannot be decoded, since
  // Mix_LoadWAV returns null for both.
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    FSoundResult(FMOD_ERR_FILE_NOTFOUND);
    return nullptr;
  }
  std::fclose(file);
  Mix_Chunk* chunk = Mix_LoadWAV(name);
  if (chunk == nullptr) {
    FSoundResult(FMOD_ERR_FILE_FORMAT);
    return nullptr;
  }
  // The slot's old sample is freed; freeing a chunk stops the channels that play it,
  // and only those.
  auto& slot = state.slots[static_cast<std::size_t>(index)];
  slot = std::make_unique<FSoundSampleRecord>();
  slot->chunk = chunk;
  FSoundResult(FMOD_ERR_NONE);
  // The slot must be filled by now, because this call looks the sample up among the slots.
  FSOUND_Sample_SetMode(slot.get(), inputmode);
  return slot.get();
}

signed char FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode) {
  FSoundSampleRecord* record = FindSample(FSoundGlobal(), sample);
  if (record == nullptr) return FSoundResult(FMOD_ERR_INVALID_PARAM);
  record->mode = mode;
  // Off wins over the other loop bits: mode 3 (off and normal) does not repeat.
  if (mode & FSOUND_LOOP_OFF) {
    record->loops = false;
  } else if (mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) {
    record->loops = true;
  }
  return FSoundResult(FMOD_ERR_NONE);
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
  FSoundState& state = FSoundGlobal();
  if (!state.started) {
    FSoundResult(FMOD_ERR_UNINITIALIZED);
    return -1;
  }
  FSoundSampleRecord* record = FindSample(state, sample);
  if (record == nullptr || channel < FSOUND_FREE || channel >= state.channels) {
    FSoundResult(FMOD_ERR_INVALID_PARAM);
    return -1;
  }
  // FSOUND_FREE is -1, which SDL_mixer also takes as any free channel. A loop count of -1 repeats
  // without end, 0 plays once.
  int played = Mix_PlayChannel(channel, record->chunk, record->loops ? -1 : 0);
  if (played < 0) {
    FSoundResult(FMOD_ERR_PLAY);
    return -1;
  }
  FSoundResult(FMOD_ERR_NONE);
  return played;
}

#pragma once
// Sound system with the FMOD 3 interface (the calls the demo makes), playing through
// SDL2_mixer. SDL is started without its own signal handlers, so SIGINT and SIGTERM
// keep their usual effect.
//
// Every call records its outcome for FSOUND_GetError: FMOD_ERR_NONE on success, else the
// reason. Single-threaded.

enum FMOD_ERRORS {
  FMOD_ERR_NONE = 0,
  FMOD_ERR_BUSY = 1,           // a command that is not allowed after FSOUND_Init
  FMOD_ERR_UNINITIALIZED = 2,  // FSOUND_Init was not called
  FMOD_ERR_INIT = 3,           // the output device could not be started
  FMOD_ERR_ALLOCATED = 4,
  FMOD_ERR_PLAY = 5,           // playing failed
  FMOD_ERR_OUTPUT_FORMAT = 6,
  FMOD_ERR_COOPERATIVELEVEL = 7,
  FMOD_ERR_CREATEBUFFER = 8,
  FMOD_ERR_FILE_NOTFOUND = 9,  // the file does not exist or cannot be opened
  FMOD_ERR_FILE_FORMAT = 10,   // the file is not a sound format that can be decoded
  FMOD_ERR_FILE_BAD = 11,
  FMOD_ERR_MEMORY = 12,
  FMOD_ERR_VERSION = 13,
  FMOD_ERR_INVALID_PARAM = 14,  // a null, out-of-range or unknown argument
  FMOD_ERR_NO_EAX = 15,
  FMOD_ERR_CHANNEL_ALLOC = 16,
  FMOD_ERR_RECORD = 17,
  FMOD_ERR_MEDIAPLAYER = 18
};

// Sample modes (bit flags).
#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_LOOP_BIDI 0x00000004
#define FSOUND_8BITS 0x00000008
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_STEREO 0x00000040
#define FSOUND_UNSIGNED 0x00000080
#define FSOUND_SIGNED 0x00000100
#define FSOUND_NORMAL (FSOUND_16BITS | FSOUND_SIGNED | FSOUND_MONO)

// Sample slot or channel chosen by the library.
#define FSOUND_FREE (-1)
// Largest sample slot number.
#define FSOUND_MAX_SAMPLE_SLOT 255

typedef struct FSoundSampleRecord FSOUND_SAMPLE;

// Starts the sound output at mixrate Hz with maxsoftwarechannels channels (1 to 256);
// flags must be 0. Returns true on success; false with FMOD_ERR_BUSY when already
// started, FMOD_ERR_INVALID_PARAM for bad arguments, FMOD_ERR_INIT when no output
// device can be opened or no MP3 decoder is available.
signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
// Stops every channel, frees every sample and closes the output. Harmless when not started.
void FSOUND_Close(void);
// The outcome of the last call (an FMOD_ERRORS value).
int FSOUND_GetError(void);

// Loads and decodes a whole sound file into sample slot index (0 to
// FSOUND_MAX_SAMPLE_SLOT, or FSOUND_FREE for the first free slot); a sample already in
// the slot is freed once the new file has loaded, which stops the channels that play it
// (a failed load leaves it). inputmode gives the sample's mode; offset and length must
// be 0 (the whole file). Returns the sample, owned by the sound system until
// FSOUND_Close or the slot's reuse, or null: FMOD_ERR_UNINITIALIZED,
// FMOD_ERR_INVALID_PARAM, FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FILE_FORMAT (not a sound
// file, or one with no audio), FMOD_ERR_MEMORY (FSOUND_FREE with every slot in use).
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int inputmode,
                                  int offset, int length);
// Sets a sample's mode; its loop bits (FSOUND_LOOP_OFF, _NORMAL, _BIDI) decide whether
// it repeats (bidirectional loops repeat forwards), other bits are kept and not used.
// Without loop bits the sample keeps its loop setting. False with
// FMOD_ERR_INVALID_PARAM for a null or unknown sample.
signed char FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode);
// Plays a sample on a channel (0 to channels - 1, or FSOUND_FREE for a free one),
// stopping what that channel played. Returns the channel, or -1: FMOD_ERR_UNINITIALIZED,
// FMOD_ERR_INVALID_PARAM, FMOD_ERR_PLAY.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

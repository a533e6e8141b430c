// Entry points that feed untrusted bytes to each reader of the toolkit: the
// libFuzzer targets call them, and so does the replay of stored inputs that
// once crashed, hung or leaked.
#ifndef ZEVUDE_FUZZ_FUZZENTRIES_H
#define ZEVUDE_FUZZ_FUZZENTRIES_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {
namespace fuzz {

// How far an entry got with its input.
enum EFuzzStage {
  eFuzzNotRead = 0,  // the read failed (bad input gives this)
  eFuzzRead,         // read, but the scene did not write back
  eFuzzWritten,      // written back, but the written file did not read
  eFuzzReadAgain,    // read, written and read again
};

// Reads pSize bytes at pData (null only with pSize 0) as one format into a
// fresh scene of a fresh manager; where the read succeeds, writes the scene
// back out in the same format and reads that again. The bytes pass through a
// file in a private temporary folder (removed at exit) because the readers
// open paths. Returns the stage reached; faults show as sanitizer reports.
// The field file target has no scene: it opens the bytes as a field file and
// walks every field, giving eFuzzReadAgain when the file opens.
typedef EFuzzStage (*FuzzEntry)(const uint8_t* pData, size_t pSize);

struct FuzzTarget {
  const char* mName;  // folder name under tests/data/fuzz-regressions/
  FuzzEntry mEntry;
};

// Every target, in a fixed order; pCount receives their number.
const FuzzTarget* FuzzTargets(size_t& pCount);
// The target named pName; null when none.
const FuzzTarget* FindFuzzTarget(const char* pName);

// The error text of the last failed import or export of this thread's
// entries ("" when the last step succeeded); for the replay's messages.
const char* LastFuzzError();

// Reads pIn (any readable format, by its extension) and writes the scene to
// pOut as FBX of pKind: "binary", "ascii" or "enciphered" (FBX 6; enciphered
// with the password the enciphered target reads with) or "fbx5-binary". Seeds of the FBX targets. False for
// another pKind, a null argument or when either step fails.
bool WriteFbxSeed(const char* pIn, const char* pOut, const char* pKind);

}  // namespace fuzz
}  // namespace zevude_2006_11_1

#endif

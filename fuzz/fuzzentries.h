// Entry points that feed untrusted bytes to each reader of the toolkit: the
// libFuzzer targets call them, and so does the replay of stored inputs that
// once crashed, hung or leaked.
//
// Two kinds of target:
//  - read-only targets, named after the reader ("fbx-binary", "obj", ...):
//    the bytes are imported and nothing is written. They keep one manager,
//    importer and scene from one input to the next (the scene is cleared
//    after each input), so that an execution costs the read and little else.
//    The manager is made afresh now and then (it pools the layer elements of
//    every mesh read until it is destroyed), and after every input when the
//    environment variable ZEVUDE_FUZZ_FRESH is set (not "0"): an input then
//    frees all it allocated, so that a leak check after each input (libFuzzer
//    with -detect_leaks=1) names the input that leaked.
//  - round-trip targets, named "roundtrip-" and the reader's name: a fresh
//    manager reads the bytes, writes the scene back out in the same format
//    and reads that again, reaching the writers.
#ifndef ZEVUDE_FUZZ_FUZZENTRIES_H
#define ZEVUDE_FUZZ_FUZZENTRIES_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {
namespace fuzz {

// How far an entry got with its input.
enum EFuzzStage {
  eFuzzNotRead = 0,  // the read failed (bad input gives this)
  eFuzzRead,         // read (all a read-only target does), but the scene did not write back
  eFuzzWritten,      // written back, but the written file did not read
  eFuzzReadAgain,    // read, written and read again
};

// Runs pSize bytes at pData (null only with pSize 0) through one target.
// Returns the stage reached; faults show as sanitizer reports.
//
// The FBX targets read the bytes from memory; the other readers only open
// files by name, so their targets rewrite one file kept open in a private
// folder (on a memory file system where there is one; removed at exit) and
// the reader opens it. The field-file target has no scene: it opens the
// bytes as a field file and walks every field, giving eFuzzRead when the
// file opens.
typedef EFuzzStage (*FuzzEntry)(const uint8_t* pData, size_t pSize);

struct FuzzTarget {
  const char* mName;  // folder name under tests/data/fuzz-regressions/
  FuzzEntry mEntry;
  // The best stage a good input reaches: eFuzzRead for a read-only target,
  // eFuzzReadAgain for a round trip.
  EFuzzStage mFullStage;
};

// Every target, in a fixed order (the read-only ones first); pCount
// receives their number.
const FuzzTarget* FuzzTargets(size_t& pCount);
// The target named pName; null when none.
const FuzzTarget* FindFuzzTarget(const char* pName);
// The round-trip target of the reader that the read-only target pName
// reads with ("roundtrip-" + pName); null when it has none (the field file).
const FuzzTarget* FindRoundTripTarget(const char* pName);

// The error text of the last failed import or export of this thread's
// entries ("" when the last step succeeded); for the replay's messages.
const char* LastFuzzError();

// The number of inputs after which a read-only target found objects left in
// its manager once the scene was cleared (a read that leaks objects into the
// manager). Such a target then starts again with a fresh manager, so the
// leak costs memory only until the next input.
int ManagerLeakCount();
// The class name and count of the objects the last leaking input left, as
// text ("" when none leaked yet).
const char* LastManagerLeak();

// Reads pIn (any readable format, by its extension) and writes the scene to
// pOut as FBX of pKind: "binary", "ascii" or "enciphered" (FBX 6; enciphered
// with the password the enciphered target reads with) or "fbx5-binary". Seeds of the FBX targets. False for
// another pKind, a null argument or when either step fails.
bool WriteFbxSeed(const char* pIn, const char* pOut, const char* pKind);

// Copies the field file pIn (FBX, ASCII or binary) field by field, values
// and nested blocks, into a new field file pOut of pKind: "fields-binary" or
// "fields-enciphered" (binary, enciphered). Unlike WriteFbxSeed no scene is
// made, so a small hand-made ASCII file stays small. False for another
// pKind, a null argument, or when pIn does not open or pOut cannot be made.
bool TranscodeFbxFields(const char* pIn, const char* pOut, const char* pKind);

}  // namespace fuzz
}  // namespace zevude_2006_11_1

#endif

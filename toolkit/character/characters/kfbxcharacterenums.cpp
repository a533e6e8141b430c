/*
 * Turns the values of a character's settings enumerations into display names. Each public function
 * keeps its own table, in which a name's position is the enumeration value, and leaves the range
 * check to NameOf.
 */
#include "character/characters/kfbxcharacterenums.h"

namespace zevude_2006_11_1 {

namespace {

// N is deduced from the table passed in, so a name added to a table widens the accepted range
// without another edit. With three names, 2 gives the last one, while 3 and -1 give null.
template <int N>
const char* NameOf(const char* const (&pNames)[N], int pValue) {
  return pValue >= 0 && pValue < N ? pNames[pValue] : nullptr;
}

}  // namespace

const char* GetCharacterPostureName(int pValue) {
  // The order must follow kCharacterPosture, since the value is used as the index. The names are
  // string literals, so a returned pointer stays valid and must not be freed.
  static const char* const kNames[] = {"Biped", "Quadruped"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterRollExtractionModeName(int pValue) {
  static const char* const kNames[] = {"Relative", "Absolute"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterFeetFloorPivotName(int pValue) {
  static const char* const kNames[] = {"Auto", "Ankle", "Toes"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterHandsFloorPivotName(int pValue) {
  static const char* const kNames[] = {"Auto", "Wrist", "Fingers"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterHandsFloorContactTypeName(int pValue) {
  static const char* const kNames[] = {"Normal", "Wrist", "FingerBase", "Hoof"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterFeetFloorContactTypeName(int pValue) {
  static const char* const kNames[] = {"Normal", "Ankle", "ToeBase", "Hoof"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterFingerContactModeName(int pValue) {
  static const char* const kNames[] = {"Sticky", "Spread", "Sticky & Spread"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterHipsTranslationModeName(int pValue) {
  static const char* const kNames[] = {"World Rigid", "Body Rigid"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterAutoUserName(int pValue) {
  static const char* const kNames[] = {"Auto", "User"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterOffAutoUserName(int pValue) {
  static const char* const kNames[] = {"Off", "Auto", "User"};
  return NameOf(kNames, pValue);
}

const char* GetCharacterContactBehaviourName(int pValue) {
  static const char* const kNames[] = {"Never Sync", "Sync On Key", "Always Sync"};
  return NameOf(kNames, pValue);
}

}  // namespace zevude_2006_11_1

#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERENUMS_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERENUMS_H

namespace zevude_2006_11_1 {

// The enumerations of a character's settings (the value types of its
// enumeration properties) and the value-name functions those properties use.
// Each name function gives null for a value it does not list.

enum kCharacterPosture : int { eCharacterBiped = 0, eCharacterQuadruped = 1 };
enum kCharacterOffAutoUser : int {
  eCharacterOffAutoUserOff = 0,
  eCharacterOffAutoUserAuto = 1,
  eCharacterOffAutoUserUser = 2,
};
enum kCharacterRollExtractionMode : int {
  eCharacterRollExtractionRelative = 0,
  eCharacterRollExtractionAbsolute = 1,
};
enum kCharacterContactBehaviour : int {
  eCharacterNeverSync = 0,
  eCharacterSyncOnKey = 1,
  eCharacterAlwaysSync = 2,
};
enum kCharacterFloorPivot : int {
  eCharacterFloorPivotAuto = 0,
  eCharacterFloorPivotAnkleOrWrist = 1,
  eCharacterFloorPivotToesOrFingers = 2,
};
enum kCharacterFloorContactType : int {
  eCharacterContactNormal = 0,
  eCharacterContactAnkleOrWrist = 1,
  eCharacterContactToeOrFingerBase = 2,
  eCharacterContactHoof = 3,
};
enum kCharacterFingerContactMode : int {
  eCharacterFingerContactSticky = 0,
  eCharacterFingerContactSpread = 1,
  eCharacterFingerContactStickySpread = 2,
};
enum kCharacterHipsTranslationMode : int {
  eCharacterHipsTranslationWorldRigid = 0,
  eCharacterHipsTranslationBodyRigid = 1,
};
enum kCharacterAutoUser : int { eCharacterAutoUserAuto = 0, eCharacterAutoUserUser = 1 };

// "Biped", "Quadruped".
const char* GetCharacterPostureName(int pValue);
// "Relative", "Absolute".
const char* GetCharacterRollExtractionModeName(int pValue);
// "Auto", "Ankle", "Toes".
const char* GetCharacterFeetFloorPivotName(int pValue);
// "Auto", "Wrist", "Fingers".
const char* GetCharacterHandsFloorPivotName(int pValue);
// "Normal", "Wrist", "FingerBase", "Hoof".
const char* GetCharacterHandsFloorContactTypeName(int pValue);
// "Normal", "Ankle", "ToeBase", "Hoof".
const char* GetCharacterFeetFloorContactTypeName(int pValue);
// "Sticky", "Spread", "Sticky & Spread".
const char* GetCharacterFingerContactModeName(int pValue);
// "World Rigid", "Body Rigid".
const char* GetCharacterHipsTranslationModeName(int pValue);
// "Auto", "User".
const char* GetCharacterAutoUserName(int pValue);
// "Off", "Auto", "User".
const char* GetCharacterOffAutoUserName(int pValue);
// "Never Sync", "Sync On Key", "Always Sync".
const char* GetCharacterContactBehaviourName(int pValue);

}  // namespace zevude_2006_11_1

#endif

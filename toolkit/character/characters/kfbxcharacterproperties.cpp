/*
 * Declares a character's value properties in one table and turns it into a property layout shared
 * by all characters. The layout is built once, on first use: value properties come first, so that
 * a property's index is also its row number, then the object lists and the link properties. A body
 * takes the layout in its constructor and fills the properties from the character's parameters.
 * Later a written value passes through AdjustValue, which may clamp it, and WriteBackValue, which
 * may pass it on to a parameter row. The mWritesParameters flag stops that last step during the
 * initial fill.
 */
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "character/characters/internal/kfbxcharacterinternal.h"
#include "character/characters/kfbxcharacter.h"
#include "character/constraints/internal/kconstraintbody.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/engine/kpropertylist.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kpropertytemplate.h"
#include "core/engine/kstaticvalueaccess.h"

namespace zevude_2006_11_1 {

namespace {

// The kinds of the value properties.
enum ECharacterPropertyKind {
  eBool,
  eDouble,
  eVector,
  // From here on the kinds are enumerations. The layout adds them all with AddEnumMember, and
  // WriteBackValue reads them as int32_t, through the default branch of its switch.
  ePosture,
  eOffAutoUser,
  eRollExtraction,
  eContactBehaviour,
  eFloorPivot,
  eFloorContactType,
  eFingerContactMode,
  eHipsTranslationMode,
  eAutoUser,
};

// What the constructor copies in from the parameters.
enum ECharacterPropertySource {
  eFromNone,    // nothing ("Active", "Lock", "Weight")
  eFromValue,   // the value of a row (truncated for an enumeration)
  eFromMode,    // the mode of a row (!= 0 for a bool)
  eFromVector,  // the values of three rows from N on, as x, y and z
};

// What a write does besides storing.
enum ECharacterPropertySet {
  // This and eSetNone both end in the default branch of WriteBackValue, so a write leaves the
  // parameters alone. They differ only in the flag that BuildCharacterLayout sets for eSetNone.
  eSetStores,         // nothing more
  eSetNone,           // nothing more (no set callback: second-word flag 32)
  eSetValue,          // writes the row's value
  eSetMode,           // writes the row's mode
  eSetClampCount,     // clamps to [0, 30], then writes the row's value
  eSetClampDistance,  // clamps to [0.01, 1000], then writes the row's value
};

// One value property: where its first value comes from and where later writes go. The two
// directions are independent. "LeftLegRoll" starts from the value of row 68 but is only stored
// when written, while "LeftLegRollMode" starts from the mode of row 68 and also writes that mode
// back.
struct KCharacterPropertyRow {
  const char* mName;
  ECharacterPropertyKind mKind;
  ECharacterPropertySource mFrom;
  // For eFromVector this is the first of three consecutive rows: "HipsTOffset" has 38 and reads
  // 38, 39 and 40, and "ChestTOffset" has 41 and reads 41, 42 and 43. It is not read for
  // eFromNone.
  int mFromRow;
  ECharacterPropertySet mSet;
  // Used only when mSet writes to the parameters. The 0 in eSetStores and eSetNone rows is a
  // filler, whereas the 0 of "PullIterationCount" really is row 0.
  int mSetRow;
  bool mAnimatable;
  // Gives the name of an enumeration value; null in the rows of the bool, double and vector kinds,
  // where it is not read.
  KEnumNameCallback mNames;
};

// The value properties in creation order.
const KCharacterPropertyRow kRows[] = {
    {"Active", eBool, eFromNone, 0, eSetStores, 0, false, nullptr},
    {"Lock", eBool, eFromNone, 0, eSetStores, 0, false, nullptr},
    {"Weight", eDouble, eFromNone, 0, eSetStores, 0, true, nullptr},
    {"PullIterationCount", eDouble, eFromValue, 0, eSetClampCount, 0, false, nullptr},
    {"Posture", ePosture, eFromValue, 1, eSetValue, 1, false, GetCharacterPostureName},
    {"ForceActorSpace", eBool, eFromMode, 2, eSetMode, 2, false, nullptr},
    {"ScaleCompensation", eDouble, eFromValue, 3, eSetStores, 0, true, nullptr},
    {"ScaleCompensationMode", eOffAutoUser, eFromMode, 3, eSetMode, 3, false, GetCharacterOffAutoUserName},
    {"HipsHeightCompensation", eDouble, eFromValue, 4, eSetStores, 0, true, nullptr},
    {"HipsHeightCompensationMode", eOffAutoUser, eFromMode, 4, eSetMode, 4, false, GetCharacterOffAutoUserName},
    {"AnkleHeightCompensation", eDouble, eFromValue, 5, eSetStores, 0, true, nullptr},
    {"AnkleHeightCompensationMode", eOffAutoUser, eFromMode, 5, eSetMode, 5, false, GetCharacterOffAutoUserName},
    {"AnkleProximityCompensation", eDouble, eFromValue, 6, eSetStores, 0, true, nullptr},
    {"AnkleProximityCompensationMode", eOffAutoUser, eFromMode, 6, eSetMode, 6, false, GetCharacterOffAutoUserName},
    {"MassCenterCompensation", eDouble, eFromValue, 7, eSetNone, 0, true, nullptr},
    {"ApplyLimits", eBool, eFromMode, 8, eSetMode, 8, false, nullptr},
    {"ChestReduction", eDouble, eFromValue, 9, eSetNone, 0, true, nullptr},
    {"CollarReduction", eDouble, eFromValue, 10, eSetNone, 0, true, nullptr},
    {"NeckReduction", eDouble, eFromValue, 11, eSetNone, 0, true, nullptr},
    {"HeadReduction", eDouble, eFromValue, 12, eSetNone, 0, true, nullptr},
    {"ReachActorLeftAnkle", eDouble, eFromValue, 13, eSetNone, 0, true, nullptr},
    {"ReachActorRightAnkle", eDouble, eFromValue, 14, eSetNone, 0, true, nullptr},
    {"ReachActorLeftKnee", eDouble, eFromValue, 15, eSetNone, 0, true, nullptr},
    {"ReachActorRightKnee", eDouble, eFromValue, 16, eSetNone, 0, true, nullptr},
    {"ReachActorChest", eDouble, eFromValue, 17, eSetNone, 0, true, nullptr},
    {"ReachActorHead", eDouble, eFromValue, 18, eSetNone, 0, true, nullptr},
    {"ReachActorLeftWrist", eDouble, eFromValue, 19, eSetNone, 0, true, nullptr},
    {"ReachActorRightWrist", eDouble, eFromValue, 20, eSetNone, 0, true, nullptr},
    {"ReachActorLeftElbow", eDouble, eFromValue, 21, eSetNone, 0, true, nullptr},
    {"ReachActorRightElbow", eDouble, eFromValue, 22, eSetNone, 0, true, nullptr},
    {"ReachActorLeftFingerBase", eDouble, eFromValue, 23, eSetNone, 0, true, nullptr},
    {"ReachActorRightFingerBase", eDouble, eFromValue, 24, eSetNone, 0, true, nullptr},
    {"ReachActorLeftToesBase", eDouble, eFromValue, 25, eSetNone, 0, true, nullptr},
    {"ReachActorRightToesBase", eDouble, eFromValue, 26, eSetNone, 0, true, nullptr},
    {"ReachActorLeftFingerBaseRotation", eDouble, eFromValue, 27, eSetNone, 0, true, nullptr},
    {"ReachActorRightFingerBaseRotation", eDouble, eFromValue, 28, eSetNone, 0, true, nullptr},
    {"ReachActorLeftToesBaseRotation", eDouble, eFromValue, 29, eSetNone, 0, true, nullptr},
    {"ReachActorRightToesBaseRotation", eDouble, eFromValue, 30, eSetNone, 0, true, nullptr},
    {"ReachActorLeftAnkleRotation", eDouble, eFromValue, 31, eSetNone, 0, true, nullptr},
    {"ReachActorRightAnkleRotation", eDouble, eFromValue, 32, eSetNone, 0, true, nullptr},
    {"ReachActorHeadRotation", eDouble, eFromValue, 33, eSetNone, 0, true, nullptr},
    {"ReachActorLeftWristRotation", eDouble, eFromValue, 34, eSetNone, 0, true, nullptr},
    {"ReachActorRightWristRotation", eDouble, eFromValue, 35, eSetNone, 0, true, nullptr},
    {"ReachActorChestRotation", eDouble, eFromValue, 36, eSetNone, 0, true, nullptr},
    {"ReachActorLowerChestRotation", eDouble, eFromValue, 37, eSetNone, 0, true, nullptr},
    {"HipsTOffset", eVector, eFromVector, 38, eSetNone, 0, true, nullptr},
    {"ChestTOffset", eVector, eFromVector, 41, eSetNone, 0, true, nullptr},
    {"LeftUpLegRoll", eDouble, eFromValue, 67, eSetStores, 0, true, nullptr},
    {"LeftUpLegRollMode", eBool, eFromMode, 67, eSetMode, 67, false, nullptr},
    {"LeftLegRoll", eDouble, eFromValue, 68, eSetStores, 0, true, nullptr},
    {"LeftLegRollMode", eBool, eFromMode, 68, eSetMode, 68, false, nullptr},
    {"RightUpLegRoll", eDouble, eFromValue, 69, eSetStores, 0, true, nullptr},
    {"RightUpLegRollMode", eBool, eFromMode, 69, eSetMode, 69, false, nullptr},
    {"RightLegRoll", eDouble, eFromValue, 70, eSetStores, 0, true, nullptr},
    {"RightLegRollMode", eBool, eFromMode, 70, eSetMode, 70, false, nullptr},
    {"LeftArmRoll", eDouble, eFromValue, 71, eSetStores, 0, true, nullptr},
    {"LeftArmRollMode", eBool, eFromMode, 71, eSetMode, 71, false, nullptr},
    {"LeftForeArmRoll", eDouble, eFromValue, 72, eSetStores, 0, true, nullptr},
    {"LeftForeArmRollMode", eBool, eFromMode, 72, eSetMode, 72, false, nullptr},
    {"RightArmRoll", eDouble, eFromValue, 73, eSetStores, 0, true, nullptr},
    {"RightArmRollMode", eBool, eFromMode, 73, eSetMode, 73, false, nullptr},
    {"RightForeArmRoll", eDouble, eFromValue, 74, eSetStores, 0, true, nullptr},
    {"RightForeArmRollMode", eBool, eFromMode, 74, eSetMode, 74, false, nullptr},
    {"RollExtractionMode", eRollExtraction, eFromValue, 66, eSetValue, 66, false, GetCharacterRollExtractionModeName},
    {"FootFloorContact", eBool, eFromMode, 44, eSetMode, 44, false, nullptr},
    {"FootAutomaticToes", eBool, eFromMode, 52, eSetMode, 52, false, nullptr},
    {"FootFloorPivot", eFloorPivot, eFromValue, 53, eSetValue, 53, false, GetCharacterFeetFloorPivotName},
    {"FootBottomToAnkle", eDouble, eFromValue, 45, eSetClampDistance, 45, false, nullptr},
    {"FootBackToAnkle", eDouble, eFromValue, 46, eSetClampDistance, 46, false, nullptr},
    {"FootMiddleToAnkle", eDouble, eFromValue, 47, eSetClampDistance, 47, false, nullptr},
    {"FootFrontToMiddle", eDouble, eFromValue, 48, eSetClampDistance, 48, false, nullptr},
    {"FootInToAnkle", eDouble, eFromValue, 49, eSetClampDistance, 49, false, nullptr},
    {"FootOutToAnkle", eDouble, eFromValue, 50, eSetClampDistance, 50, false, nullptr},
    {"FootContactSize", eDouble, eFromValue, 51, eSetClampDistance, 51, false, nullptr},
    {"FootContactStiffness", eDouble, eFromValue, 54, eSetNone, 0, true, nullptr},
    {"FootFingerContactRollStiffness", eDouble, eFromValue, 173, eSetNone, 0, true, nullptr},
    {"HandFloorContact", eBool, eFromMode, 55, eSetMode, 55, false, nullptr},
    {"HandAutomaticFingers", eBool, eFromMode, 63, eSetMode, 63, false, nullptr},
    {"HandFloorPivot", eFloorPivot, eFromValue, 64, eSetValue, 64, false, GetCharacterHandsFloorPivotName},
    {"HandBottomToWrist", eDouble, eFromValue, 56, eSetClampDistance, 56, false, nullptr},
    {"HandBackToWrist", eDouble, eFromValue, 57, eSetClampDistance, 57, false, nullptr},
    {"HandMiddleToWrist", eDouble, eFromValue, 58, eSetClampDistance, 58, false, nullptr},
    {"HandFrontToMiddle", eDouble, eFromValue, 59, eSetClampDistance, 59, false, nullptr},
    {"HandInToWrist", eDouble, eFromValue, 60, eSetClampDistance, 60, false, nullptr},
    {"HandOutToWrist", eDouble, eFromValue, 61, eSetClampDistance, 61, false, nullptr},
    {"HandContactSize", eDouble, eFromValue, 62, eSetClampDistance, 62, false, nullptr},
    {"HandContactStiffness", eDouble, eFromValue, 65, eSetNone, 0, true, nullptr},
    {"HandFingerContactRollStiffness", eDouble, eFromValue, 169, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftToeBase", eDouble, eFromValue, 89, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftFoot", eDouble, eFromValue, 90, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftKnee", eDouble, eFromValue, 91, eSetNone, 0, true, nullptr},
    {"CtrlPullRightToeBase", eDouble, eFromValue, 92, eSetNone, 0, true, nullptr},
    {"CtrlPullRightFoot", eDouble, eFromValue, 93, eSetNone, 0, true, nullptr},
    {"CtrlPullRightKnee", eDouble, eFromValue, 94, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftFingerBase", eDouble, eFromValue, 95, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftHand", eDouble, eFromValue, 96, eSetNone, 0, true, nullptr},
    {"CtrlPullLeftElbow", eDouble, eFromValue, 97, eSetNone, 0, true, nullptr},
    {"CtrlPullRightFingerBase", eDouble, eFromValue, 98, eSetNone, 0, true, nullptr},
    {"CtrlPullRightHand", eDouble, eFromValue, 99, eSetNone, 0, true, nullptr},
    {"CtrlPullRightElbow", eDouble, eFromValue, 100, eSetNone, 0, true, nullptr},
    {"CtrlChestPullLeftHand", eDouble, eFromValue, 101, eSetNone, 0, true, nullptr},
    {"CtrlChestPullRightHand", eDouble, eFromValue, 102, eSetNone, 0, true, nullptr},
    {"CtrlPullHead", eDouble, eFromValue, 103, eSetNone, 0, true, nullptr},
    {"CtrlResistHipsPosition", eDouble, eFromValue, 104, eSetNone, 0, true, nullptr},
    {"CtrlEnforceGravity", eDouble, eFromValue, 105, eSetNone, 0, true, nullptr},
    {"CtrlResistHipsOrientation", eDouble, eFromValue, 106, eSetNone, 0, true, nullptr},
    {"CtrlResistChestPosition", eDouble, eFromValue, 107, eSetNone, 0, true, nullptr},
    {"CtrlResistChestOrientation", eDouble, eFromValue, 108, eSetNone, 0, true, nullptr},
    {"CtrlResistLeftCollar", eDouble, eFromValue, 109, eSetNone, 0, true, nullptr},
    {"CtrlResistRightCollar", eDouble, eFromValue, 110, eSetNone, 0, true, nullptr},
    {"CtrlResistLeftKnee", eDouble, eFromValue, 111, eSetNone, 0, true, nullptr},
    {"CtrlResistMaximumExtensionLeftKnee", eDouble, eFromValue, 112, eSetNone, 0, true, nullptr},
    {"CtrlResistCompressionFactorLeftKnee", eDouble, eFromValue, 113, eSetNone, 0, true, nullptr},
    {"CtrlResistRightKnee", eDouble, eFromValue, 114, eSetNone, 0, true, nullptr},
    {"CtrlResistMaximumExtensionRightKnee", eDouble, eFromValue, 115, eSetNone, 0, true, nullptr},
    {"CtrlResistCompressionFactorRightKnee", eDouble, eFromValue, 116, eSetNone, 0, true, nullptr},
    {"CtrlResistLeftElbow", eDouble, eFromValue, 117, eSetNone, 0, true, nullptr},
    {"CtrlResistMaximumExtensionLeftElbow", eDouble, eFromValue, 118, eSetNone, 0, true, nullptr},
    {"CtrlResistCompressionFactorLeftElbow", eDouble, eFromValue, 119, eSetNone, 0, true, nullptr},
    {"CtrlResistRightElbow", eDouble, eFromValue, 120, eSetNone, 0, true, nullptr},
    {"CtrlResistMaximumExtensionRightElbow", eDouble, eFromValue, 121, eSetNone, 0, true, nullptr},
    {"CtrlResistCompressionFactorRightElbow", eDouble, eFromValue, 122, eSetNone, 0, true, nullptr},
    {"CtrlSpineStiffness", eDouble, eFromValue, 123, eSetNone, 0, true, nullptr},
    {"CtrlNeckStiffness", eDouble, eFromValue, 124, eSetNone, 0, true, nullptr},
    {"MirrorMode", eBool, eFromMode, 125, eSetMode, 125, false, nullptr},
    {"ShoulderCorrection", eDouble, eFromValue, 127, eSetNone, 0, true, nullptr},
    {"LeftKneeKillPitch", eBool, eFromMode, 128, eSetMode, 128, false, nullptr},
    {"RightKneeKillPitch", eBool, eFromMode, 129, eSetMode, 129, false, nullptr},
    {"LeftElbowKillPitch", eBool, eFromMode, 130, eSetMode, 130, false, nullptr},
    {"RightElbowKillPitch", eBool, eFromMode, 131, eSetMode, 131, false, nullptr},
    {"HipsTranslationMode", eHipsTranslationMode, eFromValue, 132, eSetValue, 132, false, GetCharacterHipsTranslationModeName},
    {"WriteReference", eBool, eFromMode, 175, eSetMode, 175, false, nullptr},
    {"SyncMode", eBool, eFromMode, 176, eSetMode, 176, false, nullptr},
    {"Damping", eDouble, eFromValue, 75, eSetNone, 0, true, nullptr},
    {"OrientationDamping", eDouble, eFromValue, 76, eSetStores, 0, true, nullptr},
    {"OrientationDampingMode", eOffAutoUser, eFromMode, 76, eSetMode, 76, false, GetCharacterOffAutoUserName},
    {"DisplacementDamping", eDouble, eFromValue, 77, eSetStores, 0, true, nullptr},
    {"DisplacementDampingMode", eOffAutoUser, eFromMode, 77, eSetMode, 77, false, GetCharacterOffAutoUserName},
    {"DisplacementMemory", eDouble, eFromValue, 78, eSetStores, 0, true, nullptr},
    {"DisplacementMemoryMode", eAutoUser, eFromMode, 78, eSetMode, 78, false, GetCharacterAutoUserName},
    {"HipsDisplacementDamping", eDouble, eFromValue, 79, eSetStores, 0, true, nullptr},
    {"HipsDisplacementDampingMode", eAutoUser, eFromMode, 79, eSetMode, 79, false, GetCharacterAutoUserName},
    {"AnkleDisplacementDamping", eDouble, eFromValue, 80, eSetStores, 0, true, nullptr},
    {"AnkleDisplacementDampingMode", eAutoUser, eFromMode, 80, eSetMode, 80, false, GetCharacterAutoUserName},
    {"WristDisplacementDamping", eDouble, eFromValue, 81, eSetStores, 0, true, nullptr},
    {"WristDisplacementDampingMode", eAutoUser, eFromMode, 81, eSetMode, 81, false, GetCharacterAutoUserName},
    {"Stabilization", eDouble, eFromValue, 82, eSetNone, 0, true, nullptr},
    {"AnkleStabilizationTime", eDouble, eFromValue, 83, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationTimeMode", eAutoUser, eFromMode, 83, eSetMode, 83, false, GetCharacterAutoUserName},
    {"AnkleStabilizationPerimeter", eDouble, eFromValue, 84, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationPerimeterMode", eAutoUser, eFromMode, 84, eSetMode, 84, false, GetCharacterAutoUserName},
    {"AnkleStabilizationAngularPerimeter", eDouble, eFromValue, 85, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationAngularPerimeterMode", eOffAutoUser, eFromMode, 85, eSetMode, 85, false, GetCharacterOffAutoUserName},
    {"AnkleStabilizationFloorProximity", eDouble, eFromValue, 86, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationFloorProximityMode", eOffAutoUser, eFromMode, 86, eSetMode, 86, false, GetCharacterOffAutoUserName},
    {"AnkleStabilizationDamping", eDouble, eFromValue, 87, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationDampingMode", eOffAutoUser, eFromMode, 87, eSetMode, 87, false, GetCharacterOffAutoUserName},
    {"AnkleStabilizationRecoveryTime", eDouble, eFromValue, 88, eSetStores, 0, true, nullptr},
    {"AnkleStabilizationRecoveryTimeMode", eOffAutoUser, eFromMode, 88, eSetMode, 88, false, GetCharacterOffAutoUserName},
    {"LeftHandThumbTip", eDouble, eFromValue, 141, eSetClampDistance, 141, false, nullptr},
    {"LeftHandIndexTip", eDouble, eFromValue, 142, eSetClampDistance, 142, false, nullptr},
    {"LeftHandMiddleTip", eDouble, eFromValue, 143, eSetClampDistance, 143, false, nullptr},
    {"LeftHandRingTip", eDouble, eFromValue, 144, eSetClampDistance, 144, false, nullptr},
    {"LeftHandPinkyTip", eDouble, eFromValue, 145, eSetClampDistance, 145, false, nullptr},
    {"LeftHandExtraFingerTip", eDouble, eFromValue, 146, eSetClampDistance, 146, false, nullptr},
    {"RightHandThumbTip", eDouble, eFromValue, 147, eSetClampDistance, 147, false, nullptr},
    {"RightHandIndexTip", eDouble, eFromValue, 148, eSetClampDistance, 148, false, nullptr},
    {"RightHandMiddleTip", eDouble, eFromValue, 149, eSetClampDistance, 149, false, nullptr},
    {"RightHandRingTip", eDouble, eFromValue, 150, eSetClampDistance, 150, false, nullptr},
    {"RightHandPinkyTip", eDouble, eFromValue, 151, eSetClampDistance, 151, false, nullptr},
    {"RightHandExtraFingerTip", eDouble, eFromValue, 152, eSetClampDistance, 152, false, nullptr},
    {"LeftFootThumbTip", eDouble, eFromValue, 153, eSetClampDistance, 153, false, nullptr},
    {"LeftFootIndexTip", eDouble, eFromValue, 154, eSetClampDistance, 154, false, nullptr},
    {"LeftFootMiddleTip", eDouble, eFromValue, 155, eSetClampDistance, 155, false, nullptr},
    {"LeftFootRingTip", eDouble, eFromValue, 156, eSetClampDistance, 156, false, nullptr},
    {"LeftFootPinkyTip", eDouble, eFromValue, 157, eSetClampDistance, 157, false, nullptr},
    {"LeftFootExtraFingerTip", eDouble, eFromValue, 158, eSetClampDistance, 158, false, nullptr},
    {"RightFootThumbTip", eDouble, eFromValue, 159, eSetClampDistance, 159, false, nullptr},
    {"RightFootIndexTip", eDouble, eFromValue, 160, eSetClampDistance, 160, false, nullptr},
    {"RightFootMiddleTip", eDouble, eFromValue, 161, eSetClampDistance, 161, false, nullptr},
    {"RightFootRingTip", eDouble, eFromValue, 162, eSetClampDistance, 162, false, nullptr},
    {"RightFootPinkyTip", eDouble, eFromValue, 163, eSetClampDistance, 163, false, nullptr},
    {"RightFootExtraFingerTip", eDouble, eFromValue, 164, eSetClampDistance, 164, false, nullptr},
    {"FingerSolving", eBool, eFromMode, 165, eSetMode, 165, false, nullptr},
    {"FootFingerContact", eBool, eFromMode, 171, eSetMode, 171, false, nullptr},
    {"FootContactType", eFloorContactType, eFromValue, 170, eSetValue, 170, false, GetCharacterFeetFloorContactTypeName},
    {"FootFingerContactMode", eFingerContactMode, eFromValue, 172, eSetValue, 172, false, GetCharacterFingerContactModeName},
    {"HandFingerContact", eBool, eFromMode, 167, eSetMode, 167, false, nullptr},
    {"HandContactType", eFloorContactType, eFromValue, 166, eSetValue, 166, false, GetCharacterHandsFloorContactTypeName},
    {"HandFingerContactMode", eFingerContactMode, eFromValue, 168, eSetValue, 168, false, GetCharacterFingerContactModeName},
    {"ContactBehaviour", eContactBehaviour, eFromValue, 174, eSetValue, 174, false, GetCharacterContactBehaviourName},
};

// A row's position is its property index: RowOf, the fill loop and the default values set by
// number all rely on it. Reordering rows therefore changes property indexes, and moving the first
// three also means changing the SetDefaultValue calls.
constexpr int kRowCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
// This 191 counts properties. KFbxCharacter::kLinkCount has the same value but counts link ids, so
// changing one number does not call for changing the other.
static_assert(kRowCount == 191, "a character has 191 value properties");

// Limits a value as its row asks and returns it unchanged for the other settings. A count of 45
// becomes 30 and -2 becomes 0, but 7.5 stays 7.5, as nothing is rounded. A distance of 0 becomes
// 0.01 and 1500 becomes 1000.
double ClampFor(ECharacterPropertySet pSet, double pValue) {
  if (pSet == eSetClampCount) return pValue < 0.0 ? 0.0 : (pValue > 30.0 ? 30.0 : pValue);
  if (pSet == eSetClampDistance) {
    return pValue < 0.01 ? 0.01 : (pValue > 1000.0 ? 1000.0 : pValue);
  }
  return pValue;
}

// The row of value property pIndex (the first properties of the layout).
const KCharacterPropertyRow& RowOf(int pIndex) { return kRows[pIndex]; }

// A value about to be written: a count or a distance is clamped.
void AdjustValue(KObject*, int pIndex, void* pValue) {
  const KCharacterPropertyRow& lRow = RowOf(pIndex);
  // pValue points to storage of the property's own type, so it may be read as a double only for
  // this kind. Both clamped settings occur only in eDouble rows, so no other kind needs adjusting.
  if (lRow.mKind == eDouble) {
    double& lValue = *static_cast<double*>(pValue);
    // The value is changed in place, through the caller's pointer, so the limited number takes the
    // place of the one that was passed in.
    lValue = ClampFor(lRow.mSet, lValue);
  }
}

// A value written: it goes into the character's parameters as its row says.
void WriteBackValue(KObject* pObject, int pIndex, const void* pValue) {
  const KCharacterPropertyRow& lRow = RowOf(pIndex);
  // A vector has no single number to pass on. Both vector rows are eSetNone, so their parameters
  // are read at the start and not written from here.
  if (lRow.mKind == eVector) return;
  // The cast relies on kValueHooks being attached only to the value properties of this body's
  // layout.
  KFbxCharacter_Internal* lBody = static_cast<KFbxCharacter_Internal*>(pObject);
  KFbxCharacter* lCharacter = lBody->GetCharacter();
  // WritesParameters is false while InitPropertiesFromParameters runs. Values read from the
  // parameters are then not sent back to them, possibly truncated on the way.
  if (!lCharacter || !lBody->WritesParameters()) return;
  double lValue = 0.0;
  // Each kind is read through its own storage type and carried on as a double, which holds every
  // int32_t exactly. One variable can thus serve both the mode and the value writes below.
  switch (lRow.mKind) {
    case eBool:
      lValue = *static_cast<const bool*>(pValue) ? 1.0 : 0.0;
      break;
    case eDouble:
      lValue = *static_cast<const double*>(pValue);
      break;
    default:
      lValue = *static_cast<const int32_t*>(pValue);
      break;
  }
  KFbxCharacterParameters& lParameters = lCharacter->GetParameters();
  switch (lRow.mSet) {
    case eSetMode:
      // The conversion back to int loses nothing for modes: the eSetMode rows are bools, giving 0
      // or 1, and enumerations. Setting "ScaleCompensationMode" to User, for example, carries 2.0
      // and stores mode 2 in row 3.
      lParameters.SetMode(lRow.mSetRow, static_cast<int>(lValue));
      break;
    case eSetValue:
    case eSetClampCount:
    case eSetClampDistance:
      // The clamped settings need no limiting here, because AdjustValue handles the value before
      // it is written.
      lParameters.SetValue(lRow.mSetRow, lValue);
      break;
    default:
      break;
  }
}

// The first hook sees a value before it is written and may change it; the second sees it
// afterwards and only reads it. Descriptors keep a pointer to this object, so it has to live as
// long as the shared layout does.
const KStaticPropertyHooks kValueHooks = {&AdjustValue, &WriteBackValue};

// Second-word flags of the value properties.
enum : uint32_t { kFlagSyncMode = 1, kFlagNoSetCallback = 32 };

// The object lists after the value properties: the character's input and
// output (single objects, sub-lists of the body), and what it acts on.
void SetUpSourceList(KPropertyObjectList* pList) {
  pList->SetFilter(1, -1);
  // Passes the filter just set back in unchanged, so that this call only adds the sub-list flag.
  pList->SetFilter(pList->GetFilter(), kPlugSubList);
}

void SetUpDestinationList(KPropertyObjectList* pList) {
  pList->SetFilter(1, -1);
  // Turns off the acceptance of sources, which is what sets the output list apart from the input
  // list above.
  pList->ModifyFlags(kPlugAcceptsSources, false);
  pList->SetFilter(pList->GetFilter(), kPlugSubList);
}

// Used by "Actor", "Character" and "ControlSet", which are not sub-lists of the body.
// BuildCharacterLayout also compares against this function's address to choose mMadeAtOnce, so
// giving one of these lists another set-up function would change when that list is made.
void SetUpInputList(KPropertyObjectList* pList) { pList->SetFilter(1, -1); }

// The character's layout: the value properties, the five lists and the
// link properties of the public layer's making ("<node name>Link", the
// link's id plus kLinkUserDataBase as user data), in that order.
struct CharacterLayout {
  const KPropertyLayout* mLayout;
  // The property index of each link, by link id; -1 for an id without a node name.
  int mLinkIndex[KFbxCharacter::kLinkCount];
};

// Builds the layout in an order that other code depends on: the hooks and the fill loop use a
// value property's index directly as a row number, so nothing may be added to the builder before
// the rows.
CharacterLayout BuildCharacterLayout() {
  CharacterLayout lResult{};
  KPropertyLayoutBuilder lBuilder;
  for (int i = 0; i < kRowCount; ++i) {
    const KCharacterPropertyRow& lRow = kRows[i];
    // Each branch of the switch assigns an index, the default branch included, so the -1 does not
    // reach GetDescriptor.
    int lIndex = -1;
    switch (lRow.mKind) {
      case eBool:
        lIndex = lBuilder.AddMember<bool>(lRow.mName);
        break;
      case eDouble:
        lIndex = lBuilder.AddMember<double>(lRow.mName);
        break;
      case eVector:
        lIndex = lBuilder.AddMember<KgeTVector>(lRow.mName);
        break;
      default:
        // Takes every enumeration kind. A new kind that is not an enumeration needs a case of its
        // own here and in WriteBackValue, or it would be handled as an int32_t.
        lIndex = lBuilder.AddEnumMember(lRow.mName, lRow.mNames);
        break;
    }
    KPropertyDescriptor& lDescriptor = lBuilder.GetDescriptor(lIndex);
    lDescriptor.mKind = eStaticCreated;
    lDescriptor.mDataFlags |= kPropertyCreatedByObject;
    // Every value property gets the same hooks, including those that only store; the row found
    // through the index decides what the hooks do.
    lDescriptor.mHooks = &kValueHooks;
    // Only the flag marks the missing set callback. The hooks stay attached, and WriteBackValue
    // does nothing for these rows.
    if (lRow.mSet == eSetNone) lDescriptor.mKFlags |= kFlagNoSetCallback;
    // The property is recognised by its name, so renaming its row without changing this text would
    // drop the flag.
    if (std::strcmp(lRow.mName, "SyncMode") == 0) lDescriptor.mKFlags |= kFlagSyncMode;
    if (lRow.mAnimatable) {
      // Animatable, and animated once its curve nodes exist.
      lDescriptor.mDataFlags |= kPropertyAnimatable;
      lDescriptor.mKFlags |= 8;
      // Assigned rather than combined, so it replaces whatever public flags the descriptor had;
      // the two flag words above keep their earlier bits.
      lDescriptor.mPublicFlags = 1 | 8;
    }
  }
  // "Active" true, "Lock" false, "Weight" 100; the others come from the
  // parameters.
  lBuilder.SetDefaultValue(0, true);
  // The numbers here are row positions: 0 is "Active" and 2 is "Weight". "Lock", at 1, has no call
  // of its own and relies on the builder's default. These three are the eFromNone rows, which the
  // fill from the parameters skips, so their defaults remain in a new character.
  lBuilder.SetDefaultValue(2, 100.0);
  const struct {
    const char* mName;
    void (*mSetUp)(KPropertyObjectList*);
  } kLists[] = {{"SourceObject", &SetUpSourceList},
                {"DestinationObject", &SetUpDestinationList},
                {"Actor", &SetUpInputList},
                {"Character", &SetUpInputList},
                {"ControlSet", &SetUpInputList}};
  // The lists are added after all the rows, so their indexes lie beyond the table and must not be
  // given to RowOf. They also get no value hooks.
  for (const auto& lList : kLists) {
    const int lIndex = lBuilder.AddObjectList(lList.mName, lList.mSetUp, kPropertyCreatedByObject, 0);
    lBuilder.GetDescriptor(lIndex).mKind = eStaticObjectList;
    // The input and output lists mirror the body's connections from the
    // start.
    lBuilder.GetDescriptor(lIndex).mMadeAtOnce = lList.mSetUp != &SetUpInputList;
  }
  for (int i = 0; i < KFbxCharacter::kLinkCount; ++i) {
    // Set before the name lookup, so that an id skipped below keeps -1 and GetLinkPropertyIndex
    // reports that it has no property.
    lResult.mLinkIndex[i] = -1;
    const char* lNodeName = nullptr;
    if (!GetCharacterNodeNameFromNodeId(i, lNodeName) || !lNodeName) continue;
    const std::string lName = std::string(lNodeName) + "Link";
    // lName is destroyed at the end of each pass, so the builder is asked to keep the text and the
    // descriptor gets that kept name instead of a pointer into the local string.
    const int lIndex = lBuilder.AddPublic(lBuilder.KeepName(lName.c_str()), "object");
    // This is a number carried in a pointer field, not an address. The link id is got back by
    // subtracting kLinkUserDataBase from it.
    lBuilder.GetDescriptor(lIndex).mPublicUserData =
        reinterpret_cast<void*>(static_cast<intptr_t>(i + KFbxCharacter_Internal::kLinkUserDataBase));
    // Property indexes and link ids differ, because the value properties and lists come first and
    // ids without a name take no index. This table is what translates one into the other.
    lResult.mLinkIndex[i] = lIndex;
  }
  lResult.mLayout = lBuilder.Build();
  return lResult;
}

const CharacterLayout& GetCharacterLayout() {
  // A function-local static is built on the first call, and the language guarantees that this
  // happens once even when several threads arrive together. Every character then uses the same
  // layout, so property indexes are the same in all of them.
  static const CharacterLayout sLayout = BuildCharacterLayout();
  return sLayout;
}

}  // namespace

ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxCharacter_Internal, "KFbxCharacter_Internal")

const KPropertyLayout& KFbxCharacter_Internal::GetLayout() { return *GetCharacterLayout().mLayout; }

// Translates a link id into the index of its "<node name>Link" property. Ids below 0 or above 190
// give -1, as do ids without a name, so callers must test the result before using it as an index.
int KFbxCharacter_Internal::GetLinkPropertyIndex(int pLinkId) {
  if (pLinkId < 0 || pLinkId >= KFbxCharacter::kLinkCount) return -1;
  return GetCharacterLayout().mLinkIndex[pLinkId];
}

// The character must already have its parameters when it makes this body, since the fill below
// reads them through GetParameters, which dereferences the character's pointer.
KFbxCharacter_Internal::KFbxCharacter_Internal(KFbxCharacter* pCharacter)
    : KFbxConstraint_internal(pCharacter), mCharacter(pCharacter), mWritesParameters(true) {
  // The layout has to be set first: the fill addresses properties by their index in it.
  SetPropertyLayout(&GetLayout());
  InitPropertiesFromParameters();
}

KFbxCharacter_Internal::~KFbxCharacter_Internal() {
  // Dispose may already have run before the destructor; the flag keeps it from running twice. When
  // it is still due, the body is unselected first.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  // Comes after disposal and runs in either case, even when the body had been disposed of earlier.
  // It takes the same layout that the constructor set.
  DestroyStaticPropertiesOf(&GetLayout());
}

// Copies the parameters into the properties row by row, with the write-back switched off. The
// constructor calls it once; the properties do not follow later changes made directly to the
// parameters.
void KFbxCharacter_Internal::InitPropertiesFromParameters() {
  // Without a character there are no parameters to read, and the properties keep the layout's
  // defaults.
  if (!mCharacter) return;
  // The parameters are the source here: nothing is written back.
  mWritesParameters = false;
  const KFbxCharacterParameters& lParameters = mCharacter->GetParameters();
  for (int i = 0; i < kRowCount; ++i) {
    const KCharacterPropertyRow& lRow = kRows[i];
    // Leaves "Active", "Lock" and "Weight" at their defaults, along with any property that is not
    // listed in this body.
    if (lRow.mFrom == eFromNone || !IsStaticPropertyListed(i)) continue;
    // Through the plug when it exists (its events), else into the block.
    KProperty* lPlug = GetObservedStaticProperty(i);
    // Reaches the same property by its index, for the branches below in which there is no plug to
    // go through.
    KStaticValueAccess lAccess(this, i);
    switch (lRow.mFrom) {
      case eFromValue:
        // An enumeration takes the value truncated (SetDouble truncates).
        if (lPlug) {
          // For an enumeration a parameter value of 1.9 would arrive as 1. As write-back is off,
          // the parameter itself would still hold 1.9.
          lPlug->SetDouble(lParameters.GetValue(lRow.mFromRow));
        } else {
          lAccess.SetDouble(lParameters.GetValue(lRow.mFromRow));
        }
        break;
      case eFromMode:
        if (lPlug) {
          // Serves both the bool and the enumeration rows: a mode of 2 makes a bool such as
          // "FootFloorContact" true, while in "ScaleCompensationMode" it stays 2, which is User.
          lPlug->SetInt(lParameters.GetMode(lRow.mFromRow));
        } else {
          lAccess.SetInt(lParameters.GetMode(lRow.mFromRow));
        }
        break;
      case eFromVector: {
        // The fourth component is not a parameter and is always 1.
        const KgeTVector lVector(lParameters.GetValue(lRow.mFromRow),
                                 lParameters.GetValue(lRow.mFromRow + 1),
                                 lParameters.GetValue(lRow.mFromRow + 2), 1.0);
        // Written by index whether or not a plug exists, unlike the scalar cases above.
        WriteStaticValue(i, &lVector);
        break;
      }
      default:
        break;
    }
  }
  // Nothing in the loop returns early, so this line is reached whenever the flag was lowered. If
  // it stayed false, later writes would stop reaching the parameters: setting "Posture", for
  // instance, would no longer change row 1.
  mWritesParameters = true;
}

}  // namespace zevude_2006_11_1

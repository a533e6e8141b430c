/*
 * Supplies the fixed table of character parameters and the object that holds one set of modes and
 * values for them. The stored rows are copied once into a working table, where percentages are
 * brought to the scale 0 to 100, and the lookups and defaults read that copy. A
 * KFbxCharacterParameters starts from the defaults and then takes changes row by row. Rows are
 * addressed by position, and a row's parent is itself a row number, so inserting a row in the
 * middle would mean renumbering the parents after it and would shift the rows that callers use.
 */
#include "character/tables/kfbxcharacterparameters.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// The table as stored: percentages (value kind 1) as fractions 0..1.
// Fields: parent, mode kind, value kind, reserved, minimum, maximum, first
// flag, second flag, default mode, default value, name.
const KFbxCharacterParameterInfo kStoredTable[kFbxCharacterParameterCount] = {
    {-1, 0, 6, 0, 0.0f, 30.0f, 0, 0, 0, 10.0f, "PullIterationCount"},  // 0
    {-1, 0, 5, 0, 0.0f, 2.0f, 0, 1, 0, 0.0f, "Posture"},  // 1
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "ForceActorSpace"},  // 2
    {-1, 2, 6, 0, 1.0f, 1000.0f, 0, 0, 1, 100.0f, "ScaleCompensation"},  // 3
    {-1, 2, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "HipsHeightCompensation"},  // 4
    {-1, 2, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "AnkleHeightCompensation"},  // 5
    {-1, 2, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "AnkleProximityCompensation"},  // 6
    {-1, 1, 6, 0, 0.0f, 120.0f, 0, 0, 1, 80.0f, "MassCenterCompensation"},  // 7
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "ApplyLimits"},  // 8
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ChestReduction"},  // 9
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CollarReduction"},  // 10
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "NeckReduction"},  // 11
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "HeadReduction"},  // 12
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "ReachActorLeftAnkle"},  // 13
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "ReachActorRightAnkle"},  // 14
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftKnee"},  // 15
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightKnee"},  // 16
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorChest"},  // 17
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorHead"},  // 18
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftWrist"},  // 19
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightWrist"},  // 20
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftElbow"},  // 21
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightElbow"},  // 22
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftFingerBase"},  // 23
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightFingerBase"},  // 24
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftToesBase"},  // 25
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightToesBase"},  // 26
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftFingerBaseRotation"},  // 27
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightFingerBaseRotation"},  // 28
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftToesBaseRotation"},  // 29
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightToesBaseRotation"},  // 30
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "ReachActorLeftAnkleRotationRotation"},  // 31
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "ReachActorRightAnkleRotation"},  // 32
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorHeadRotation"},  // 33
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLeftWristRotation"},  // 34
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorRightWristRotation"},  // 35
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorChestRotation"},  // 36
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ReachActorLowerChestRotation"},  // 37
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "HipsTOffsetX"},  // 38
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "HipsTOffsetY"},  // 39
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "HipsTOffsetZ"},  // 40
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "ChestTOffsetX"},  // 41
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "ChestTOffsetY"},  // 42
    {-1, 0, 3, 0, -1000.0f, 1000.0f, 0, 0, 1, 0.0f, "ChestTOffsetZ"},  // 43
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "FloorContact"},  // 44
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 7.5f, "FootBottomToAnkle"},  // 45
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 4.5f, "FootBackToAnkle"},  // 46
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 13.0f, "FootMiddleToAnkle"},  // 47
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 7.0f, "FootFrontToMiddle"},  // 48
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 5.0f, "FootInToAnkle"},  // 49
    {44, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 5.0f, "FootOutToAnkle"},  // 50
    {44, 0, 6, 0, 10.0f, 1000.0f, 0, 1, 1, 100.0f, "ContactSize"},  // 51
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "AutomaticToes"},  // 52
    {-1, 0, 5, 0, 0.0f, 3.0f, 0, 0, 0, 0.0f, "FloorPivot"},  // 53
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamFootContactStiffness"},  // 54
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "HandFloorContact"},  // 55
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 7.5f, "HandBottomToWrist"},  // 56
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 4.5f, "HandBackToWrist"},  // 57
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 13.0f, "HandMiddleToWrist"},  // 58
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 7.0f, "HandFrontToMiddle"},  // 59
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 5.0f, "HandInToWrist"},  // 60
    {55, 0, 3, 0, 0.0f, 10000.0f, 0, 1, 1, 5.0f, "HandOutToWrist"},  // 61
    {55, 0, 6, 0, 10.0f, 1000.0f, 0, 1, 1, 100.0f, "HandContactSize"},  // 62
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "AutomaticFingers"},  // 63
    {-1, 0, 5, 0, 0.0f, 3.0f, 0, 0, 0, 0.0f, "HandFloorPivot"},  // 64
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamHandContactStiffness"},  // 65
    {-1, 0, 5, 0, 0.0f, 2.0f, 0, 0, 0, 0.0f, "RollExtractionMode"},  // 66
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "LeftUpLegRoll"},  // 67
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "LeftLegRoll"},  // 68
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "RightUpLegRoll"},  // 69
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "RightLegRoll"},  // 70
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "LeftArmRoll"},  // 71
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "LeftForeArmRoll"},  // 72
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "RightArmRoll"},  // 73
    {-1, 1, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "RightForeArmRoll"},  // 74
    {-1, 0, 6, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "Damping"},  // 75
    {75, 2, 2, 0, 0.0f, 0.25f, 0, 0, 1, 0.0f, "Orientation"},  // 76
    {75, 2, 6, 0, 0.0f, 100.0f, 0, 0, 1, 0.0f, "Displacement"},  // 77
    {77, 3, 2, 0, 0.0f, 0.25f, 0, 0, 0, 0.0f, "DisplacementMemory"},  // 78
    {77, 3, 6, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "HipsDisplacementDamping"},  // 79
    {77, 3, 6, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "AnkleDisplacementDamping"},  // 80
    {77, 3, 6, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "WristDisplacementDamping"},  // 81
    {-1, 0, 6, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "Stabilization"},  // 82
    {82, 3, 2, 0, 0.0f, 1.0f, 1, 0, 0, 0.0f, "AnkleStabilizationTime"},  // 83
    {82, 3, 3, 0, 0.0f, 15.0f, 0, 0, 0, 0.0f, "AnkleStabilizationPerimeter"},  // 84
    {82, 2, 4, 0, 0.0f, 60.0f, 0, 0, 1, 0.0f, "AnkleStabilizationAngularPerimeter"},  // 85
    {82, 2, 3, 0, 0.0f, 10.0f, 0, 0, 1, 0.0f, "AnkleStabilizationFloorProximity"},  // 86
    {82, 2, 2, 0, 0.0f, 10.0f, 0, 0, 0, 0.0f, "AnkleStabilizationDamping"},  // 87
    {82, 2, 2, 0, 0.0f, 1.0f, 0, 0, 1, 0.0f, "AnkleStabilizationRecoveryTime"},  // 88
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullLeftToeBase"},  // 89
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlPullLeftFoot"},  // 90
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullLeftKnee"},  // 91
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullRightToeBase"},  // 92
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlPullRightFoot"},  // 93
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullRightKnee"},  // 94
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullLeftFingerBase"},  // 95
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlPullLeftHand"},  // 96
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullLeftElbow"},  // 97
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullRightFingerBase"},  // 98
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlPullRightHand"},  // 99
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullRightElbow"},  // 100
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlChestPullLeftHand"},  // 101
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 1.0f, "CtrlChestPullRightHand"},  // 102
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlPullHead"},  // 103
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlResistHipsPosition"},  // 104
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.6f, "CtrlEnforceGravity"},  // 105
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlResistHipsOrientation"},  // 106
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlResistChestPosition"},  // 107
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "CtrlResistChestOrientation"},  // 108
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistLeftCollar"},  // 109
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistRightCollar"},  // 110
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistLeftKnee"},  // 111
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistMaximumExtensionLeftKnee"},  // 112
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistCompressionFactorLeftKnee"},  // 113
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistRightKnee"},  // 114
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistMaximumExtensionRightKnee"},  // 115
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistCompressionFactorRightKnee"},  // 116
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistLeftElbow"},  // 117
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistMaximumExtensionLeftElbow"},  // 118
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistCompressionFactorLeftElbow"},  // 119
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistRightElbow"},  // 120
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistMaximumExtensionRightElbow"},  // 121
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.5f, "CtrlResistCompressionFactorRightElbow"},  // 122
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamCtrlSpineStiffness"},  // 123
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamCtrlNeckStiffness"},  // 124
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "Mirror"},  // 125
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "GameMode"},  // 126
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ShoulderCorrection"},  // 127
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "LeftKneeKillPitch"},  // 128
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "RightKneeKillPitch"},  // 129
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "LeftElbowKillPitch"},  // 130
    {-1, 1, 0, 0, 0.0f, 100.0f, 0, 0, 0, 0.0f, "RightElbowKillPitch"},  // 131
    {-1, 0, 5, 0, 0.0f, 2.0f, 0, 1, 0, 0.0f, "HipsTranslationMode"},  // 132
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "LeftShoulderFrontAngle"},  // 133
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "LeftShoulderBackAngle"},  // 134
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "LeftShoulderUpAngle"},  // 135
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "LeftShoulderDownAngle"},  // 136
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "RightShoulderFrontAngle"},  // 137
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "RightShoulderBackAngle"},  // 138
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "RightShoulderUpAngle"},  // 139
    {-1, 0, 4, 0, 0.0f, 180.0f, 0, 1, 0, 150.0f, "RightShoulderDownAngle"},  // 140
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandThumbTip"},  // 141
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandIndexTip"},  // 142
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandMiddleTip"},  // 143
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandRingTip"},  // 144
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandPinkyTip"},  // 145
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftHandExtraFingerTip"},  // 146
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandThumbTip"},  // 147
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandIndexTip"},  // 148
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandMiddleTip"},  // 149
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandRingTip"},  // 150
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandPinkyTip"},  // 151
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightHandExtraFingerTip"},  // 152
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootThumbTip"},  // 153
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootIndexTip"},  // 154
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootMiddleTip"},  // 155
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootRingTip"},  // 156
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootPinkyTip"},  // 157
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "LeftFootExtraFingerTip"},  // 158
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootThumbTip"},  // 159
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootIndexTip"},  // 160
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootMiddleTip"},  // 161
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootRingTip"},  // 162
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootPinkyTip"},  // 163
    {-1, 0, 3, 0, 0.0f, 1000.0f, 0, 1, 0, 0.5f, "RightFootExtraFingerTip"},  // 164
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 1, 0.0f, "FingerSolving"},  // 165
    {-1, 0, 5, 0, 0.0f, 4.0f, 0, 1, 0, 0.0f, "HandContactType"},  // 166
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "HandFingerContact"},  // 167
    {-1, 0, 5, 0, 0.0f, 3.0f, 0, 0, 0, 1.0f, "HandFingerContactMode"},  // 168
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamHandFingerContactRollStiffness"},  // 169
    {-1, 0, 5, 0, 0.0f, 4.0f, 0, 1, 0, 0.0f, "FootContactType"},  // 170
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "FootFingerContact"},  // 171
    {-1, 0, 5, 0, 0.0f, 3.0f, 0, 0, 0, 1.0f, "FootFingerContactMode"},  // 172
    {-1, 0, 1, 0, 0.0f, 1.0f, 0, 0, 0, 0.0f, "ParamFootFingerContactRollStiffness"},  // 173
    {-1, 0, 5, 0, 0.0f, 3.0f, 0, 1, 0, 0.0f, "ContactBehaviour"},  // 174
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, "WriteReference"},  // 175
    {-1, 1, 0, 0, 0.0f, 0.0f, 0, 0, 1, 0.0f, "SyncMode"},  // 176
};

// Only rows of this kind are rescaled. Other kinds are already stored in their final scale, for
// example "MassCenterCompensation" with kind 6, a default of 80 and a maximum of 120.
const int kPercentValueKind = 1;

// The common guard for row numbers coming from callers. Row does not check its argument, so each
// use of Row, and each direct access to mEntries with a caller's row, has to pass this test first.
bool IsRow(int pRow) {
  return pRow >= 0 && pRow < kFbxCharacterParameterCount;
}

// A percentage of the stored table scaled to 0..100: the product taken in
// double precision, then stored as the nearest float.
float ScalePercent(float pFraction) {
  // The product of a float and 100 fits a double exactly, so rounding happens only once, in the
  // conversion back. 0.5f gives exactly 50, but 0.6f is slightly above 0.6 and gives about
  // 60.0000038, so a scaled default should not be compared with 60.0 for equality.
  return static_cast<float>(static_cast<double>(pFraction) * 100.0);
}

// The table that the rest of the code reads. The stored table stays as it is, and the scaling is
// applied to this copy while it is being constructed, so no caller can see a half-converted row.
struct WorkingTable {
  KFbxCharacterParameterInfo mRows[kFbxCharacterParameterCount];

  WorkingTable() {
    for (int i = 0; i < kFbxCharacterParameterCount; ++i) {
      mRows[i] = kStoredTable[i];
      // Row 9, "ChestReduction", goes from a maximum of 1 to 100, and row 13,
      // "ReachActorLeftAnkle", also from a default of 1 to 100. The minimum is not scaled because
      // it is 0 in every percentage row. A percentage row with another minimum would need it
      // scaled here too.
      if (mRows[i].mValueKind == kPercentValueKind) {
        mRows[i].mMax = ScalePercent(mRows[i].mMax);
        mRows[i].mDefaultValue = ScalePercent(mRows[i].mDefaultValue);
      }
    }
  }
};

// Reads a row of the working table, so percentages come back in the scale 0 to 100. The caller
// must have checked pRow with IsRow.
const KFbxCharacterParameterInfo& Row(int pRow) {
  return GetCharacterParameterTable()[pRow];
}

}  // namespace

const KFbxCharacterParameterInfo* GetCharacterParameterTable() {
  // Built on the first call and kept until the program ends, so the returned pointer can be held.
  // As a local static it is also ready when another file's static initialiser asks for it, and the
  // language makes its construction happen once even if several threads call at the same time.
  static const WorkingTable sTable;
  return sTable.mRows;
}

// Valid rows run from 0 to one less than this number, which is also the length of the table
// returned by GetCharacterParameterTable.
int GetCharacterParameterCount() {
  return kFbxCharacterParameterCount;
}

// The name is a string literal shared with the stored table: it outlives every caller and must not
// be freed.
const char* GetCharacterParameterName(int pRow) {
  return IsRow(pRow) ? Row(pRow).mName : nullptr;
}

// The kind tells which modes SetMode accepts for the row: none for 0, two for 1 and 3, three for
// 2. It is not the current mode, which belongs to each parameter object and is read with GetMode.
int GetCharacterParameterModeKind(int pRow) {
  return IsRow(pRow) ? Row(pRow).mModeKind : -1;
}

// This field is 0 in every row of the table, so a result of -1 can only mean a row outside it.
int GetCharacterParameterReserved(int pRow) {
  return IsRow(pRow) ? Row(pRow).mReserved : -1;
}

// The result 0 for an invalid row is also the true minimum of many rows, so it cannot serve as an
// error test. Row 51, "ContactSize", is one of the few with a minimum above 0, namely 10.
float GetCharacterParameterMin(int pRow) {
  return IsRow(pRow) ? Row(pRow).mMin : 0.0f;
}

// Percentage rows report 100, not the stored 1. An invalid row gives 0, but so does a valid one
// such as row 2, "ForceActorSpace", whose maximum is 0.
float GetCharacterParameterMax(int pRow) {
  return IsRow(pRow) ? Row(pRow).mMax : 0.0f;
}

// Searches from row 0 and returns the first match, with upper and lower case told apart. The
// table's length is not passed in, so pTable must have kFbxCharacterParameterCount rows, each with
// a non-null name, as strcmp reads every name up to the match.
int FindCharacterParameter(const KFbxCharacterParameterInfo* pTable, const char* pName) {
  if (!pTable || !pName) return -1;
  for (int i = 0; i < kFbxCharacterParameterCount; ++i) {
    if (std::strcmp(pTable[i].mName, pName) == 0) return i;
  }
  return -1;
}

// Turns a name into the row number that the other functions take, for example "Posture" into 1.
// The -1 for an unknown name can be passed on without harm, because the row functions refuse it
// and return their failure values.
int GetCharacterParameterIndex(const char* pName) {
  return FindCharacterParameter(GetCharacterParameterTable(), pName);
}

// The entries are zeroed first and then filled, so a new object already holds the default mode and
// value of every parameter.
KFbxCharacterParameters::KFbxCharacterParameters() : mEntries() {
  FillDefaults();
}

KFbxCharacterParameters::~KFbxCharacterParameters() = default;

// Overwrites the mode and value of every row, so earlier changes to the object are lost. It reads
// the working table, which puts percentage values in the scale 0 to 100: row 90,
// "CtrlPullLeftFoot", starts at 100.
void KFbxCharacterParameters::FillDefaults() {
  const KFbxCharacterParameterInfo* lTable = GetCharacterParameterTable();
  for (int i = 0; i < kFbxCharacterParameterCount; ++i) {
    mEntries[i].mMode = lTable[i].mDefaultMode;
    // Widening to double keeps the float's exact value and does not restore the decimal number.
    // "LeftUpLegRoll" therefore starts at about 60.0000038, not at 60.
    mEntries[i].mValue = static_cast<double>(lTable[i].mDefaultValue);
  }
}

// Stores a mode only if the row's mode kind allows it. A refusal is silent and leaves the old mode
// in place, so a caller that needs to know has to read it back with GetMode.
void KFbxCharacterParameters::SetMode(int pRow, int pMode) {
  if (!IsRow(pRow)) return;
  // Compared unsigned, so a negative mode is refused with the too large ones.
  const unsigned lMode = static_cast<unsigned>(pMode);
  // The limit is the number of allowed modes, which count up from 0, so the largest accepted mode
  // is one less.
  unsigned lLimit = 0;
  switch (Row(pRow).mModeKind) {
    // Two modes, 0 and 1. Row 8, "ApplyLimits", is of kind 1 and row 78, "DisplacementMemory", of
    // kind 3.
    case 1:
    case 3:
      lLimit = 2;
      break;
    // Three modes, 0 to 2. Row 3, "ScaleCompensation", accepts 2 but leaves its mode unchanged
    // when given 3.
    case 2:
      lLimit = 3;
      break;
    // Rows of kind 0 have a fixed mode, the default from the table. That is not 0 for all of them:
    // row 38, "HipsTOffsetX", stays at 1, while row 0 stays at 0.
    default:
      return;
  }
  if (lMode < lLimit) mEntries[pRow].mMode = pMode;
}

// The defaults are 0 or 1 and SetMode stores no negative mode, so -1 from here means an invalid
// row.
int KFbxCharacterParameters::GetMode(int pRow) const {
  return IsRow(pRow) ? mEntries[pRow].mMode : -1;
}

// Takes the value in the scale of the working table, so half of a percentage is 50.0, not 0.5. The
// value is stored as given, without applying the row's minimum and maximum; a caller that wants
// the range kept can get it from GetCharacterParameterMin and GetCharacterParameterMax. The
// component has no effect, as each row holds a single value, and an invalid row is ignored.
void KFbxCharacterParameters::SetValue(int pRow, double pValue, int /*pComponent*/) {
  if (IsRow(pRow)) mEntries[pRow].mValue = pValue;
}

// The 0.0 for an invalid row looks like an ordinary value, since many parameters default to 0.
// GetMode on the same row tells them apart, giving -1 only when the row is invalid.
double KFbxCharacterParameters::GetValue(int pRow, int /*pComponent*/) const {
  return IsRow(pRow) ? mEntries[pRow].mValue : 0.0;
}

}  // namespace zevude_2006_11_1

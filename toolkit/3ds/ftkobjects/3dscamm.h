#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSCAMM_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSCAMM_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftkobjects/motion3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Camera motion: a CAMERA_NODE_TAG node and its TARGET_NODE_TAG node in the
// keyframer. Every function follows the toolkit's error convention
// (3dsfile.h).

struct FtkCameraMotion {
  FtkMotionNode mNode;
  FtkMotionTrack<FtkPoint> mPosition;  // default (0, 0, 0)
  FtkMotionTrack<float> mFov;          // default 60
  FtkMotionTrack<float> mRoll;         // default 0
  FtkMotionTarget mTarget;             // positions default (0, 0, 0)
};

// Allocates *pMotion when null (empty names, flags 0, no keys); then each
// track whose count is not 0 gets that many zeroed key headers and default
// values in place of its old keys (a count of 0 leaves the track as it was);
// a target count other than 0 also resets the target flags.
void FtkInitCameraMotion(FtkContext& pContext, FtkCameraMotion** pMotion, uint32_t pPositionKeys, uint32_t pFovKeys,
                         uint32_t pRollKeys, uint32_t pTargetKeys);
// Frees every track and the record; *pMotion becomes null. Null does nothing.
void FtkReleaseCameraMotion(FtkCameraMotion** pMotion);
// The number of camera nodes of the keyframer.
uint32_t FtkGetCameraMotionCount(FtkContext& pContext, FtkDatabase* pDatabase);
// A new list of the camera nodes' names in *pNames.
void FtkGetCameraMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames);
// Fills *pMotion (its old keys freed first) from a camera node and its target
// node (null: none). ERR_INVALID_ARG, ERR_UNFOUND_CHUNK without NODE_HDR.
void FtkReadCameraMotion(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pTarget, FtkCameraMotion** pMotion);
// Reads the pIndex-th camera node with its target; past the end nothing.
void FtkGetCameraMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkCameraMotion** pMotion);
// Builds the camera's nodes (mesh files only: ERR_INVALID_DATA otherwise),
// replacing nodes of the same name and keeping their XDATA_SECTIONs.
void FtkPutCameraMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkCameraMotion* pMotion);

}  // namespace zevude_2006_11_1

#endif

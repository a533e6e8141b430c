#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSSPTM_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSSPTM_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftkobjects/motion3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Spotlight motion: a SPOTLIGHT_NODE_TAG node and its L_TARGET_NODE_TAG node
// in the keyframer. Every function follows the toolkit's error convention
// (3dsfile.h).

struct FtkSpotMotion {
  FtkMotionNode mNode;
  FtkMotionTrack<FtkPoint> mPosition;  // default (0, 0, 0)
  FtkMotionTrack<FtkColor> mColor;     // default (0, 0, 0)
  FtkMotionTrack<float> mHotspot;      // default 90
  FtkMotionTrack<float> mFalloff;      // default 90
  FtkMotionTrack<float> mRoll;         // default 0
  FtkMotionTarget mTarget;             // positions default (0, 0, 0)
};

// As FtkInitCameraMotion; the target flags are reset only when the record is
// allocated.
void FtkInitSpotMotion(FtkContext& pContext, FtkSpotMotion** pMotion, uint32_t pPositionKeys, uint32_t pColorKeys,
                       uint32_t pHotspotKeys, uint32_t pFalloffKeys, uint32_t pRollKeys, uint32_t pTargetKeys);
void FtkReleaseSpotMotion(FtkSpotMotion** pMotion);
// The number of spotlight nodes of the keyframer, in the order
// FtkGetSpotMotion indexes them.
uint32_t FtkGetSpotMotionCount(FtkContext& pContext, FtkDatabase* pDatabase);
void FtkGetSpotMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames);
// Fills *pMotion (its old keys freed first) from a spotlight node and its
// target node (null: none). ERR_INVALID_ARG, ERR_UNFOUND_CHUNK.
void FtkReadSpotMotion(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pTarget, FtkSpotMotion** pMotion);
// Reads the pIndex-th spotlight node, only when its target node exists too.
void FtkGetSpotMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkSpotMotion** pMotion);
// Builds the spotlight's nodes in a mesh file or project. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkPutSpotMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkSpotMotion* pMotion);

}  // namespace zevude_2006_11_1

#endif

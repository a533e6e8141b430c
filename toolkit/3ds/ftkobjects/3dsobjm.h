#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSOBJM_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSOBJM_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftkobjects/motion3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Object motion: an OBJECT_NODE_TAG node of the keyframer. Every function
// follows the toolkit's error convention (3dsfile.h).

struct FtkObjectMotion {
  FtkMotionNode mNode;
  FtkPoint mPivot;
  char mInstance[kFtkNameSize];
  FtkPoint mBoundMin;
  FtkPoint mBoundMax;
  FtkMotionTrack<FtkPoint> mPosition;   // default (0, 0, 0)
  FtkMotionTrack<FtkRotKey> mRotation;  // default angle 0 about z
  FtkMotionTrack<FtkPoint> mScale;      // default (1, 1, 1)
  FtkMotionTrack<FtkMorphName> mMorph;  // default " "
  FtkHideMotionTrack mHide;             // key headers only
  float mMorphSmooth;                   // degrees; 24 for a new record
};

// As FtkInitCameraMotion; a new record also has pivot, bounding box and
// instance name zeroed and a morph smoothing angle of 24.
void FtkInitObjectMotion(FtkContext& pContext, FtkObjectMotion** pMotion, uint32_t pPositionKeys,
                         uint32_t pRotationKeys, uint32_t pScaleKeys, uint32_t pMorphKeys, uint32_t pHideKeys);
void FtkReleaseObjectMotion(FtkObjectMotion** pMotion);
uint32_t FtkGetObjectMotionCount(FtkContext& pContext, FtkDatabase* pDatabase);
// Fills *pMotion from an object node (what it held is freed first): tracks
// are taken over from the node's track chunks; chunks that are absent give 0
// (the morph smoothing angle among them). ERR_INVALID_ARG, ERR_WRONG_OBJECT for
// another node, ERR_UNFOUND_CHUNK without NODE_HDR.
void FtkReadObjectMotion(FtkContext& pContext, FtkChunk* pNode, FtkObjectMotion** pMotion);
// Reads the pIndex-th object node. ERR_INVALID_ARG, ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE.
void FtkGetObjectMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkObjectMotion** pMotion);
// Builds the object's node: INSTANCE_NAME when it has one, BOUNDBOX for the
// node "$$$DUMMY" only, MORPH_SMOOTH when flags 2 has bit 0x0001, PIVOT, then
// the tracks with keys. ERR_INVALID_ARG, ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE.
void FtkPutObjectMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkObjectMotion* pMotion);
// FtkPutObjectMotion, the track chunks taking the record's track arrays
// rather than copies of them: the record's tracks are left without keys
// (also when the put fails), fit only to be released.
void FtkPutObjectMotionTaking(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectMotion* pMotion);

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSOMNM_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSOMNM_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftkobjects/motion3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Omni-light motion: a LIGHT_NODE_TAG node of the keyframer. Every function
// follows the toolkit's error convention (3dsfile.h).

struct FtkOmniMotion {
  FtkMotionNode mNode;
  FtkMotionTrack<FtkPoint> mPosition;  // default (0, 0, 0)
  FtkMotionTrack<FtkColor> mColor;     // default (1, 1, 1)
};

// As FtkInitCameraMotion.
void FtkInitOmniMotion(FtkContext& pContext, FtkOmniMotion** pMotion, uint32_t pPositionKeys, uint32_t pColorKeys);
void FtkReleaseOmniMotion(FtkOmniMotion** pMotion);
uint32_t FtkGetOmniMotionCount(FtkContext& pContext, FtkDatabase* pDatabase);
void FtkGetOmniMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames);
// Fills *pMotion (its old keys freed first) from an omni-light node.
// ERR_INVALID_ARG, ERR_UNFOUND_CHUNK.
void FtkReadOmniMotion(FtkContext& pContext, FtkChunk* pNode, FtkOmniMotion** pMotion);
void FtkGetOmniMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkOmniMotion** pMotion);
// Builds the light's node in a mesh file or project. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkPutOmniMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkOmniMotion* pMotion);

}  // namespace zevude_2006_11_1

#endif

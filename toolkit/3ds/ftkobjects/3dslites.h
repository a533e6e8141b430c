#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSLITES_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSLITES_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Lights: named objects holding an N_DIRECT_LIGHT, spotlights when it holds a
// DL_SPOTLIGHT, omni lights otherwise. Every function follows the toolkit's
// error convention (3dsfile.h).

struct FtkSpotlight {
  FtkPoint mTarget;
  float mHotspot;
  float mFalloff;
  float mRoll;
  float mAspect;
  uint8_t mShadowed;
  int32_t mRayShadows;
  uint8_t mLocalShadow;
  float mShadowBias;
  float mShadowFilter;
  int16_t mShadowMapSize;
  float mRayBias;
  int32_t mRectangular;
  uint8_t mSeeCone;
  uint8_t mOvershoot;
  uint8_t mProjector;
  char* mProjectorName;  // owned, or null
};

struct FtkLight {
  char mName[kFtkNameSize];
  FtkPoint mPosition;
  FtkColor mColor;
  float mMultiplier;
  uint8_t mOff;
  uint8_t mAttenuated;
  float mInnerRange;
  float mOuterRange;
  FtkStringList* mExcludes;  // owned: names of the objects the light leaves out
  FtkSpotlight* mSpot;       // owned; null for an omni light
};

// Allocates *pLight when null, sets the light defaults (colour 0.708852 each,
// multiplier 1, ranges 10 and 100) and a new empty exclude list; an existing
// spotlight part stays.
void FtkInitLight(FtkContext& pContext, FtkLight** pLight);
// FtkInitLight, then a new spotlight part with its defaults (target (1, 1, 1),
// hotspot 44, falloff 45, aspect 1, shadow bias 1, filter 3, map size 512, ray
// bias 1) in place of any old one.
void FtkInitSpotlight(FtkContext& pContext, FtkLight** pLight);
// Frees the exclude list, the spotlight part and the record; *pLight becomes
// null. ERR_INVALID_ARG for a null record.
void FtkReleaseLight(FtkContext& pContext, FtkLight** pLight);
// The number of omni lights.
uint32_t FtkGetOmniLightCount(FtkContext& pContext, FtkDatabase* pDatabase);
// The number of spotlights.
uint32_t FtkGetSpotlightCount(FtkContext& pContext, FtkDatabase* pDatabase);
// Fills *pLight from a NAMED_OBJECT, with a spotlight part for a spotlight.
// ERR_WRONG_OBJECT without N_DIRECT_LIGHT.
void FtkReadLight(FtkContext& pContext, FtkChunk* pObject, FtkLight** pLight);
// Read the pIndex-th omni light or spotlight; an index past the end leaves the
// record as it was. ERR_INVALID_ARG, ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkGetOmniLight(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight);
void FtkGetSpotlight(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight);
// Adds a chunk of pId holding a copy of *pValue, sorted under pParent.
void FtkAddFloatChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const float* pValue);
// Builds the light's NAMED_OBJECT, replacing one of the same name in its place
// and keeping its XDATA_SECTION. ERR_INVALID_ARG, ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE.
void FtkPutLightChunks(FtkContext& pContext, FtkDatabase* pDatabase, const FtkLight* pLight);
// Checks both arguments (ERR_INVALID_ARG), then FtkPutLightChunks.
void FtkPutLight(FtkContext& pContext, FtkDatabase* pDatabase, const FtkLight* pLight);

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSMATR_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSMATR_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Materials (MAT_ENTRY chunks) as flat records with their sixteen texture
// maps. Names are texts up to their first NUL (the bytes after it are left
// unset). Percentages are fractions (1.0 = 100 %). Records belong to the caller
// and own their maps' procedural data. Every function follows the toolkit's
// error convention (3dsfile.h).

struct FtkTextureMap {
  // The bitmap file; empty: the map is absent. Maps written hold at most 12
  // characters; a longer name read from a file is kept whole.
  char mName[kFtkNameSize];
  float mPercent;
  int32_t mTiling;  // 1 tile, 2 decal, 3 both
  uint8_t mIgnoreAlpha;
  int32_t mFiltering;  // 0 or 1
  float mBlur;
  uint8_t mMirror;
  uint8_t mNegative;
  float mUScale;
  float mVScale;
  float mUOffset;
  float mVOffset;
  float mRotation;
  int32_t mTint;  // 0 to 4
  FtkColor mTint1;
  FtkColor mTint2;
  FtkColor mRedTint;
  FtkColor mGreenTint;
  FtkColor mBlueTint;
  uint32_t mProcDataSize;
  uint8_t* mProcData;  // owned
};

// The maps of a material, in the order they are written.
enum FtkMapSlot : int {
  FTK_MAP_TEXTURE,
  FTK_MAP_TEXTURE_MASK,
  FTK_MAP_TEXTURE2,
  FTK_MAP_TEXTURE2_MASK,
  FTK_MAP_OPACITY,
  FTK_MAP_OPACITY_MASK,
  FTK_MAP_BUMP,
  FTK_MAP_BUMP_MASK,
  FTK_MAP_SPECULAR,
  FTK_MAP_SPECULAR_MASK,
  FTK_MAP_SHININESS,
  FTK_MAP_SHININESS_MASK,
  FTK_MAP_SELF_ILLUM,
  FTK_MAP_SELF_ILLUM_MASK,
  FTK_MAP_REFLECTION,
  FTK_MAP_REFLECTION_MASK,
  FTK_MAP_COUNT
};

struct FtkMaterial {
  char mName[kFtkNameSize];
  FtkColor mAmbient;
  FtkColor mDiffuse;
  FtkColor mSpecular;
  float mShininess;
  float mShininessStrength;
  float mReflectionBlur;
  float mTransparency;
  float mTransparencyFalloff;  // negative: falloff inward
  float mSelfIllumination;
  float mWireSize;
  int32_t mShading;
  uint8_t mUseReflectionBlur;
  uint8_t mUseTransparencyFalloff;
  uint8_t mTwoSided;
  uint8_t mSelfIlluminated;
  uint8_t mAdditive;
  uint8_t mWire;
  uint8_t mWireAbsolute;
  uint8_t mFaceMap;
  uint8_t mSoften;
  FtkTextureMap mMaps[FTK_MAP_COUNT];
  uint8_t mUseAutoReflection;
  uint8_t mAutoReflectionOption08;
  uint8_t mAutoReflectionOption10;
  uint32_t mAutoReflectionMapSize;
  uint32_t mAutoReflectionFrameStep;
};

// Sets the map defaults (file name empty, tiling 1, scales 1, tint colours 2
// white and red, green, blue); does not free its procedural data.
void FtkInitTextureMap(FtkContext& pContext, FtkTextureMap* pMap);
// Allocates *pMaterial when null (an existing one has its maps' procedural
// data freed first) and sets every default.
void FtkInitMaterial(FtkContext& pContext, FtkMaterial** pMaterial);
// Frees the maps' procedural data and the record; *pMaterial becomes null.
void FtkReleaseMaterial(FtkMaterial** pMaterial);
// The number of entries of the material list.
uint32_t FtkGetMaterialCount(FtkContext& pContext, FtkDatabase* pDatabase);
// The first INT_PERCENTAGE in pChunk's subtree / 100, else the first
// FLOAT_PERCENTAGE, else 0.
float FtkReadPercentage(FtkContext& pContext, FtkChunk* pChunk);
// Fills *pMap from the children of a map chunk.
void FtkReadTextureMap(FtkContext& pContext, FtkChunk* pMapChunk, FtkTextureMap* pMap);
// Adds the children that describe *pMap under pMapChunk (none for an empty
// file name).
void FtkPutTextureMap(FtkContext& pContext, FtkChunk* pMapChunk, const FtkTextureMap* pMap);
// Fills *pMaterial from a MAT_ENTRY. ERR_INVALID_CHUNK for another chunk or an
// unknown child (MAT_DECAL among them), ERR_UNFOUND_CHUNK for a colour without
// COLOR_24.
void FtkReadMaterial(FtkContext& pContext, FtkChunk* pEntry, FtkMaterial** pMaterial);
// Reads the pIndex-th material; nothing past the end.
void FtkGetMaterial(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkMaterial** pMaterial);
// Builds the MAT_ENTRY of *pMaterial, replacing one of the same name in its
// place and keeping its XDATA_SECTION. ERR_INVALID_ARG, ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE.
void FtkPutMaterial(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMaterial* pMaterial);

}  // namespace zevude_2006_11_1

#endif

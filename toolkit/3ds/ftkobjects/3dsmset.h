#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSMSET_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSMSET_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The mesh settings of a mesh data section: master scale, shadow parameters,
// ambient light and object constants. Every function follows the toolkit's
// error convention (3dsfile.h).

struct FtkMeshSettings {
  float mMasterScale;
  float mLoShadowBias;
  float mRayBias;
  int16_t mShadowMapSize;
  float mShadowFilter;
  FtkColor mAmbientLight;
  FtkPoint mObjectConstants;
};

// Allocates *pSettings when null and sets the defaults: scale, biases 1,
// map size 512, filter 3, ambient light 0.39216 each, constants 0.
void FtkInitMeshSettings(FtkContext& pContext, FtkMeshSettings** pSettings);
// Frees *pSettings and nulls it; null does nothing.
void FtkReleaseMeshSettings(FtkMeshSettings** pSettings);
// Reads the settings chunks among MDATA's children into *pSettings (reset
// first); a database without MDATA leaves the record untouched. An ambient
// light of 24 bits reads as byte / 256. ERR_INVALID_ARG.
void FtkGetMeshSettings(FtkContext& pContext, FtkDatabase* pDatabase, FtkMeshSettings** pSettings);
// Writes MESH_VERSION (stamped when written), MASTER_SCALE, LO_SHADOW_BIAS,
// SHADOW_MAP_SIZE, SHADOW_FILTER, RAY_BIAS, AMBIENT_LIGHT and O_CONSTS under
// MDATA, replacing those there. ERR_INVALID_ARG, ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE.
void FtkPutMeshSettings(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMeshSettings* pSettings);

}  // namespace zevude_2006_11_1

#endif

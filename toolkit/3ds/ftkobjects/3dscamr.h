#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSCAMR_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSCAMR_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Cameras: named objects holding an N_CAMERA. The file holds a lens value;
// the record a field of view, lens = 2400 / field of view. Every function
// follows the toolkit's error convention (3dsfile.h).

struct FtkCamera {
  char mName[kFtkNameSize];
  FtkPoint mPosition;
  FtkPoint mTarget;
  float mRoll;
  float mFov;  // degrees
  uint8_t mShowCone;
  float mNearRange;
  float mFarRange;
};

// Allocates *pCamera when null and sets the defaults: at the origin looking at
// (1, 1, 1), field of view 45, ranges 10 to 1000.
void FtkInitCamera(FtkContext& pContext, FtkCamera** pCamera);
// Frees *pCamera and nulls it; null does nothing.
void FtkReleaseCamera(FtkCamera** pCamera);
// The number of named objects holding an N_CAMERA.
uint32_t FtkGetCameraCount(FtkContext& pContext, FtkDatabase* pDatabase);
// Fills *pCamera (reset first) from a NAMED_OBJECT. A lens of 0 keeps the
// default field of view. ERR_WRONG_OBJECT for another chunk or object.
void FtkReadCamera(FtkContext& pContext, FtkChunk* pObject, FtkCamera** pCamera);
// Reads the pIndex-th camera; an index past the end leaves the record as it
// was. ERR_INVALID_ARG.
void FtkGetCamera(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkCamera** pCamera);
// Builds the camera's NAMED_OBJECT (mesh files only). An object of the same
// name becomes a null chunk, never written, and its XDATA_SECTION moves to the
// new one. A field of view of 0 writes a lens of 0. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkPutCamera(FtkContext& pContext, FtkDatabase* pDatabase, const FtkCamera* pCamera);

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSBGND_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSBGND_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The background of a mesh data section: a bitmap, a solid colour, a vertical
// gradient, and which of them is in use. Every function follows the toolkit's
// error convention (3dsfile.h).

enum FtkBackgroundUse : int32_t {
  FTK_BACKGROUND_NONE = 0,
  FTK_BACKGROUND_SOLID = 1,
  FTK_BACKGROUND_GRADIENT = 2,
  FTK_BACKGROUND_BITMAP = 3
};

struct FtkBackground {
  char* mBitmapName;  // owned, or null
  FtkColor mSolidColor;
  float mGradientPosition;
  FtkColor mGradientColors[3];
  int32_t mInUse;  // FtkBackgroundUse
};

// Allocates *pBackground when null (an existing one has its bitmap name freed)
// and sets the defaults: no bitmap, black, gradient position 0.5, none in use.
void FtkInitBackground(FtkContext& pContext, FtkBackground** pBackground);
// Frees the bitmap name and the record; *pBackground becomes null.
void FtkReleaseBackground(FtkBackground** pBackground);
// Reads the background chunks below MDATA into *pBackground (reset first); a
// database without MDATA leaves the record untouched. ERR_INVALID_ARG.
void FtkGetBackground(FtkContext& pContext, FtkDatabase* pDatabase, FtkBackground** pBackground);
// Writes BIT_MAP, SOLID_BGND and V_GRADIENT (always) and the USE_ chunk of the
// background in use (none for 0) under MDATA. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkPutBackground(FtkContext& pContext, FtkDatabase* pDatabase, const FtkBackground* pBackground);

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {
namespace fbxfields {

// Values of the selected field taken a piece at a time through a buffer on
// the stack, so that large arrays need neither one call per value nor a
// buffer of their size.
constexpr int kArrayPiece = 768;

// pGroups groups of pWidth (1 to kArrayPiece) doubles, as FieldReadDouble
// reads them; pStore(g, values) receives group g.
template <typename Store>
void ReadDoubleGroups(KFbx& pFbx, int pGroups, int pWidth, Store pStore) {
  double lBuffer[kArrayPiece];
  const int lPerPiece = kArrayPiece / pWidth;
  for (int g = 0; g < pGroups; g += lPerPiece) {
    const int lGroups = pGroups - g < lPerPiece ? pGroups - g : lPerPiece;
    pFbx.FieldReadDoubleArray(lBuffer, lGroups * pWidth);
    for (int k = 0; k < lGroups; ++k) pStore(g + k, lBuffer + k * pWidth);
  }
}

// pCount ints, as FieldReadInt reads them; pStore(i, value) receives each.
template <typename Store>
void ReadInts(KFbx& pFbx, int pCount, Store pStore) {
  int lBuffer[kArrayPiece];
  for (int i = 0; i < pCount; i += kArrayPiece) {
    const int lCount = pCount - i < kArrayPiece ? pCount - i : kArrayPiece;
    pFbx.FieldReadIntArray(lBuffer, lCount);
    for (int k = 0; k < lCount; ++k) pStore(i + k, lBuffer[k]);
  }
}

}  // namespace fbxfields
}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {
namespace fbxfields {

// Values of a field read or written a piece at a time through a buffer on
// the stack, so that large arrays need neither one call per value nor a
// buffer of their size.
constexpr int kArrayPiece = 768;

// pPiece(first, count) over 0 .. pCount - 1 in pieces of at most pSize.
template <typename Piece>
void InPieces(int pCount, int pSize, Piece pPiece) {
  for (int i = 0; i < pCount; i += pSize) pPiece(i, pCount - i < pSize ? pCount - i : pSize);
}

// pGroups groups of pWidth (1 to kArrayPiece) doubles, as FieldReadDouble
// reads them; pStore(g, values) receives group g.
template <typename Store>
void ReadDoubleGroups(KFbx& pFbx, int pGroups, int pWidth, Store pStore) {
  double lBuffer[kArrayPiece];
  InPieces(pGroups, kArrayPiece / pWidth, [&](int pFirst, int pCount) {
    pFbx.FieldReadDoubleArray(lBuffer, pCount * pWidth);
    for (int k = 0; k < pCount; ++k) pStore(pFirst + k, lBuffer + k * pWidth);
  });
}

// pCount ints, as FieldReadInt reads them; pStore(i, value) receives each.
template <typename Store>
void ReadInts(KFbx& pFbx, int pCount, Store pStore) {
  int lBuffer[kArrayPiece];
  InPieces(pCount, kArrayPiece, [&](int pFirst, int pPieceCount) {
    pFbx.FieldReadIntArray(lBuffer, pPieceCount);
    for (int k = 0; k < pPieceCount; ++k) pStore(pFirst + k, lBuffer[k]);
  });
}

// Writes pGroups groups of pWidth (1 to kArrayPiece) doubles as values of
// the open field, as FieldWriteDouble would; pFill(g, values) fills group g.
template <typename Fill>
void WriteDoubleGroups(KFbx& pFbx, int pGroups, int pWidth, Fill pFill) {
  double lBuffer[kArrayPiece];
  InPieces(pGroups, kArrayPiece / pWidth, [&](int pFirst, int pCount) {
    for (int k = 0; k < pCount; ++k) pFill(pFirst + k, lBuffer + k * pWidth);
    pFbx.FieldWriteDoubleArray(lBuffer, pCount * pWidth);
  });
}

// Writes pCount ints as values of the open field, as FieldWriteInt would;
// pValue(i) gives value i.
template <typename Value>
void WriteInts(KFbx& pFbx, int pCount, Value pValue) {
  int lBuffer[kArrayPiece];
  InPieces(pCount, kArrayPiece, [&](int pFirst, int pPieceCount) {
    for (int k = 0; k < pPieceCount; ++k) lBuffer[k] = pValue(pFirst + k);
    pFbx.FieldWriteIntArray(lBuffer, pPieceCount);
  });
}

}  // namespace fbxfields
}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXARRAYFIELDS_H

#include <type_traits>

#include "core/base/kcompilersettings.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxlayerelement.h"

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

// pCount ints of the open field added at the end of pArray.
inline void AppendInts(KFbx& pFbx, KTypedArray<int32_t>& pArray, int pCount) {
  pArray.Reserve(pArray.GetCount() + pCount);
  ReadInts(pFbx, pCount, [&pArray](int, int pValue) { pArray.Add(pValue); });
}

// Items of the open field, read whole (values past its end read as 0) or
// written whole: UVs as u, v; colours as red, green, blue, alpha; vectors as
// x, y, z (w read as 0, not written). A null array with a count of 0 is none.
// UVs and colours are laid out as the values are, so those are read
// straight into them.
inline void ReadUVs(KFbx& pFbx, KgeVector2* pUVs, int pCount) {
  static_assert(sizeof(KgeVector2) == 2 * sizeof(double) &&
                    std::is_standard_layout<KgeVector2>::value,
                "UVs are read as pairs of doubles");
  if (pUVs && pCount > 0) pFbx.FieldReadDoubleArray(&pUVs[0].u, 2 * pCount);
}

inline void ReadColors(KFbx& pFbx, KFbxLayerElementColorValue* pColors, int pCount) {
  static_assert(sizeof(KFbxLayerElementColorValue) == 4 * sizeof(double) &&
                    std::is_standard_layout<KFbxLayerElementColorValue>::value,
                "colours are read as groups of four doubles");
  if (pColors && pCount > 0) pFbx.FieldReadDoubleArray(&pColors[0].red, 4 * pCount);
}

// pCount vectors of the open field's x, y, z values (w 0), read straight
// into pVectors: the values go into the last three quarters of the vectors'
// storage, then each vector takes its three from there, first to last (the
// vector being written never reaches values not yet taken).
// pRead(values, count) reads the 3 * pCount doubles (an FBX 7 array read
// whole, or the values of an FBX 6 field).
template <typename Read>
void ReadVectorsWith(KgeTVector* pVectors, int pCount, Read pRead) {
  static_assert(sizeof(KgeTVector) == 4 * sizeof(double) &&
                    std::is_standard_layout<KgeTVector>::value,
                "vectors are read as groups of three doubles");
  if (!pVectors || pCount <= 0) return;
  double* lStorage = &pVectors[0].x;
  double* lValues = lStorage + pCount;
  pRead(lValues, 3 * pCount);
  int i = 0;
#if ZEVUDE_SSE2
  // Two vectors a step, each as two pairs (x y, then z with the 0 the load
  // puts beside it), all four taken before any is written: the values of
  // the vectors after them lie past what the step writes.
  for (; i + 2 <= pCount; i += 2, lValues += 6, lStorage += 8) {
    const __m128d lXY0 = _mm_loadu_pd(lValues);
    const __m128d lZ0 = _mm_load_sd(lValues + 2);
    const __m128d lXY1 = _mm_loadu_pd(lValues + 3);
    const __m128d lZ1 = _mm_load_sd(lValues + 5);
    _mm_storeu_pd(lStorage, lXY0);
    _mm_storeu_pd(lStorage + 2, lZ0);
    _mm_storeu_pd(lStorage + 4, lXY1);
    _mm_storeu_pd(lStorage + 6, lZ1);
  }
#endif
  for (; i < pCount; ++i, lValues += 3, lStorage += 4) {
    const double lX = lValues[0];
    const double lY = lValues[1];
    const double lZ = lValues[2];
    lStorage[0] = lX;
    lStorage[1] = lY;
    lStorage[2] = lZ;
    lStorage[3] = 0.0;
  }
}

inline void ReadVectors(KFbx& pFbx, KgeTVector* pVectors, int pCount) {
  ReadVectorsWith(pVectors, pCount,
                  [&pFbx](double* pValues, int pValueCount) { pFbx.FieldReadDoubleArray(pValues, pValueCount); });
}

inline void WriteVectors(KFbx& pFbx, const KgeTVector* pVectors, int pCount) {
  WriteDoubleGroups(pFbx, pCount, 3, [pVectors](int pAt, double* pValues) {
    pValues[0] = pVectors[pAt].x;
    pValues[1] = pVectors[pAt].y;
    pValues[2] = pVectors[pAt].z;
  });
}

inline void WriteUVs(KFbx& pFbx, const KgeVector2* pUVs, int pCount) {
  WriteDoubleGroups(pFbx, pCount, 2, [pUVs](int pAt, double* pValues) {
    pValues[0] = pUVs[pAt].u;
    pValues[1] = pUVs[pAt].v;
  });
}

inline void WriteColors(KFbx& pFbx, const KFbxLayerElementColorValue* pColors, int pCount) {
  WriteDoubleGroups(pFbx, pCount, 4, [pColors](int pAt, double* pValues) {
    pValues[0] = pColors[pAt].red;
    pValues[1] = pColors[pAt].green;
    pValues[2] = pColors[pAt].blue;
    pValues[3] = pColors[pAt].alpha;
  });
}

}  // namespace fbxfields
}  // namespace zevude_2006_11_1

#endif

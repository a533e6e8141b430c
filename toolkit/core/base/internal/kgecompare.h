#ifndef ZEVUDE_CORE_INTERNAL_KGECOMPARE_H
#define ZEVUDE_CORE_INTERNAL_KGECOMPARE_H

namespace zevude_2006_11_1 {

// The one comparison rule behind every vector and matrix comparison: 0 when
// the pCount doubles of pA and pB count as equal, non-zero when they differ.
// A non-zero pTolerance tests |a - b| > pTolerance element by element (a NaN
// difference counts as equal) and answers 1 on a difference. A pTolerance of
// exactly 0 compares the first pByteCount stored bytes like memcmp and answers
// -1 or 1 by the first differing byte taken as unsigned.
int KgeCompareDoubles(const double* pA, const double* pB, const int* pIndices, int pCount,
                      int pByteCount, double pTolerance);

}  // namespace zevude_2006_11_1

#endif

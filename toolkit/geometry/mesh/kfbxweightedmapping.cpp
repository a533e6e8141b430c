/*
 * Keeps weighted links between two sets of elements, storing each link twice, once under its
 * element on either side, so that it can be walked from both. The relation queries and AddRelation
 * reach the lists through Element, which does the range check and answers null for a bad side or
 * element. AddRelation writes both copies and Normalize rescales both, while GetRelation hands out
 * one copy alone. A separate free function cuts a polygon into triangles by corner index.
 */
#include "geometry/mesh/kfbxweightedmapping.h"

#include <cmath>

namespace zevude_2006_11_1 {

KFbxWeightedMapping::KFbxWeightedMapping(int pSourceCount, int pDestinationCount)
    : mScratch{-1, 0.0} {
  Reset(pSourceCount, pDestinationCount);
}

void KFbxWeightedMapping::Reset(int pSourceCount, int pDestinationCount) {
  // Clearing first matters: resize alone would keep the relations of elements that survive the new
  // count.
  mSides[0].clear();
  mSides[1].clear();
  mSides[0].resize(static_cast<size_t>(pSourceCount > 0 ? pSourceCount : 0));
  mSides[1].resize(static_cast<size_t>(pDestinationCount > 0 ? pDestinationCount : 0));
}

const std::vector<KFbxWeightedMapping::Relation>* KFbxWeightedMapping::Element(
    int pSide, int pElement) const {
  if (pSide < 0 || pSide > 1 || pElement < 0 || pElement >= GetElementCount(pSide)) {
    return nullptr;
  }
  return &mSides[pSide][static_cast<size_t>(pElement)];
}

std::vector<KFbxWeightedMapping::Relation>* KFbxWeightedMapping::Element(int pSide,
                                                                         int pElement) {
  return const_cast<std::vector<Relation>*>(
      static_cast<const KFbxWeightedMapping*>(this)->Element(pSide, pElement));
}

int KFbxWeightedMapping::GetElementCount(int pSide) const {
  if (pSide < 0 || pSide > 1) return 0;
  return static_cast<int>(mSides[pSide].size());
}

int KFbxWeightedMapping::GetRelationCount(int pSide, int pElement) const {
  const std::vector<Relation>* lElement = Element(pSide, pElement);
  return lElement ? static_cast<int>(lElement->size()) : 0;
}

KFbxWeightedMapping::Relation& KFbxWeightedMapping::GetRelation(int pSide, int pElement,
                                                                int pPosition) {
  std::vector<Relation>* lElement = Element(pSide, pElement);
  if (!lElement || pPosition < 0 || pPosition >= static_cast<int>(lElement->size())) {
    // Refilled on each refused call, because a caller may have written through the reference it
    // got before.
    mScratch = Relation{-1, 0.0};
    return mScratch;
  }
  // A weight written through this reference does not reach the mirror, and a later AddRelation to
  // the same element may reallocate the list and leave the reference dangling.
  return (*lElement)[static_cast<size_t>(pPosition)];
}

int KFbxWeightedMapping::GetRelationIndex(int pSide, int pElement, int pIndex) const {
  const std::vector<Relation>* lElement = Element(pSide, pElement);
  if (!lElement) return -1;
  for (size_t i = 0; i < lElement->size(); ++i) {
    if ((*lElement)[i].mIndex == pIndex) return static_cast<int>(i);
  }
  return -1;
}

double KFbxWeightedMapping::GetRelationSum(int pSide, int pElement, bool pAbsolute) const {
  const std::vector<Relation>* lElement = Element(pSide, pElement);
  double lSum = 0.0;
  if (!lElement) return lSum;
  for (const Relation& lRelation : *lElement) {
    lSum += pAbsolute ? std::fabs(lRelation.mWeight) : lRelation.mWeight;
  }
  return lSum;
}

// Only the non-zero sums of pSide are brought to 1. The mirrors take over the quotients, so
// normalizing the other side afterwards can disturb this one again.
void KFbxWeightedMapping::Normalize(int pSide, bool pAbsolute) {
  if (pSide < 0 || pSide > 1) return;
  const int lOther = 1 - pSide;
  for (int e = 0; e < GetElementCount(pSide); ++e) {
    // Taken before a weight of e changes, so its relations share one divisor: weights 1 and 3
    // become 0.25 and 0.75, and so do -1 and 3 with pAbsolute.
    const double lSum = GetRelationSum(pSide, e, pAbsolute);
    std::vector<Relation>& lRelations = mSides[pSide][static_cast<size_t>(e)];
    for (size_t r = 0; r < lRelations.size(); ++r) {
      Relation& lRelation = lRelations[r];
      double lWeight = lSum == 0.0 ? 0.0 : lRelation.mWeight / lSum;
      if (pAbsolute) lWeight = std::fabs(lWeight);
      lRelation.mWeight = lWeight;
      // The mirror of the k-th relation of e to an element is the k-th
      // relation of that element to e, so that pairs added twice keep their
      // own mirrors.
      int lOccurrence = 0;
      for (size_t q = 0; q < r; ++q) {
        if (lRelations[q].mIndex == lRelation.mIndex) ++lOccurrence;
      }
      std::vector<Relation>* lMirrors = Element(lOther, lRelation.mIndex);
      if (!lMirrors) continue;
      for (Relation& lMirror : *lMirrors) {
        // The short circuit makes the countdown run only on entries that point back to e: with
        // lOccurrence 1 the first match is passed over and the second updated.
        if (lMirror.mIndex == e && lOccurrence-- == 0) {
          lMirror.mWeight = lWeight;
          break;
        }
      }
    }
  }
}

void KFbxWeightedMapping::AddRelation(int pSource, int pDestination, double pWeight) {
  std::vector<Relation>* lSource = Element(eSOURCE, pSource);
  std::vector<Relation>* lDestination = Element(eDESTINATION, pDestination);
  // Both ends are looked up before either list grows, so a bad index cannot leave a relation
  // without its mirror.
  if (!lSource || !lDestination) return;
  lSource->push_back(Relation{pDestination, pWeight});
  lDestination->push_back(Relation{pSource, pWeight});
}

int BuildZigZagTriangles(int* pOut, int pCount) {
  if (!pOut || pCount < 3) return 0;
  const int lTotal = 3 * (pCount - 2);
  int lWritten = 0;
  auto lTriangle = [&](int a, int b, int c) {
    pOut[lWritten++] = a;
    pOut[lWritten++] = b;
    pOut[lWritten++] = c;
  };
  lTriangle(0, 1, 2);
  // lNext climbs while lHigh descends, and each pass closes the strip between them. Six corners
  // give (0, 1, 2), (2, 3, 0), (0, 3, 5), (3, 4, 5).
  int lPrev = 2, lNext = 3, lLow = 0, lHigh = pCount - 1;
  while (lWritten < lTotal) {
    lTriangle(lPrev, lNext, lLow);
    // An even pCount fills up here; going on would write three ints past the room the caller must
    // provide.
    if (lWritten >= lTotal) break;
    lTriangle(lLow, lNext, lHigh);
    lPrev = lNext;
    lLow = lHigh;
    ++lNext;
    --lHigh;
    if (lNext > lHigh) break;
  }
  return lWritten;
}

}  // namespace zevude_2006_11_1

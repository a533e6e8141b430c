// The corner lists of a mesh's primitive elements cut into polygons: one
// polygon per "p" of "polygons" (and per outer boundary of a "ph"), polygons
// of "vcount" corners from the "p" of "polylist", and triangles from
// "triangles", "tristrips" and "trifans".
#include <algorithm>
#include <climits>
#include <cstdint>

#include "collada/internal/kcolladareaderimpl.h"

namespace zevude_2006_11_1 {

namespace {

// Appends the numbers of pList's text to pValues.
void AppendValues(const xmlNode* pList, std::vector<int>& pValues, std::vector<int>& pScratch) {
  pScratch.clear();
  KString lText = ColladaGetContent(pList);
  ColladaParseIntList(lText.Buffer(), pScratch);
  pValues.insert(pValues.end(), pScratch.begin(), pScratch.end());
}

void AddPolygon(ColladaCornerList& pList, std::initializer_list<int> pCorners) {
  pList.corners.insert(pList.corners.end(), pCorners);
  pList.sizes.push_back(static_cast<int>(pCorners.size()));
}

}  // namespace

ColladaPrimitiveKind ColladaGetPrimitiveKind(const xmlNode* pElement) {
  static const char* const kNames[] = {"polygons", "polylist", "triangles", "tristrips", "trifans"};
  for (int i = 0; i < 5; ++i) {
    if (ColladaIsElement(pElement, kNames[i])) return static_cast<ColladaPrimitiveKind>(i);
  }
  return eColladaNotAPrimitive;
}

int ColladaReadPrimitiveCorners(const xmlNode* pPrimitive, int64_t pStride, std::vector<ColladaCornerList>& pLists) {
  int lFlags = 0;
  const ColladaPrimitiveKind lKind = ColladaGetPrimitiveKind(pPrimitive);
  if (lKind == eColladaNotAPrimitive || pStride <= 0 || !pPrimitive) return lFlags;
  std::vector<int> lScratch;
  if (lKind == eColladaPolylist) {
    // One list: its "p" (all of them, should there be several), cut by the
    // corner counts of "vcount".
    pLists.emplace_back();
    ColladaCornerList& lList = pLists.back();
    std::vector<xmlNode*> lParts;
    ColladaFindChildrenByName(pPrimitive, "p", lParts);
    for (const xmlNode* lPart : lParts) AppendValues(lPart, lList.values, lScratch);
    std::vector<int> lCounts;
    AppendValues(ColladaFindChildByName(pPrimitive, "vcount"), lCounts, lScratch);
    const int64_t lCornerCount = static_cast<int64_t>(lList.values.size()) / pStride;
    int64_t lNext = 0;
    for (int lCount : lCounts) {
      if (lCount <= 0) {
        lFlags |= eColladaCornersDropped;
        continue;
      }
      if (lCount > lCornerCount - lNext) {
        // This polygon and every later one would read past the list.
        lFlags |= eColladaCornersDropped;
        break;
      }
      for (int k = 0; k < lCount; ++k) lList.corners.push_back(static_cast<int>(lNext + k));
      lList.sizes.push_back(lCount);
      lNext += lCount;
    }
    return lFlags;
  }
  for (const xmlNode* lChild = ColladaNextElement(pPrimitive->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    const xmlNode* lPart = lChild;
    if (lKind == eColladaPolygons && ColladaIsElement(lChild, "ph")) {
      // A polygon with holes: its outer boundary is read, its holes are not.
      lPart = ColladaFindChildByName(lChild, "p");
      lFlags |= eColladaHolesDropped;
      if (!lPart) continue;
    } else if (!ColladaIsElement(lChild, "p")) {
      continue;
    }
    pLists.emplace_back();
    ColladaCornerList& lList = pLists.back();
    AppendValues(lPart, lList.values, lScratch);
    // Only complete corners count: one missing a value at a higher offset
    // is dropped.
    const int lCount = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(lList.values.size()) / pStride, INT_MAX));
    switch (lKind) {
      case eColladaPolygons:
        for (int k = 0; k < lCount; ++k) lList.corners.push_back(k);
        if (lCount > 0) lList.sizes.push_back(lCount);
        break;
      case eColladaTriangles:
        // Corners in threes; a trailing one or two still make a polygon.
        for (int k = 0; k < lCount; k += 3) {
          const int lSize = std::min(3, lCount - k);
          for (int c = 0; c < lSize; ++c) lList.corners.push_back(k + c);
          lList.sizes.push_back(lSize);
        }
        break;
      case eColladaTristrips:
        // Every three consecutive corners, every second triangle turned
        // round so that all face the same way.
        for (int k = 0; k + 2 < lCount; ++k) {
          if (k % 2 == 0) {
            AddPolygon(lList, {k, k + 1, k + 2});
          } else {
            AddPolygon(lList, {k + 1, k, k + 2});
          }
        }
        break;
      case eColladaTrifans:
        for (int k = 1; k + 1 < lCount; ++k) AddPolygon(lList, {0, k, k + 1});
        break;
      default:
        break;
    }
  }
  return lFlags;
}

}  // namespace zevude_2006_11_1

// The corner lists of a mesh's primitive elements cut into polygons: one
// polygon per "p" of "polygons" (and per outer boundary of a "ph"), polygons
// of "vcount" corners from the "p" of "polylist", and triangles from
// "triangles", "tristrips" and "trifans". The lists are the numbers the
// document read parsed, or the elements' text.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "collada/internal/kcolladareaderimpl.h"

namespace zevude_2006_11_1 {

namespace {

// Appends the numbers of pElement's text to pNumbers; its list.
ColladaPrimitiveCorners::List AppendText(const xmlNode* pElement, std::vector<int32_t>& pNumbers) {
  const size_t lFirst = pNumbers.size();
  KString lText = ColladaGetContent(pElement);
  ColladaAppendIntList(lText.Buffer(), pNumbers);
  return {lFirst, pNumbers.size() - lFirst};
}

void AddListed(ColladaPrimitiveCorners& pCorners, const ColladaPrimitiveCorners::List& pList, int64_t pStride, std::initializer_list<int> pCorner) {
  pCorners.polygons.push_back({pCorners.offsets.size(), static_cast<int>(pCorner.size()), true});
  for (int lCorner : pCorner) {
    pCorners.offsets.push_back(pList.first + static_cast<size_t>(lCorner) * static_cast<size_t>(pStride));
  }
}

// The polygons pKind cuts from one list of its own (not a polylist's).
void CutList(ColladaPrimitiveCorners& pCorners, ColladaPrimitiveKind pKind, const ColladaPrimitiveCorners::List& pList, int64_t pStride) {
  // Only complete corners count: one missing a value at a higher offset is
  // dropped.
  const int lCount = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(pList.count) / pStride, INT_MAX));
  const size_t lStep = static_cast<size_t>(pStride);
  switch (pKind) {
    case eColladaPolygons:
      if (lCount > 0) pCorners.polygons.push_back({pList.first, lCount, false});
      break;
    case eColladaTriangles:
      // Corners in threes; a trailing one or two still make a polygon.
      for (int k = 0; k < lCount; k += 3) {
        pCorners.polygons.push_back({pList.first + static_cast<size_t>(k) * lStep, std::min(3, lCount - k), false});
      }
      break;
    case eColladaTristrips:
      // Every three consecutive corners, every second triangle turned round
      // so that all face the same way.
      for (int k = 0; k + 2 < lCount; ++k) {
        if (k % 2 == 0) {
          AddListed(pCorners, pList, pStride, {k, k + 1, k + 2});
        } else {
          AddListed(pCorners, pList, pStride, {k + 1, k, k + 2});
        }
      }
      break;
    case eColladaTrifans:
      for (int k = 1; k + 1 < lCount; ++k) AddListed(pCorners, pList, pStride, {0, k, k + 1});
      break;
    default:
      break;
  }
}

}  // namespace

ColladaPrimitiveKind ColladaGetPrimitiveKind(const xmlNode* pElement) {
  static const char* const kNames[] = {"polygons", "polylist", "triangles", "tristrips", "trifans"};
  for (int i = 0; i < 5; ++i) {
    if (ColladaIsElement(pElement, kNames[i])) return static_cast<ColladaPrimitiveKind>(i);
  }
  return eColladaNotAPrimitive;
}

int ColladaReadPrimitiveCorners(const xmlNode* pPrimitive, int64_t pStride, ColladaPrimitiveCorners& pCorners) {
  pCorners.Clear();
  int lFlags = 0;
  const ColladaPrimitiveKind lKind = ColladaGetPrimitiveKind(pPrimitive);
  if (lKind == eColladaNotAPrimitive || pStride <= 0 || !pPrimitive) return lFlags;
  const ColladaNumbers* lNumbers = ColladaGetNumbers(pPrimitive);
  // The lists in the primitive's numbers: the parsed ones as they stand
  // unless a "ph" of "polygons" asks for text, which gathers them all in
  // text.
  bool lGather = !lNumbers;
  if (lNumbers && lKind == eColladaPolygons) {
    for (const ColladaNumbers::Part& lPart : lNumbers->parts) lGather = lGather || lPart.element;
  }
  std::vector<ColladaPrimitiveCorners::List>& lLists = pCorners.lists;
  std::vector<int32_t>& lText = pCorners.text;
  std::vector<int32_t> lCounts;
  const std::vector<int32_t>* lCountList = &lCounts;
  if (lNumbers) {
    for (const ColladaNumbers::Part& lPart : lNumbers->parts) {
      if (lPart.element && lKind != eColladaPolygons) continue;
      if (!lPart.element) {
        if (lGather) {
          const size_t lFirst = lText.size();
          lText.insert(lText.end(), lNumbers->integers.begin() + static_cast<std::ptrdiff_t>(lPart.first),
                       lNumbers->integers.begin() + static_cast<std::ptrdiff_t>(lPart.first + lPart.count));
          lLists.push_back({lFirst, lPart.count});
        } else {
          lLists.push_back({lPart.first, lPart.count});
        }
        continue;
      }
      // A polygon with holes: its outer boundary is read, its holes are not.
      lFlags |= eColladaHolesDropped;
      if (const xmlNode* lOuter = ColladaFindChildByName(lPart.element, "p")) lLists.push_back(AppendText(lOuter, lText));
    }
    lCountList = &lNumbers->counts;
  } else if (lKind == eColladaPolylist) {
    std::vector<xmlNode*> lParts;
    ColladaFindChildrenByName(pPrimitive, "p", lParts);
    for (const xmlNode* lPart : lParts) lLists.push_back(AppendText(lPart, lText));
    KString lCountText = ColladaGetContent(ColladaFindChildByName(pPrimitive, "vcount"));
    ColladaAppendIntList(lCountText.Buffer(), lCounts);
  } else {
    for (const xmlNode* lChild = ColladaNextElement(pPrimitive->children); lChild;
         lChild = ColladaNextElement(lChild->next)) {
      const xmlNode* lPart = lChild;
      if (lKind == eColladaPolygons && ColladaIsElement(lChild, "ph")) {
        lFlags |= eColladaHolesDropped;
        lPart = ColladaFindChildByName(lChild, "p");
        if (!lPart) continue;
      } else if (!ColladaIsElement(lChild, "p")) {
        continue;
      }
      lLists.push_back(AppendText(lPart, lText));
    }
  }
  if (lGather) {
    pCorners.numbers = lText.data();
    pCorners.numberCount = lText.size();
  } else {
    pCorners.numbers = lNumbers->integers.data();
    pCorners.numberCount = lNumbers->integers.size();
  }

  if (lKind != eColladaPolylist) {
    for (const ColladaPrimitiveCorners::List& lList : lLists) CutList(pCorners, lKind, lList, pStride);
    return lFlags;
  }
  // One list, all its "p" one after the other, cut by the corner counts of
  // its first "vcount".
  ColladaPrimitiveCorners::List lAll{lLists.empty() ? 0 : lLists.front().first, 0};
  for (const ColladaPrimitiveCorners::List& lList : lLists) lAll.count += lList.count;
  const int64_t lCornerCount = static_cast<int64_t>(lAll.count) / pStride;
  int64_t lNext = 0;
  for (int32_t lCount : *lCountList) {
    if (lCount <= 0) {
      lFlags |= eColladaCornersDropped;
      continue;
    }
    if (lCount > lCornerCount - lNext) {
      // This polygon and every later one would read past the list.
      lFlags |= eColladaCornersDropped;
      break;
    }
    pCorners.polygons.push_back({lAll.first + static_cast<size_t>(lNext) * static_cast<size_t>(pStride), lCount, false});
    lNext += lCount;
  }
  return lFlags;
}

}  // namespace zevude_2006_11_1

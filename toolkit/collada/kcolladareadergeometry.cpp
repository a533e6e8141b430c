// Library geometries: one template mesh per "geometry" element, read from its
// "vertices" and its primitive elements ("polygons", "polylist", "triangles",
// "tristrips" and "trifans").
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Layers a "set" attribute may name; a larger set is passed over rather than
// creating that many layers.
const int kMaxLayerSet = 64;

KFbxLayer* LayerAt(KFbxMesh* pMesh, int pIndex) {
  while (pMesh->GetLayerCount() <= pIndex) {
    if (pMesh->CreateLayer() < 0) return nullptr;
  }
  return pMesh->GetLayer(pIndex);
}

enum EInputKind { eNormalInput, eColorInput, eUVInput, eOtherInput };

// Per-corner values gathered for one layer element; a corner with no value
// (its primitive element has no such input) is filled in at the end.
struct CornerNormals {
  std::vector<KgeTVector> values;
  std::vector<char> present;
};
struct CornerIndices {
  std::vector<int> values;
};

// One non-VERTEX input of a primitive element and the source values it reads.
struct PrimitiveInput {
  KString semantic;
  int set = 0;
  int offset = 0;
  KString source;
  EInputKind kind = eOtherInput;
  // A normals source's numbers.
  ColladaReals reals;
  // Number of normals, colours or UV pairs of the source, and the position
  // of the source's first value in the layer element's direct array.
  int valueCount = 0;
  int base = 0;
  // Where its corners' values go: the normals of its layer, or the colour
  // or UV indices of its layer.
  CornerNormals* normals = nullptr;
  CornerIndices* indices = nullptr;
};

// Where one input's corner values of a primitive element go: straight into
// its layer's per-corner normals or indices, sized for the element.
struct CornerWriter {
  const PrimitiveInput* input;
  size_t offset;
  // Its values are below this.
  uint32_t count;
  KgeTVector* normals;
  char* present;
  int* indices;
};

// pUse(number) for the number at pOffset of every corner of the pCount
// polygons from pPolygons on, in
// order: corners pStride numbers apart from a polygon's first, or at the
// listed offsets of a strip or fan triangle.
template <typename Use>
void ForEachCornerNumber(const ColladaPolygonCorners* pPolygons, size_t pCount, const int32_t* pNumbers,
                         const size_t* pListed, int64_t pStride, size_t pOffset, Use pUse) {
  const size_t lStep = static_cast<size_t>(pStride);
  const ColladaPolygonCorners* const lEnd = pPolygons + pCount;
  for (const ColladaPolygonCorners* lPolygon = pPolygons; lPolygon != lEnd;) {
    if (lPolygon->listed) {
      const size_t* lStarts = pListed + lPolygon->first;
      for (int k = 0; k < lPolygon->size; ++k) pUse(pNumbers[lStarts[k] + pOffset]);
      ++lPolygon;
      continue;
    }
    // Polygons whose corners follow one another are one run.
    const size_t lFirst = lPolygon->first;
    size_t lCorners = 0;
    do {
      lCorners += static_cast<size_t>(lPolygon->size);
      ++lPolygon;
    } while (lPolygon != lEnd && !lPolygon->listed && lPolygon->first == lFirst + lCorners * lStep);
    const int32_t* lNumber = pNumbers + lFirst + pOffset;
    for (size_t k = 0; k < lCorners; ++k, lNumber += lStep) pUse(*lNumber);
  }
}

// Room in pArray for pMore items beyond its count.
template <typename T>
void ReserveMore(KTypedArray<T>& pArray, size_t pMore) {
  const int64_t lWanted = static_cast<int64_t>(pArray.GetCount()) + static_cast<int64_t>(pMore);
  if (lWanted <= INT_MAX) pArray.Reserve(static_cast<int>(lWanted));
}

// pIndices emptied, then pValues' pCount values; as many as fit when memory
// runs out.
void SetIndices(KTypedArray<int32_t>& pIndices, const int* pValues, int pCount) {
  pIndices.Clear();
  if (pIndices.SetCount(pCount)) {
    if (pCount > 0) std::memcpy(pIndices.GetArray(), pValues, sizeof(int32_t) * static_cast<size_t>(pCount));
    return;
  }
  for (int i = 0; i < pCount; ++i) {
    if (pIndices.Add(pValues[i]) < 0) return;
  }
}

KgeTVector FaceNormal(const KgeTVector* pPoints, const int* pCorners, int pCount) {
  double lNormal[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < pCount; ++i) {
    const KgeTVector& lA = pPoints[pCorners[i]];
    const KgeTVector& lB = pPoints[pCorners[(i + 1) % pCount]];
    lNormal[0] += (lA[1] - lB[1]) * (lA[2] + lB[2]);
    lNormal[1] += (lA[2] - lB[2]) * (lA[0] + lB[0]);
    lNormal[2] += (lA[0] - lB[0]) * (lA[1] + lB[1]);
  }
  double lLength = std::sqrt(lNormal[0] * lNormal[0] + lNormal[1] * lNormal[1] + lNormal[2] * lNormal[2]);
  if (lLength <= 0.0) return KgeTVector(0.0, 0.0, 0.0, 0.0);
  return KgeTVector(lNormal[0] / lLength, lNormal[1] / lLength, lNormal[2] / lLength, 0.0);
}

// The name of a layer's source (a UV set's name): the exact one of the
// toolkit's own technique, else its "name" attribute.
KString LayerSourceName(const xmlNode* pSource) {
  const xmlNode* lExact = ColladaFindChildByName(ColladaFindTechniqueByProfile(pSource, kColladaOwnProfile), "name");
  return lExact ? ColladaGetContent(lExact) : ColladaGetAttribute(pSource, "name");
}

}  // namespace

bool KFbxReaderColladaImpl::ImportGeometry(xmlNode* pGeometry) {
  KString lId = ColladaGetAttribute(pGeometry, "id");
  KFbxMesh* lMesh = nullptr;
  for (xmlNode* lChild = ColladaNextElement(pGeometry->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    if (ColladaIsElement(lChild, "extra")) {
      // The exact name of a shape the geometry is the target of.
      KString lExact;
      if (ColladaFindOwnExtra(lChild->parent, "name", lExact)) mShapeNames[lId.Buffer()] = lExact;
      continue;
    }
    if (!ColladaIsElement(lChild, "mesh")) {
      ReportError("Unrecognized geometry element: " + ColladaElementName(lChild));
      return mImportStatus = false;
    }
    if (lMesh) {
      ReportError("more than one mesh defined for library " + lId);
      return mImportStatus = false;
    }
    lMesh = KFbxMesh::Create(&mManager, "");
    if (!lMesh) return mImportStatus = false;
    if (!(mImportStatus = ImportMesh(lChild, lMesh))) return false;
    mAttributeTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lMesh));
  }
  if (!lMesh) {
    ReportError("no mesh found for library " + lId);
    return mImportStatus = false;
  }
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportMesh(xmlNode* pMeshElement, KFbxMesh* pMesh) {
  if (pMesh->GetLayerCount() == 0) pMesh->CreateLayer();
  if (!pMesh->GetLayer(0)) return mImportStatus = false;
  if (!pMesh->GetLayer(0)->GetNormals()) pMesh->InitNormals(0);
  if (!(mImportStatus = ImportVertices(pMeshElement, pMesh))) return false;
  return mImportStatus = ImportPolygons(pMeshElement, pMesh);
}

bool KFbxReaderColladaImpl::ImportVertices(xmlNode* pMeshElement, KFbxMesh* pMesh) {
  xmlNode* lVertices = ColladaFindChildByName(pMeshElement, "vertices");
  if (!lVertices) {
    ReportError("<vertex> node not found");
    return mImportStatus = false;
  }
  // The positions are read from the numbers as they stand; normals given
  // here are checked (a bad source fails the read) but the polygons' own
  // normals replace them.
  ColladaReals lPositions, lNormals;
  std::vector<KgeRGBAVector> lColors;
  for (xmlNode* lInput = ColladaNextElement(lVertices->children); lInput; lInput = ColladaNextElement(lInput->next)) {
    if (!ColladaIsElement(lInput, "input")) continue;
    KString lSemantic = ColladaGetAttribute(lInput, "semantic");
    KString lSource = ColladaGetAttribute(lInput, "source");
    if (lSemantic == "POSITION" || lSemantic == "NORMAL" || lSemantic == "COLOR") {
      xmlNode* lSourceNode = ColladaFindChildById(pMeshElement, lSource.Mid(1));
      if (!lSourceNode) {
        ReportError("source " + lSource + " not source in vertices input");
        return mImportStatus = false;
      }
      bool lRead = lSemantic == "COLOR"
                       ? ColladaReadColorSource(lSourceNode, lColors)
                       : ColladaReadVector3Reals(lSourceNode, lSemantic == "POSITION" ? lPositions : lNormals);
      if (!lRead) {
        ReportError("reading array in <source>: " + lSource);
        return mImportStatus = false;
      }
    } else if (lSemantic == "UV" || lSemantic == "TEXCOORD") {
      WarnOnce(lSemantic, lSemantic + " not supported in vertices input");
    } else {
      ReportError(lSemantic + " not supported in vertices input");
      return mImportStatus = false;
    }
  }
  const int lCount = static_cast<int>(lPositions.count);
  if (KgeTVector* lPoints = pMesh->InitControlPointsToOverwrite(lCount)) {
    const size_t lStep = static_cast<size_t>(lPositions.stride);
    if ((static_cast<size_t>(lCount) - 1) * lStep + 2 < lPositions.numbers) {
      // Every point's three numbers are there: read in place.
      const double* lNumbers = lPositions.values;
      for (int i = 0; i < lCount; ++i, lNumbers += lStep) {
        lPoints[i] = KgeTVector(lNumbers[0], lNumbers[1], lNumbers[2], 0.0);
      }
    } else {
      for (int i = 0; i < lCount; ++i) lPoints[i] = lPositions.Vector3(static_cast<size_t>(i));
    }
  }
  if (!lColors.empty()) {
    KFbxLayer* lLayer = pMesh->GetLayer(0);
    KFbxLayerElementColor* lElement = lLayer->GetVertexColors();
    if (!lElement) {
      lElement = mManager.CreateLayerElementColor("");
      if (!lElement) return mImportStatus = false;
      lLayer->SetVertexColors(lElement);
    }
    lElement->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    ReserveMore(lElement->GetDirectArray(), lColors.size());
    for (const KgeRGBAVector& lColor : lColors) {
      lElement->GetDirectArray().Add({lColor.red, lColor.green, lColor.blue, lColor.alpha});
    }
  }
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportPolygons(xmlNode* pMeshElement, KFbxMesh* pMesh) {
  // The primitive elements by kind, each kind in document order; the kinds
  // not read are named once per mesh.
  const KString lMeshId = ColladaGetAttribute(pMeshElement->parent, "id");
  std::vector<xmlNode*> lPrimitives;
  for (const char* lKind : {"polygons", "polylist", "triangles", "tristrips", "trifans"}) {
    ColladaFindChildrenByName(pMeshElement, lKind, lPrimitives);
  }
  for (const char* lKind : {"lines", "linestrips"}) {
    if (ColladaFindChildByName(pMeshElement, lKind)) {
      ReportWarning("<" + KString(lKind) + "> of mesh \"" + lMeshId + "\" not read: lines are not supported");
    }
  }
  int lLeftOut = 0;
  std::vector<KString> lSeenSources;
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  lLayer0->GetNormals()->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lLayer0->GetNormals()->GetDirectArray().Clear();

  const int lPointCount = pMesh->GetControlPointsCount();
  // Per polygon: its primitive element.
  std::vector<int> lPolygonPrimitive;
  // Per primitive element: its material index and its texture index per
  // (layer, channel).
  std::vector<int> lMaterialIndex;
  std::vector<std::map<std::pair<int, int>, int>> lTextureIndex;
  std::set<std::pair<int, int>> lTextureElements;
  // Per layer: the per-corner normals, colour and UV indices.
  std::map<int, CornerNormals> lNormals;
  std::map<int, CornerIndices> lColorIndices, lUVIndices;
  // Where each source's values start in a layer's colour or UV direct array.
  std::map<std::pair<int, std::string>, int> lColorBases, lUVBases;
  size_t lCorner = 0;
  bool lAnyNormal = false;

  for (size_t e = 0; e < lPrimitives.size(); ++e) {
    xmlNode* lPrimitive = lPrimitives[e];

    // Material placeholder: its place, and its material once an instance
    // that does not bind the symbol needs it.
    KString lSymbol = ColladaGetAttribute(lPrimitive, "material");
    int lMaterial = -1;
    if (!lSymbol.IsEmpty()) {
      KFbxLayerElementMaterial* lElement = lLayer0->GetMaterials();
      if (!lElement) {
        lElement = mManager.CreateLayerElementMaterial("");
        if (!lElement) return mImportStatus = false;
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->SetMappingMode(lPrimitives.size() <= 1 ? KFbxLayerElement::eALL_SAME
                                                         : KFbxLayerElement::eBY_POLYGON);
        lLayer0->SetMaterials(lElement);
      }
      lMaterial = lElement->GetDirectArray().Add(nullptr);
      if (lMaterial >= 0) mPlaceholders[pMesh].push_back({lMaterial, lSymbol, nullptr});
      if (lElement->GetMappingMode() == KFbxLayerElement::eALL_SAME) {
        lElement->GetIndexArray().Add(lMaterial);
      }
    }
    lMaterialIndex.push_back(lMaterial);

    // Texture bindings of the material.
    lTextureIndex.emplace_back();
    if (ColladaTextureBindings* lBindings = lSymbol.IsEmpty() ? nullptr : FindBindings(lSymbol)) {
      for (const ColladaTextureBinding& lBinding : *lBindings) {
        int lFound = -1;
        if (!BindTexture(pMesh, lBinding, lFound)) return mImportStatus = false;
        lTextureIndex.back()[{lBinding.layer, lBinding.channel}] = lFound;
        lTextureElements.insert({lBinding.layer, lBinding.channel});
      }
    }

    // Inputs.
    std::vector<PrimitiveInput> lInputs;
    int lVertexOffset = -1;
    int64_t lStride = 1;
    for (xmlNode* lInputNode = ColladaNextElement(lPrimitive->children); lInputNode;
         lInputNode = ColladaNextElement(lInputNode->next)) {
      if (!ColladaIsElement(lInputNode, "input")) continue;
      int lOffset = ColladaGetInputOffset(lInputNode);
      if (lOffset < 0) lOffset = 0;
      if (int64_t{lOffset} + 1 > lStride) lStride = int64_t{lOffset} + 1;
      KString lSemantic = ColladaGetAttribute(lInputNode, "semantic");
      if (lSemantic == "VERTEX") {
        lVertexOffset = lOffset;
        continue;
      }
      lInputs.emplace_back();
      PrimitiveInput& lInput = lInputs.back();
      lInput.semantic = lSemantic;
      KString lSet = ColladaGetAttribute(lInputNode, "set");
      const char* lCursor = lSet.Buffer();
      lInput.set = lSet.IsEmpty() ? 0 : ColladaParseInt(&lCursor);
      lInput.offset = lOffset;
      lInput.source = ColladaGetAttribute(lInputNode, "source");
    }
    if (lVertexOffset < 0) {
      ReportError("No vertices defined in mesh ");
      return mImportStatus = false;
    }

    // Sources of the inputs.
    std::vector<PrimitiveInput*> lUsed;
    for (PrimitiveInput& lInput : lInputs) {
      if (lInput.set < 0 || lInput.set >= kMaxLayerSet) {
        ReportWarning("Unknown property for polygons: " + lInput.semantic);
        continue;
      }
      KFbxLayer* lLayer = LayerAt(pMesh, lInput.set);
      if (!lLayer) return mImportStatus = false;
      xmlNode* lSource = ColladaFindChildById(pMeshElement, lInput.source.Mid(1));
      if (!lSource) {
        ReportError("source \"" + lInput.source + "\" not found as <" + "source" + "> for <input>");
        return mImportStatus = false;
      }
      bool lSeen = false;
      for (const KString& lName : lSeenSources) lSeen = lSeen || lName == lInput.source;
      lSeenSources.push_back(lInput.source);
      const std::pair<int, std::string> lSourceKey(lInput.set, lInput.source.Buffer());
      if (lInput.semantic == "NORMAL") {
        if (!ColladaReadVector3Reals(lSource, lInput.reals)) {
          ReportError("reading array in <source>: " + lInput.source);
          return mImportStatus = false;
        }
        lInput.kind = eNormalInput;
        lInput.valueCount = static_cast<int>(lInput.reals.count);
        KFbxLayerElementNormal* lElement = lLayer->GetNormals();
        if (!lElement) {
          lElement = mManager.CreateLayerElementNormal("");
          if (!lElement) return mImportStatus = false;
          lLayer->SetNormals(lElement);
        }
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
        lElement->SetName(LayerSourceName(lSource).Buffer());
        lInput.normals = &lNormals[lInput.set];
        lAnyNormal = true;
      } else if (lInput.semantic == "COLOR") {
        std::vector<KgeRGBAVector> lColors;
        if (!ColladaReadColorSource(lSource, lColors)) {
          ReportError("reading array in <source>: " + lInput.source);
          return mImportStatus = false;
        }
        lInput.kind = eColorInput;
        lInput.valueCount = static_cast<int>(lColors.size());
        KFbxLayerElementColor* lElement = lLayer->GetVertexColors();
        if (!lElement) {
          lElement = mManager.CreateLayerElementColor("");
          if (!lElement) return mImportStatus = false;
          lLayer->SetVertexColors(lElement);
        }
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->SetName(LayerSourceName(lSource).Buffer());
        auto lBase = lColorBases.find(lSourceKey);
        if (lSeen && lBase != lColorBases.end()) {
          lInput.base = lBase->second;
        } else {
          auto& lDirect = lElement->GetDirectArray();
          lInput.base = lDirect.GetCount();
          lColorBases[lSourceKey] = lInput.base;
          ReserveMore(lDirect, lColors.size());
          for (const KgeRGBAVector& lColor : lColors) lDirect.Add({lColor.red, lColor.green, lColor.blue, lColor.alpha});
        }
        lInput.indices = &lColorIndices[lInput.set];
      } else if (lInput.semantic == "UV" || lInput.semantic == "TEXCOORD") {
        ColladaReals lPairs;
        if (!ColladaReadVector2Reals(lSource, lPairs)) {
          ReportError("reading array in <source>: " + lInput.source);
          return mImportStatus = false;
        }
        lInput.kind = eUVInput;
        lInput.valueCount = static_cast<int>(lPairs.count);
        KFbxLayerElementUV* lElement = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
        if (!lElement) {
          lElement = mManager.CreateLayerElementUV("");
          if (!lElement) return mImportStatus = false;
          lLayer->SetUVs(lElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
        }
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->SetName(LayerSourceName(lSource).Buffer());
        auto lBase = lUVBases.find(lSourceKey);
        if (lSeen && lBase != lUVBases.end()) {
          lInput.base = lBase->second;
        } else {
          KTypedArray<KgeVector2>& lDirect = lElement->GetDirectArray();
          lInput.base = lDirect.GetCount();
          lUVBases[lSourceKey] = lInput.base;
          // A pair per stride numbers, from its first two.
          const size_t lCount = static_cast<size_t>(lPairs.count);
          const size_t lStep = static_cast<size_t>(lPairs.stride);
          const int lFirst = lDirect.GetCount();
          if (lCount <= static_cast<size_t>(INT_MAX - lFirst) && lDirect.GrowUncleared(lFirst + static_cast<int>(lCount))) {
            KgeVector2* lOut = lDirect.GetArray() + lFirst;
            if (lCount > 0 && (lCount - 1) * lStep + 1 < lPairs.numbers) {
              // Every pair's two numbers are there: read in place.
              const double* lNumbers = lPairs.values;
              for (size_t i = 0; i < lCount; ++i, lNumbers += lStep) lOut[i] = KgeVector2(lNumbers[0], lNumbers[1]);
            } else {
              for (size_t i = 0; i < lCount; ++i) lOut[i] = KgeVector2(lPairs.At(i * lStep), lPairs.At(i * lStep + 1));
            }
          } else {
            for (size_t i = 0; i < lCount; ++i) lDirect.Add(KgeVector2(lPairs.At(i * lStep), lPairs.At(i * lStep + 1)));
          }
        }
        lInput.indices = &lUVIndices[lInput.set];
      } else {
        ReportWarning("Unknown property for polygons: " + lInput.semantic);
        continue;
      }
      lUsed.push_back(&lInput);
    }

    // Polygons of every corner list.
    lLeftOut |= ColladaReadPrimitiveCorners(lPrimitive, lStride, mCorners);
    const int32_t* lValues = mCorners.numbers;
    size_t lMostCorners = 0;
    for (const ColladaPolygonCorners& lPolygon : mCorners.polygons) lMostCorners += static_cast<size_t>(lPolygon.size);
    pMesh->ReservePolygons(static_cast<int>(std::min<size_t>(mCorners.polygons.size(), INT_MAX)),
                           static_cast<int>(std::min<size_t>(lMostCorners, INT_MAX)));
    lPolygonPrimitive.reserve(lPolygonPrimitive.size() + mCorners.polygons.size());
    // The index inputs and the normal inputs apart: a second input writing
    // the same corners is always of the same kind.
    std::vector<CornerWriter> lIndexWriters, lNormalWriters;
    for (PrimitiveInput* lInput : lUsed) {
      CornerWriter lWriter{lInput, static_cast<size_t>(lInput->offset),
                           static_cast<uint32_t>(std::max(lInput->valueCount, 0)), nullptr, nullptr, nullptr};
      (lInput->normals ? lNormalWriters : lIndexWriters).push_back(lWriter);
    }
    const uint32_t lPoints = static_cast<uint32_t>(std::max(lPointCount, 0));
    // The polygons are read a column (one input's numbers) at a time.
    // Every number a polygon uses lying within its source, all are kept;
    // else only the polygons whose do.
    const ColladaPolygonCorners* lKept = mCorners.polygons.data();
    size_t lKeptPolygons = mCorners.polygons.size();
    auto lEachNumber = [&](const ColladaPolygonCorners* pPolygons, size_t pCount, size_t pOffset, auto pUse) {
      ForEachCornerNumber(pPolygons, pCount, lValues, mCorners.offsets.data(), lStride, pOffset, pUse);
    };
    // Whether a number of the pCount polygons from pPolygons on lies
    // outside its source.
    auto lAnyOutside = [&](const ColladaPolygonCorners* pPolygons, size_t pCount) {
      bool lOutside = false;
      auto lCheck = [&](size_t pOffset, uint32_t pLimit) {
        lEachNumber(pPolygons, pCount, pOffset,
                    [&](int32_t pNumber) { lOutside |= static_cast<uint32_t>(pNumber) >= pLimit; });
      };
      lCheck(static_cast<size_t>(lVertexOffset), lPoints);
      for (const CornerWriter& lWriter : lIndexWriters) lCheck(lWriter.offset, lWriter.count);
      for (const CornerWriter& lWriter : lNormalWriters) lCheck(lWriter.offset, lWriter.count);
      return lOutside;
    };
    std::vector<ColladaPolygonCorners> lValid;
    if (lAnyOutside(lKept, lKeptPolygons)) {
      ReportWarning("polygon with an index out of its source dropped in <" + ColladaElementName(lPrimitive) + ">");
      for (const ColladaPolygonCorners& lPolygon : mCorners.polygons) {
        if (!lAnyOutside(&lPolygon, 1)) lValid.push_back(lPolygon);
      }
      lKept = lValid.data();
      lKeptPolygons = lValid.size();
    }
    size_t lKeptCorners = 0;
    for (size_t p = 0; p < lKeptPolygons; ++p) lKeptCorners += static_cast<size_t>(lKept[p].size);
    // The kept polygons' control-point indices straight into the mesh, the
    // last corner of each as its one's complement, and their inputs'
    // values into their elements.
    auto lFill = [&](int32_t* pVertices, int) {
      int32_t* lVertex = pVertices;
      lEachNumber(lKept, lKeptPolygons, static_cast<size_t>(lVertexOffset),
                  [&](int32_t pNumber) { *lVertex++ = pNumber; });
      lVertex = pVertices;
      for (size_t p = 0; p < lKeptPolygons; ++p) {
        lVertex += lKept[p].size;
        lVertex[-1] = ~lVertex[-1];
      }
    };
    if (lKeptCorners > INT_MAX) return mImportStatus = false;
    // Each input's element gets room for every corner up to this
    // primitive's last, written in place: corners before them that had no
    // such input get a default the end fills in, and a second input of the
    // same layer and kind replaces the corner's value.
    const size_t lEnd = lCorner + lKeptCorners;
    for (CornerWriter& lWriter : lNormalWriters) {
      CornerNormals* lData = lWriter.input->normals;
      lData->values.resize(lEnd);
      lData->present.resize(lEnd, 0);
      lWriter.normals = lData->values.data();
      lWriter.present = lData->present.data();
    }
    for (CornerWriter& lWriter : lIndexWriters) {
      std::vector<int>& lIndices = lWriter.input->indices->values;
      lIndices.resize(lEnd, 0);
      lWriter.indices = lIndices.data();
    }
    const int lKeptCount = static_cast<int>(lKeptCorners);
    if (lKeptCount > 0 && pMesh->AddPolygonsFromValues(lKeptCount, lFill, nullptr, 0) != lKeptCount) {
      return mImportStatus = false;
    }
    for (const CornerWriter& lWriter : lIndexWriters) {
      int* lOut = lWriter.indices + lCorner;
      const int lBase = lWriter.input->base;
      lEachNumber(lKept, lKeptPolygons, lWriter.offset, [&](int32_t pNumber) { *lOut++ = lBase + pNumber; });
    }
    for (const CornerWriter& lWriter : lNormalWriters) {
      KgeTVector* lOut = lWriter.normals + lCorner;
      char* lPresent = lWriter.present + lCorner;
      const ColladaReals& lReals = lWriter.input->reals;
      lEachNumber(lKept, lKeptPolygons, lWriter.offset, [&](int32_t pNumber) {
        *lOut++ = lReals.Vector3(static_cast<size_t>(pNumber));
        *lPresent++ = 1;
      });
    }
    lCorner += lKeptCorners;
    lPolygonPrimitive.insert(lPolygonPrimitive.end(), lKeptPolygons, static_cast<int>(e));
  }
  if (lLeftOut & eColladaCornersDropped) {
    ReportWarning("<polylist> of mesh \"" + lMeshId +
                  "\": polygons whose <vcount> has no corners or runs past <p> were dropped");
  }
  if (lLeftOut & eColladaHolesDropped) {
    ReportWarning("<ph> of mesh \"" + lMeshId + "\": the holes of its polygons were not read");
  }

  const int lCorners = static_cast<int>(lCorner);
  const int lPolygonCount = pMesh->GetPolygonCount();
  // Per-corner elements hold one entry per corner: corners without a value
  // get their polygon's face normal, or the element's first entry.
  if (lAnyNormal) {
    lNormals[0];
    const KgeTVector* lPoints = pMesh->GetControlPoints();
    const int* lPolygonVertices = pMesh->GetPolygonVertices();
    for (auto& lEntry : lNormals) {
      CornerNormals& lData = lEntry.second;
      lData.values.resize(lCorner);
      lData.present.resize(lCorner, 0);
      KFbxLayer* lLayer = LayerAt(pMesh, lEntry.first);
      KFbxLayerElementNormal* lElement = lLayer ? lLayer->GetNormals() : nullptr;
      if (!lElement) continue;
      lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
      lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
      KTypedArray<KgeTVector>& lDirect = lElement->GetDirectArray();
      lDirect.Clear();
      if (!lDirect.SetCount(lCorners)) continue;
      KgeTVector* lOut = lDirect.GetArray();
      int lIndex = 0;
      for (int p = 0; p < lPolygonCount; ++p) {
        const int lSize = pMesh->GetPolygonSize(p);
        KgeTVector lFace;
        bool lFaceDone = false;
        for (int c = 0; c < lSize; ++c, ++lIndex) {
          if (!lData.present[lIndex] && !lFaceDone) {
            lFace = FaceNormal(lPoints, lPolygonVertices + (lIndex - c), lSize);
            lFaceDone = true;
          }
          lOut[lIndex] = lData.present[lIndex] ? lData.values[lIndex] : lFace;
        }
      }
    }
  }
  for (auto& lEntry : lColorIndices) {
    KFbxLayerElementColor* lElement = pMesh->GetLayer(lEntry.first)->GetVertexColors();
    lEntry.second.values.resize(lCorner, 0);
    SetIndices(lElement->GetIndexArray(), lEntry.second.values.data(), lCorners);
  }
  for (auto& lEntry : lUVIndices) {
    KFbxLayerElementUV* lElement = pMesh->GetLayer(lEntry.first)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    lEntry.second.values.resize(lCorner, 0);
    SetIndices(lElement->GetIndexArray(), lEntry.second.values.data(), lCorners);
  }
  // Materials by polygon and textures: one index per polygon.
  const int lKept = static_cast<int>(lPolygonPrimitive.size());
  std::vector<int> lPerPolygon(lPolygonPrimitive.size());
  KFbxLayerElementMaterial* lMaterials = lLayer0->GetMaterials();
  if (lMaterials && lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
    for (int p = 0; p < lKept; ++p) lPerPolygon[p] = lMaterialIndex[lPolygonPrimitive[p]];
    SetIndices(lMaterials->GetIndexArray(), lPerPolygon.data(), lKept);
  }
  for (const auto& lKey : lTextureElements) {
    KFbxLayerElementTexture* lElement = pMesh->GetLayer(lKey.first)->GetTextures(lKey.second);
    for (int p = 0; p < lKept; ++p) {
      const auto& lIndices = lTextureIndex[lPolygonPrimitive[p]];
      auto lFound = lIndices.find(lKey);
      lPerPolygon[p] = lFound == lIndices.end() ? -1 : lFound->second;
    }
    SetIndices(lElement->GetIndexArray(), lPerPolygon.data(), lKept);
  }
  if (!lAnyNormal) {
    // The document holds no normals: neither does the mesh. Normals made
    // here would be written on the next pass as if the document held them.
    KFbxLayerElementNormal* lEmpty = lLayer0->GetNormals();
    lLayer0->SetNormals(nullptr);
    if (lEmpty && lEmpty->GetLayerUseCount() == 0) mManager.ReleaseLayerElement(lEmpty);
  }
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1

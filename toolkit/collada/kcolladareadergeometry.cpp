// Library geometries: one template mesh per "geometry" element, read from its
// "vertices" and its primitive elements ("polygons", "polylist", "triangles",
// "tristrips" and "trifans").
#include <cmath>
#include <cstdint>
#include <map>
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

// One non-VERTEX input of a primitive element and the source values it reads.
struct PrimitiveInput {
  KString semantic;
  int set = 0;
  int offset = 0;
  KString source;
  EInputKind kind = eOtherInput;
  std::vector<KgeTVector> normals;
  // Number of colours or UV pairs of the source, and the position of the
  // source's first value in the layer element's direct array.
  int valueCount = 0;
  int base = 0;
};

// Per-corner values gathered for one layer element; a corner with no value
// (its primitive element has no such input) is filled in at the end.
struct CornerNormals {
  std::vector<KgeTVector> values;
  std::vector<char> present;
};
struct CornerIndices {
  std::vector<int> values;
};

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

}  // namespace

bool KFbxReaderColladaImpl::ImportGeometry(xmlNode* pGeometry) {
  KString lId = ColladaGetAttribute(pGeometry, "id");
  KFbxMesh* lMesh = nullptr;
  for (xmlNode* lChild = ColladaNextElement(pGeometry->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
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
  std::vector<KgeTVector> lPositions, lNormals;
  std::vector<KgeRGBAVector> lColors;
  std::vector<xmlNode*> lInputs;
  ColladaFindChildrenByName(lVertices, "input", lInputs);
  for (xmlNode* lInput : lInputs) {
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
                       : ColladaReadVector3Source(lSourceNode,
                                                  lSemantic == "POSITION" ? lPositions : lNormals);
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
  const int lCount = static_cast<int>(lPositions.size());
  pMesh->InitControlPoints(lCount);
  const bool lWithNormals = lNormals.size() >= lPositions.size();
  for (int i = 0; i < lCount; ++i) {
    pMesh->SetControlPointAt(lPositions[i], lWithNormals ? lNormals[i] : KgeTVector(), i);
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
      ReportWarning("<" + KString(lKind) + "> of mesh " + lMeshId + " not read: lines are not supported");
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
  int lCorner = 0;
  bool lAnyNormal = false;

  for (size_t e = 0; e < lPrimitives.size(); ++e) {
    xmlNode* lPrimitive = lPrimitives[e];

    // Material placeholder.
    KString lSymbol = ColladaGetAttribute(lPrimitive, "material");
    int lMaterial = -1;
    if (!lSymbol.IsEmpty()) {
      KFbxSurfaceMaterial* lPlaceholder = KFbxSurfaceMaterial::Create(&mManager, lSymbol.Buffer());
      KFbxLayerElementMaterial* lElement = lLayer0->GetMaterials();
      if (!lElement) {
        lElement = mManager.CreateLayerElementMaterial("");
        if (!lElement || !lPlaceholder) return mImportStatus = false;
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->SetMappingMode(lPrimitives.size() <= 1 ? KFbxLayerElement::eALL_SAME
                                                         : KFbxLayerElement::eBY_POLYGON);
        lLayer0->SetMaterials(lElement);
      }
      lMaterial = lElement->GetDirectArray().Add(lPlaceholder);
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
    std::vector<xmlNode*> lInputNodes;
    ColladaFindChildrenByName(lPrimitive, "input", lInputNodes);
    std::vector<PrimitiveInput> lInputs;
    int lVertexOffset = -1;
    int64_t lStride = 1;
    for (xmlNode* lInputNode : lInputNodes) {
      int lOffset = ColladaGetInputOffset(lInputNode);
      if (lOffset < 0) lOffset = 0;
      if (int64_t{lOffset} + 1 > lStride) lStride = int64_t{lOffset} + 1;
      KString lSemantic = ColladaGetAttribute(lInputNode, "semantic");
      if (lSemantic == "VERTEX") {
        lVertexOffset = lOffset;
        continue;
      }
      PrimitiveInput lInput;
      lInput.semantic = lSemantic;
      KString lSet = ColladaGetAttribute(lInputNode, "set");
      const char* lCursor = lSet.Buffer();
      lInput.set = lSet.IsEmpty() ? 0 : ColladaParseInt(&lCursor);
      lInput.offset = lOffset;
      lInput.source = ColladaGetAttribute(lInputNode, "source");
      lInputs.push_back(lInput);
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
        if (!ColladaReadVector3Source(lSource, lInput.normals)) {
          ReportError("reading array in <source>: " + lInput.source);
          return mImportStatus = false;
        }
        lInput.kind = eNormalInput;
        lInput.valueCount = static_cast<int>(lInput.normals.size());
        KFbxLayerElementNormal* lElement = lLayer->GetNormals();
        if (!lElement) {
          lElement = mManager.CreateLayerElementNormal("");
          if (!lElement) return mImportStatus = false;
          lLayer->SetNormals(lElement);
        }
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
        lElement->SetName(ColladaGetAttribute(lSource, "name").Buffer());
        lNormals[lInput.set];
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
        lElement->SetName(ColladaGetAttribute(lSource, "name").Buffer());
        auto lBase = lColorBases.find(lSourceKey);
        if (lSeen && lBase != lColorBases.end()) {
          lInput.base = lBase->second;
        } else {
          lInput.base = lElement->GetDirectArray().GetCount();
          lColorBases[lSourceKey] = lInput.base;
          for (const KgeRGBAVector& lColor : lColors) {
            lElement->GetDirectArray().Add({lColor.red, lColor.green, lColor.blue, lColor.alpha});
          }
        }
        lColorIndices[lInput.set];
      } else if (lInput.semantic == "UV" || lInput.semantic == "TEXCOORD") {
        std::vector<KgeVector2> lPairs;
        if (!ColladaReadVector2Source(lSource, lPairs)) {
          ReportError("reading array in <source>: " + lInput.source);
          return mImportStatus = false;
        }
        lInput.kind = eUVInput;
        lInput.valueCount = static_cast<int>(lPairs.size());
        KFbxLayerElementUV* lElement = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
        if (!lElement) {
          lElement = mManager.CreateLayerElementUV("");
          if (!lElement) return mImportStatus = false;
          lLayer->SetUVs(lElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
        }
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->SetName(ColladaGetAttribute(lSource, "name").Buffer());
        auto lBase = lUVBases.find(lSourceKey);
        if (lSeen && lBase != lUVBases.end()) {
          lInput.base = lBase->second;
        } else {
          lInput.base = lElement->GetDirectArray().GetCount();
          lUVBases[lSourceKey] = lInput.base;
          for (const KgeVector2& lPair : lPairs) lElement->GetDirectArray().Add(lPair);
        }
        lUVIndices[lInput.set];
      } else {
        ReportWarning("Unknown property for polygons: " + lInput.semantic);
        continue;
      }
      lUsed.push_back(&lInput);
    }

    // Polygons of every corner list.
    std::vector<ColladaCornerList> lLists;
    lLeftOut |= ColladaReadPrimitiveCorners(lPrimitive, lStride, lLists);
    std::vector<size_t> lCorners;  // starting value of each corner of one polygon
    bool lWarned = false;
    for (const ColladaCornerList& lList : lLists) {
      const std::vector<int>& lValues = lList.values;
      size_t lNextCorner = 0;
      for (int lSize : lList.sizes) {
        lCorners.clear();
        bool lValid = true;
        for (int k = 0; k < lSize; ++k) {
          const size_t lStart = static_cast<size_t>(lList.corners[lNextCorner + k]) * static_cast<size_t>(lStride);
          int lVertex = lValues[lStart + lVertexOffset];
          lValid = lValid && lVertex >= 0 && lVertex < lPointCount;
          for (PrimitiveInput* lInput : lUsed) {
            int lValue = lValues[lStart + lInput->offset];
            lValid = lValid && lValue >= 0 && lValue < lInput->valueCount;
          }
          lCorners.push_back(lStart);
        }
        lNextCorner += static_cast<size_t>(lSize);
        if (!lValid) {
          if (!lWarned) {
            ReportWarning("polygon with an index out of its source dropped in <" +
                          ColladaElementName(lPrimitive) + ">");
            lWarned = true;
          }
          continue;
        }
        pMesh->BeginPolygon(lMaterial, -1, -1, false);
        for (size_t lStart : lCorners) pMesh->AddPolygon(lValues[lStart + lVertexOffset], -1);
        lPolygonPrimitive.push_back(static_cast<int>(e));
        for (size_t lStart : lCorners) {
          for (PrimitiveInput* lInput : lUsed) {
            int lValue = lValues[lStart + lInput->offset];
            if (lInput->kind == eNormalInput) {
              CornerNormals& lData = lNormals[lInput->set];
              lData.values.resize(lCorner + 1);
              lData.present.resize(lCorner + 1, 0);
              lData.values[lCorner] = lInput->normals[lValue];
              lData.present[lCorner] = 1;
            } else {
              CornerIndices& lData = (lInput->kind == eColorInput ? lColorIndices : lUVIndices)[lInput->set];
              lData.values.resize(lCorner + 1, 0);
              lData.values[lCorner] = lInput->base + lValue;
            }
          }
          ++lCorner;
        }
      }
    }
  }
  if (lLeftOut & eColladaCornersDropped) {
    ReportWarning("<polylist> of mesh " + lMeshId +
                  ": polygons whose <vcount> has no corners or runs past <p> were dropped");
  }
  if (lLeftOut & eColladaHolesDropped) {
    ReportWarning("<ph> of mesh " + lMeshId + ": the holes of its polygons were not read");
  }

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
      int lIndex = 0;
      for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
        const int lSize = pMesh->GetPolygonSize(p);
        KgeTVector lFace;
        bool lFaceDone = false;
        for (int c = 0; c < lSize; ++c, ++lIndex) {
          if (!lData.present[lIndex] && !lFaceDone) {
            lFace = FaceNormal(lPoints, lPolygonVertices + (lIndex - c), lSize);
            lFaceDone = true;
          }
          lDirect.Add(lData.present[lIndex] ? lData.values[lIndex] : lFace);
        }
      }
    }
  }
  for (auto& lEntry : lColorIndices) {
    KFbxLayerElementColor* lElement = pMesh->GetLayer(lEntry.first)->GetVertexColors();
    lEntry.second.values.resize(lCorner, 0);
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    lIndices.Clear();
    for (int lValue : lEntry.second.values) lIndices.Add(lValue);
  }
  for (auto& lEntry : lUVIndices) {
    KFbxLayerElementUV* lElement = pMesh->GetLayer(lEntry.first)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    lEntry.second.values.resize(lCorner, 0);
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    lIndices.Clear();
    for (int lValue : lEntry.second.values) lIndices.Add(lValue);
  }
  // Materials by polygon and textures: one index per polygon.
  KFbxLayerElementMaterial* lMaterials = lLayer0->GetMaterials();
  if (lMaterials && lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
    KTypedArray<int32_t>& lIndices = lMaterials->GetIndexArray();
    lIndices.Clear();
    for (int lPrimitive : lPolygonPrimitive) lIndices.Add(lMaterialIndex[lPrimitive]);
  }
  for (const auto& lKey : lTextureElements) {
    KFbxLayerElementTexture* lElement = pMesh->GetLayer(lKey.first)->GetTextures(lKey.second);
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    lIndices.Clear();
    for (int lPrimitive : lPolygonPrimitive) {
      auto lFound = lTextureIndex[lPrimitive].find(lKey);
      lIndices.Add(lFound == lTextureIndex[lPrimitive].end() ? -1 : lFound->second);
    }
  }
  if (!lAnyNormal) pMesh->ComputeVertexNormals(false);
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1

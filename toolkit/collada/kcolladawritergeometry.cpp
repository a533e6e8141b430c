// The Collada writer's geometry: a mesh as position, normal, UV and colour
// sources, its vertices and one "polygons" element per material group; and
// the geometries of the morph targets.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "collada/internal/kcolladawriterimpl.h"

#include <libxml/xmlIO.h>
#include "core/base/knumbertextint.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

typedef ColladaLayerInput LayerInput;

const char* const kKindNames[3] = {"normals", "UVs", "vertex colors"};
const char* const kKindSuffixes[3] = {"-lib-Normal", "-lib-UV", "-lib-VertexColors"};
const char* const kKindSemantics[3] = {"NORMAL", "TEXCOORD", "COLOR"};

KFbxLayerElement* KindElement(KFbxLayer* pLayer, int pKind, int& pDirectCount) {
  pDirectCount = 0;
  if (!pLayer) return nullptr;
  if (pKind == 0) {
    KFbxLayerElementNormal* lNormals = pLayer->GetNormals();
    if (lNormals) pDirectCount = lNormals->GetDirectArray().GetCount();
    return lNormals;
  }
  if (pKind == 1) {
    KFbxLayerElementUV* lUVs = pLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (lUVs) pDirectCount = lUVs->GetDirectArray().GetCount();
    return lUVs;
  }
  KFbxLayerElementColor* lColors = pLayer->GetVertexColors();
  if (lColors) pDirectCount = lColors->GetDirectArray().GetCount();
  return lColors;
}

// The index of every polygon vertex into pElement's direct array. False for
// a mapping other than by control point or by polygon vertex (pUnsupported
// set) or when an index would fall outside the direct array.
bool ResolveIndices(KFbxMesh* pMesh, KFbxLayerElement* pElement, int pDirectCount,
                    std::vector<int>& pIndices, bool& pUnsupported) {
  const int lMapping = pElement->GetMappingMode();
  pUnsupported = lMapping != KFbxLayerElement::eBY_CONTROL_POINT &&
                 lMapping != KFbxLayerElement::eBY_POLYGON_VERTEX;
  if (pUnsupported) return false;
  const bool lIndexed = pElement->GetReferenceMode() != KFbxLayerElement::eDIRECT;
  const KTypedArray<int32_t>& lIndexArray = pElement->GetIndexArray();
  int lCorner = 0;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    for (int v = 0; v < pMesh->GetPolygonSize(p); ++v, ++lCorner) {
      int lKey = lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX ? lCorner : pMesh->GetPolygonVertex(p, v);
      int lIndex = lKey;
      if (lIndexed) lIndex = lKey >= 0 && lKey < lIndexArray.GetCount() ? lIndexArray.GetAt(lKey) : -1;
      if (lIndex < 0 || lIndex >= pDirectCount) return false;
      pIndices.push_back(lIndex);
    }
  }
  return true;
}

// The entry of a layer element mapped by polygon (any other mapping: its
// first entry) that polygon p selects; -1 when there is none.
int PolygonEntry(const KFbxLayerElement* pElement, int pDirectCount, int pPolygon) {
  if (!pElement) return -1;
  int lKey = pElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? pPolygon : 0;
  int lIndex = lKey;
  if (pElement->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndexArray = pElement->GetIndexArray();
    lIndex = lKey < lIndexArray.GetCount() ? lIndexArray.GetAt(lKey) : -1;
  }
  return lIndex >= 0 && lIndex < pDirectCount ? lIndex : -1;
}

// Gives pInput the different normals its indices use, in the order the
// corners pCorners lists (the order they are written in) first use them,
// and points its indices at them.
void UniqueNormals(KFbxLayerElementNormal* pElement, const std::vector<int>& pCorners, ColladaLayerInput& pInput) {
  const KTypedArray<KgeTVector>& lArray = pElement->GetDirectArray();
  const int lCount = lArray.GetCount();
  // The first polygon vertex using each entry; the used entries in value
  // order, equal values by first use.
  std::vector<int> lFirstUse(static_cast<size_t>(lCount), -1);
  std::vector<int> lUsed;
  for (size_t i = 0; i < pCorners.size(); ++i) {
    const int lIndex = pInput.indices[static_cast<size_t>(pCorners[i])];
    int& lFirst = lFirstUse[static_cast<size_t>(lIndex)];
    if (lFirst < 0) {
      lFirst = static_cast<int>(i);
      lUsed.push_back(lIndex);
    }
  }
  auto Value = [&lArray](int pIndex, int pAxis) { return ColladaFinite(lArray.GetAt(pIndex)[pAxis]); };
  std::vector<int> lSorted(lUsed);
  std::sort(lSorted.begin(), lSorted.end(), [&](int pA, int pB) {
    for (int i = 0; i < 3; ++i) {
      if (Value(pA, i) != Value(pB, i)) return Value(pA, i) < Value(pB, i);
    }
    return lFirstUse[static_cast<size_t>(pA)] < lFirstUse[static_cast<size_t>(pB)];
  });
  // Each entry's representative: the first used of its value.
  std::vector<int> lRepresentative(static_cast<size_t>(lCount), -1);
  for (size_t i = 0; i < lSorted.size(); ++i) {
    const bool lSame = i > 0 && Value(lSorted[i], 0) == Value(lSorted[i - 1], 0) &&
                       Value(lSorted[i], 1) == Value(lSorted[i - 1], 1) && Value(lSorted[i], 2) == Value(lSorted[i - 1], 2);
    lRepresentative[static_cast<size_t>(lSorted[i])] =
        lSame ? lRepresentative[static_cast<size_t>(lSorted[i - 1])] : lSorted[i];
  }
  // Written in the order of first use.
  std::vector<int> lWritten(static_cast<size_t>(lCount), -1);
  pInput.normals.clear();
  pInput.normals.reserve(lUsed.size());
  for (const int lCorner : pCorners) {
    int& lIndex = pInput.indices[static_cast<size_t>(lCorner)];
    const int lRepresentativeIndex = lRepresentative[static_cast<size_t>(lIndex)];
    int& lSlot = lWritten[static_cast<size_t>(lRepresentativeIndex)];
    if (lSlot < 0) {
      lSlot = static_cast<int>(pInput.normals.size());
      pInput.normals.emplace_back(Value(lRepresentativeIndex, 0), Value(lRepresentativeIndex, 1),
                                  Value(lRepresentativeIndex, 2), 0.0);
    }
    lIndex = lSlot;
  }
}

// The layer inputs of pMesh, normals of all layers first, then UVs, then
// colours; elements that cannot be written are reported and left out.
// pCorners lists the corners in the order they are written.
std::vector<LayerInput> CollectLayerInputs(KFbxWriterColladaImpl& pWriter, KFbxMesh* pMesh,
                                           const KString& pBase, const std::vector<int>& pCorners) {
  std::vector<LayerInput> lInputs;
  for (int lKind = 0; lKind < 3; ++lKind) {
    for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
      int lDirectCount = 0;
      KFbxLayerElement* lElement = KindElement(pMesh->GetLayer(l), lKind, lDirectCount);
      if (!lElement) continue;
      LayerInput lInput{l, lKind, lElement, KString(), {}, {}};
      bool lUnsupported = false;
      if (!ResolveIndices(pMesh, lElement, lDirectCount, lInput.indices, lUnsupported)) {
        const int lOutside =
            lKind == 1   ? CountUVIndicesOutside(*static_cast<KFbxLayerElementUV*>(lElement), -1)
            : lKind == 2 ? CountColorIndicesOutside(*static_cast<KFbxLayerElementColor*>(lElement), 0)
                         : 0;
        if (lUnsupported) {
          pWriter.ReportWarning(KString("layer element type not supported for ") + kKindNames[lKind] +
                                ": " + KString(static_cast<int>(lElement->GetMappingMode())));
        } else if (lOutside > 0) {
          const KFbxNode* lNode = pMesh->GetNode();
          const KString lNodeName = lNode ? pWriter.ExactName(lNode) : KString();
          pWriter.ReportWarning(
              lKind == 1 ? UVIndicesOutsideText(lNodeName.Buffer(), *static_cast<KFbxLayerElementUV*>(lElement),
                                                lOutside, "the set is not written")
                         : ColorIndicesOutsideText(lNodeName.Buffer(),
                                                   *static_cast<KFbxLayerElementColor*>(lElement), lOutside,
                                                   "the set is not written"));
        } else {
          pWriter.ReportWarning(KString("The ") + kKindNames[lKind] + " of layer " + KString(l) + " of " +
                                KFbxWriterColladaImpl::Quoted(pBase) +
                                " index outside their array: left out");
        }
        continue;
      }
      if (lKind == 0) UniqueNormals(static_cast<KFbxLayerElementNormal*>(lElement), pCorners, lInput);
      lInput.sourceId = pWriter.UniqueId(pBase + kKindSuffixes[lKind] + KString(l));
      lInputs.push_back(lInput);
    }
  }
  return lInputs;
}

// Writes the source of one layer input under pMeshElement, named after its
// layer element (pName, in UTF-8; a UV set's name): the name attribute holds
// it in NCName form, the toolkit's own technique exactly when that form
// differs.
void AddLayerSource(xmlNode* pMeshElement, const LayerInput& pInput, const KString& pName) {
  xmlNode* lSource = nullptr;
  if (pInput.kind == 0) {
    lSource = ColladaAddFloatSource(pMeshElement, pInput.sourceId.Buffer(), pInput.normals);
  } else if (pInput.kind == 1) {
    const auto& lArray = static_cast<KFbxLayerElementUV*>(pInput.element)->GetDirectArray();
    std::vector<KgeVector2> lItems;
    for (int i = 0; i < lArray.GetCount(); ++i) {
      const KgeVector2& v = lArray.GetAt(i);
      lItems.emplace_back(ColladaFinite(v[0]), ColladaFinite(v[1]));
    }
    lSource = ColladaAddUVSource(pMeshElement, pInput.sourceId.Buffer(), lItems);
  } else {
    const auto& lArray = static_cast<KFbxLayerElementColor*>(pInput.element)->GetDirectArray();
    std::vector<KgeRGBAVector> lItems;
    for (int i = 0; i < lArray.GetCount(); ++i) {
      const KFbxLayerElementColorValue& c = lArray.GetAt(i);
      lItems.emplace_back(ColladaFinite(c.red), ColladaFinite(c.green), ColladaFinite(c.blue),
                          ColladaFinite(c.alpha));
    }
    lSource = ColladaAddColorSource(pMeshElement, pInput.sourceId.Buffer(), lItems);
  }
  if (!lSource || pName.IsEmpty()) return;
  const std::string lForm = ColladaNameForm(pName.Buffer());
  xmlNewProp(lSource, X("name"), X(lForm.c_str()));
  if (lForm != pName.Buffer()) {
    xmlNode* lOwn = ColladaAddTechnique(lSource, kColladaOwnProfile);
    xmlNewTextChild(lOwn, nullptr, X("name"), X(pName.Buffer()));
  }
}

}  // namespace

bool KFbxWriterColladaImpl::SkipEmptyMesh(KFbxNode* pNode) {
  // The mesh the document gets: a surface's triangulation included.
  const KFbxMesh* lMesh = pNode ? mMeshesForFile.Find(pNode) : nullptr;
  if (!lMesh) return false;
  const bool lPoints = lMesh->GetControlPointsCount() > 0;
  if (lPoints && lMesh->GetPolygonCount() > 0) return false;
  ReportWarning("The mesh of node " + Quoted(ExactName(pNode)) + " has no " + (lPoints ? "polygons" : "points") +
                ": not written");
  return true;
}

bool KFbxWriterColladaImpl::ExportLibraryGeometries(KFbxNode* pNode, KString& pGeometryId) {
  xmlNode* lGeometry = NewElement("geometry");
  if (!lGeometry) return false;
  pGeometryId = UniqueId(NodeId(pNode) + "-lib");
  xmlNewProp(lGeometry, X("id"), X(pGeometryId.Buffer()));
  xmlNewProp(lGeometry, X("name"), X(ColladaNameForm((ExactName(pNode) + "Mesh").Buffer()).c_str()));
  if (!ExportMesh(lGeometry, pNode)) {
    xmlFreeNode(lGeometry);
    return false;
  }
  Library(eGeometries);
  return PlaceGeometry(lGeometry);
}

namespace {

// Where a geometry's dump goes: the writer whose text it extends, and
// whether all of it got there.
struct GeometryDump {
  KFbxWriterColladaImpl* mWriter;
  bool mWhole;
};

int AppendDumpedBytes(void* pContext, const char* pBytes, int pCount) {
  GeometryDump& lDump = *static_cast<GeometryDump*>(pContext);
  if (pCount <= 0) return 0;
  // After a failure the rest is dropped; the failure is the writer's to
  // report (libxml2 would print one of its own).
  if (lDump.mWhole && !lDump.mWriter->AppendGeometryText(pBytes, static_cast<size_t>(pCount))) {
    lDump.mWhole = false;
  }
  return pCount;
}

}  // namespace

bool KFbxWriterColladaImpl::PlaceGeometry(xmlNode* pGeometry) {
  TextsToUtf8(pGeometry);
  // Where the text ends before this geometry, to cut back to when its text
  // cannot be completed: the library holds whole geometries only.
  const size_t lBlocks = mGeometryText.size();
  const size_t lUsed = lBlocks > 0 ? mGeometryText.back().mUsed : 0;
  // The serializer's output goes a few kilobytes at a time straight into the
  // library's text.
  GeometryDump lDump{this, true};
  xmlOutputBuffer* lOut = xmlOutputBufferCreateIO(AppendDumpedBytes, nullptr, &lDump, nullptr);
  bool lPlaced = lOut != nullptr;
  if (lPlaced) {
    // As the document's serializer lays it out: on a line of its own,
    // indented as a child of a library.
    xmlOutputBufferWrite(lOut, 5, "\n    ");
    xmlNodeDumpOutput(lOut, mDocument, pGeometry, 2, 1, "utf-8");
    // Closing flushes the rest: negative when the serializer failed.
    lPlaced = xmlOutputBufferClose(lOut) >= 0 && lDump.mWhole;
  }
  if (!lPlaced) {
    ReportError("Not enough memory for the text of geometry " + Quoted(ColladaGetAttribute(pGeometry, "id")));
    while (mGeometryText.size() > lBlocks) {
      KFreeLargePages(mGeometryText.back().mBegin, kGeometryTextBlock);
      mGeometryText.pop_back();
    }
    if (lBlocks > 0) mGeometryText.back().mUsed = lUsed;
    // Nothing written after this is a whole document.
    mGeometryTextLost = true;
  }
  xmlFreeNode(pGeometry);
  return lPlaced;
}

bool KFbxWriterColladaImpl::AppendGeometryText(const char* pText, size_t pLength) {
  while (pLength > 0) {
    if (mGeometryText.empty() || mGeometryText.back().mUsed == kGeometryTextBlock) {
      char* const lBegin = static_cast<char*>(KAllocateLargePages(kGeometryTextBlock));
      if (!lBegin) return false;
      try {
        mGeometryText.push_back(GeometryTextBlock{lBegin, 0});
      } catch (const std::bad_alloc&) {
        KFreeLargePages(lBegin, kGeometryTextBlock);
        return false;
      }
    }
    GeometryTextBlock& lBlock = mGeometryText.back();
    const size_t lTaken = std::min(pLength, kGeometryTextBlock - lBlock.mUsed);
    std::memcpy(lBlock.mBegin + lBlock.mUsed, pText, lTaken);
    lBlock.mUsed += lTaken;
    pText += lTaken;
    pLength -= lTaken;
  }
  return true;
}

void KFbxWriterColladaImpl::FreeGeometryText() {
  for (const GeometryTextBlock& lBlock : mGeometryText) KFreeLargePages(lBlock.mBegin, kGeometryTextBlock);
  mGeometryText.clear();
}

xmlNode* KFbxWriterColladaImpl::ExportPositionSource(xmlNode* pMeshElement, KFbxMesh* pMesh,
                                                     const KString& pBase) {
  std::vector<KgeTVector> lPoints;
  KgeTVector* lControlPoints = pMesh->GetControlPoints();
  for (int i = 0; lControlPoints && i < pMesh->GetControlPointsCount(); ++i) {
    const KgeTVector& lPoint = lControlPoints[i];
    lPoints.emplace_back(ColladaFinite(lPoint[0]), ColladaFinite(lPoint[1]), ColladaFinite(lPoint[2]), 0.0);
  }
  return ColladaAddFloatSource(pMeshElement, UniqueId(pBase + "-lib-Position").Buffer(), lPoints);
}

xmlNode* KFbxWriterColladaImpl::ExportVertices(xmlNode* pMeshElement, const KString& pPositionId,
                                               const KString& pBase) {
  xmlNode* lVertices = xmlNewChild(pMeshElement, nullptr, X("vertices"), nullptr);
  if (!lVertices) return nullptr;
  xmlNewProp(lVertices, X("id"), X(UniqueId(pBase + "-lib-Vertex").Buffer()));
  ColladaAddInput(lVertices, "POSITION", pPositionId.Buffer(), -1, -1);
  return lVertices;
}

xmlNode* KFbxWriterColladaImpl::ExportPolygons(xmlNode* pMeshElement, KFbxMesh* pMesh,
                                               const KString& pGroupName, const std::vector<bool>& pTaken,
                                               const KString& pVerticesId,
                                               const std::vector<ColladaLayerInput>& pInputs) {
  xmlNode* lPolygons = xmlNewChild(pMeshElement, nullptr, X("polygons"), nullptr);
  if (!lPolygons) return nullptr;
  if (!pGroupName.IsEmpty()) xmlNewProp(lPolygons, X("material"), X(pGroupName.Buffer()));
  // Inputs: the vertex, then per layer its normals, UVs and colours.
  std::vector<const LayerInput*> lOrdered;
  ColladaAddInput(lPolygons, "VERTEX", pVerticesId.Buffer(), 0, -1);
  int lOffset = 1;
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    for (int lKind = 0; lKind < 3; ++lKind) {
      for (const LayerInput& lInput : pInputs) {
        if (lInput.layer != l || lInput.kind != lKind) continue;
        ColladaAddInput(lPolygons, kKindSemantics[lKind], lInput.sourceId.Buffer(), lOffset++,
                        lKind == 0 ? -1 : l);
        lOrdered.push_back(&lInput);
      }
    }
  }
  int lCount = 0;
  int lCorner = 0;
  std::string lText;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    const int lSize = pMesh->GetPolygonSize(p);
    if (!pTaken[p]) {
      lCorner += lSize;
      continue;
    }
    lText.clear();
    for (int v = 0; v < lSize; ++v, ++lCorner) {
      auto Append = [&](int pValue) {
        if (!lText.empty()) lText += ' ';
        AppendInt(lText, pValue);
      };
      Append(pMesh->GetPolygonVertex(p, v));
      for (const LayerInput* lInput : lOrdered) Append(lInput->indices[lCorner]);
    }
    ColladaAddNumberTextChild(lPolygons, "p", lText.data(), lText.size());
    ++lCount;
  }
  xmlNewProp(lPolygons, X("count"), X(KString(lCount).Buffer()));
  return lPolygons;
}

bool KFbxWriterColladaImpl::ExportMeshContent(xmlNode* pMeshElement, KFbxMesh* pMesh, const KString& pBase,
                                              bool pGroups) {
  KString lPositionId;
  xmlNode* lPosition = ExportPositionSource(pMeshElement, pMesh, pBase);
  if (!lPosition) return false;
  lPositionId = ColladaGetAttribute(lPosition, "id");
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    KFbxLayer* lLayer = pMesh->GetLayer(l);
    if (lLayer && lLayer->GetLayerElementOfType(KFbxLayerElement::ePOLYGON_GROUP)) {
      ReportWarning("Polygon groups are not supported (node " + Quoted(pBase) + ")");
    }
  }
  const int lPolygonCount = pMesh->GetPolygonCount();
  // Each polygon lands in one group: that of its material; without one,
  // that of the material made for its diffuse texture (a texture binds to
  // polygons through a material); else the unnamed one. Groups go by name:
  // a polygon holds the number of its group's name in lNames (0 for the
  // empty name), found once per material or texture, not per polygon.
  std::vector<KString> lNames(1);
  auto NameNumber = [&lNames](const KString& pName) {
    for (size_t i = 0; i < lNames.size(); ++i) {
      if (lNames[i] == pName) return static_cast<int>(i);
    }
    lNames.push_back(pName);
    return static_cast<int>(lNames.size()) - 1;
  };
  std::vector<int> lGroupOf(lPolygonCount, 0);
  std::vector<KString> lGroups;
  std::vector<std::pair<KString, KFbxSurfaceMaterial*>> lBound;
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  if (pGroups && lLayer0) {
    KFbxLayerElementTexture* lTextures = lLayer0->GetDiffuseTextures();
    KFbxLayerElementMaterial* lMaterials = lLayer0->GetMaterials();
    const int lTextureCount = lTextures ? lTextures->GetDirectArray().GetCount() : 0;
    const int lMaterialCount = lMaterials ? lMaterials->GetDirectArray().GetCount() : 0;
    // Per material and per texture: the number of its group's name (-1:
    // not found yet).
    std::vector<int> lMaterialName(static_cast<size_t>(lMaterialCount), -1);
    std::vector<int> lTextureName(static_cast<size_t>(lTextureCount), -1);
    for (int i = 0; i < lMaterialCount; ++i) {
      KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(i);
      if (!lMaterial) continue;
      lGroups.push_back(KString(mFileNames.NameOf(*lMaterial)));
      lBound.emplace_back(KString(mFileNames.NameOf(*lMaterial)), lMaterial);
      lMaterialName[static_cast<size_t>(i)] = NameNumber(lGroups.back());
    }
    std::set<std::string> lTextureGroups;
    for (int p = 0; p < lPolygonCount; ++p) {
      int lMaterialIndex = PolygonEntry(lMaterials, lMaterialCount, p);
      if (lMaterialIndex >= 0 && lMaterialName[static_cast<size_t>(lMaterialIndex)] >= 0) {
        lGroupOf[p] = lMaterialName[static_cast<size_t>(lMaterialIndex)];
        continue;
      }
      int lTextureIndex = PolygonEntry(lTextures, lTextureCount, p);
      if (lTextureIndex < 0) continue;
      int& lName = lTextureName[static_cast<size_t>(lTextureIndex)];
      if (lName < 0) {
        KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(lTextureIndex);
        // A texture without a file is not written (ExportLayerTextures
        // says so): its polygons need no material of their own.
        if (!lTexture || !HasFileName(lTexture)) continue;
        const KString lGroup = KString(mFileNames.NameOf(*lTexture)) + "-diffuse-Material";
        lName = NameNumber(lGroup);
        if (lTextureGroups.insert(lGroup.Buffer()).second) {
          lGroups.push_back(lGroup);
          lBound.emplace_back(lGroup, TextureMaterial(lGroup));
        }
      }
      lGroupOf[p] = lName;
    }
  }
  // The corners in the order the groups write them: the named groups in
  // turn, then the unnamed one.
  std::vector<int> lFirstCorner(static_cast<size_t>(lPolygonCount) + 1, 0);
  for (int p = 0; p < lPolygonCount; ++p) lFirstCorner[p + 1] = lFirstCorner[p] + pMesh->GetPolygonSize(p);
  std::vector<int> lCorners;
  lCorners.reserve(static_cast<size_t>(lFirstCorner.back()));
  std::vector<int> lGroupOrder;
  auto AddGroup = [&lGroupOrder](int pName) {
    if (std::find(lGroupOrder.begin(), lGroupOrder.end(), pName) == lGroupOrder.end()) lGroupOrder.push_back(pName);
  };
  for (const KString& lGroup : lGroups) AddGroup(NameNumber(lGroup));
  AddGroup(0);
  for (int lName : lGroupOrder) {
    for (int p = 0; p < lPolygonCount; ++p) {
      if (lGroupOf[p] != lName) continue;
      for (int c = lFirstCorner[p]; c < lFirstCorner[p + 1]; ++c) lCorners.push_back(c);
    }
  }
  std::vector<LayerInput> lInputs = CollectLayerInputs(*this, pMesh, pBase, lCorners);
  for (const LayerInput& lInput : lInputs) AddLayerSource(pMeshElement, lInput, Utf8Text(lInput.element->GetName()));
  xmlNode* lVertices = ExportVertices(pMeshElement, lPositionId, pBase);
  if (!lVertices) return false;
  KString lVerticesId = ColladaGetAttribute(lVertices, "id");

  std::set<std::string> lWritten;
  std::vector<bool> lTaken(lPolygonCount);
  for (const KString& lGroup : lGroups) {
    if (!lWritten.insert(lGroup.Buffer()).second) continue;
    const int lName = NameNumber(lGroup);
    for (int p = 0; p < lPolygonCount; ++p) lTaken[p] = lGroupOf[p] == lName;
    if (!ExportPolygons(pMeshElement, pMesh, lGroup, lTaken, lVerticesId, lInputs)) return false;
  }
  bool lRest = lWritten.empty();
  for (int p = 0; p < lPolygonCount; ++p) {
    lTaken[p] = lGroupOf[p] == 0;
    lRest = lRest || lTaken[p];
  }
  if (lRest && !ExportPolygons(pMeshElement, pMesh, KString(), lTaken, lVerticesId, lInputs)) return false;
  for (const auto& lGroup : lBound) ExportLibraryMaterials(lGroup.second);
  if (pGroups) mGroupMaterials[pMesh] = lBound;
  return true;
}

xmlNode* KFbxWriterColladaImpl::ExportMesh(xmlNode* pGeometry, KFbxNode* pNode) {
  xmlNode* lMeshElement = xmlNewChild(pGeometry, nullptr, X("mesh"), nullptr);
  if (!lMeshElement) return nullptr;
  KFbxMesh* lMesh = mMeshesForFile.Find(pNode);
  if (!lMesh) {
    ReportError("Could not get mesh for node " + Quoted(mFileNames.NameOf(*pNode)));
    return nullptr;
  }
  const int lClusterCount = ColladaSkinClusterCount(lMesh);
  const int lShapeCount = lMesh->GetShapeCount();
  if (!ExportMeshContent(lMeshElement, lMesh, NodeId(pNode), true)) return nullptr;
  mStatus = ExportLayerTextures(lMesh);
  if (!mStatus) return nullptr;
  KString lGeometryId = ColladaGetAttribute(pGeometry, "id");
  if (lClusterCount > 0) {
    mStatus = ExportSkinController(lMesh, pNode, lGeometryId);
    if (!mStatus) return nullptr;
  }
  if (lShapeCount > 0) {
    mStatus = ExportMorphController(lMesh, pNode, lGeometryId);
    if (!mStatus) return nullptr;
  }
  // A mesh both skinned and morphed: the skin deforms the morphed mesh.
  if (mSkinIds.count(pNode) && mMorphIds.count(pNode)) {
    xmlNode* lSkin = ColladaFindChildByName(ColladaFindChildById(mLibraries[eControllers], mSkinIds[pNode]), "skin");
    if (lSkin) xmlSetProp(lSkin, X("source"), X(("#" + mMorphIds[pNode]).Buffer()));
  }
  return lMeshElement;
}

xmlNode* KFbxWriterColladaImpl::ExportGeometry(const ColladaMorphTarget& pTarget) {
  xmlNode* lGeometry = NewElement("geometry");
  if (!lGeometry) return nullptr;
  xmlNewProp(lGeometry, X("id"), X(pTarget.id.Buffer()));
  xmlNewProp(lGeometry, X("name"), X(ColladaNameForm((pTarget.baseName + "Mesh").Buffer()).c_str()));
  xmlNode* lMeshElement = xmlNewChild(lGeometry, nullptr, X("mesh"), nullptr);
  if (!lMeshElement || !ExportMeshContent(lMeshElement, pTarget.mesh, pTarget.baseName, false)) {
    xmlFreeNode(lGeometry);
    return nullptr;
  }
  // The reader names the shape after the target's id: a name the id does
  // not spell goes into the toolkit's own technique.
  if (pTarget.shapeName != pTarget.id) ColladaAddOwnExtra(lGeometry, "name", pTarget.shapeName.Buffer());
  return lGeometry;
}

bool KFbxWriterColladaImpl::ExportMorphTargetGeometries() {
  if (mMorphTargets.empty()) return true;
  if (!mLibraries[eGeometries]) {
    ReportError("Could not find geometry library");
    return false;
  }
  for (const ColladaMorphTarget& lTarget : mMorphTargets) {
    xmlNode* lGeometry = ExportGeometry(lTarget);
    if (!lGeometry || !PlaceGeometry(lGeometry)) return false;
  }
  return true;
}

}  // namespace zevude_2006_11_1

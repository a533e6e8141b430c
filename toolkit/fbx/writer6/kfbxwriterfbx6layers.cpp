// The FBX 6 writer's geometry tail: "GeometryVersion", the layer-element
// blocks (normals, UVs, materials) and the "Layer" blocks naming them.
#include <map>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// The texture and UV channels in the order the blocks are written.
const int kChannels[] = {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 16, 20, 21, 22, 23};

const char* UVFieldName(int pType) {
  switch (pType) {
    case 3: return "LayerElementUV";
    case 10: return "LayerElementEmissiveUV";
    case 11: return "LayerElementEmissiveFactorUV";
    case 12: return "LayerElementAmbientUV";
    case 13: return "LayerElementAmbientFactorUV";
    case 14: return "LayerElementDiffuseFactorUV";
    case 15: return "LayerElementSpecularUV";
    case 16: return "LayerElementNormalMapUV";
    case 17: return "LayerElementSpecularFactorUV";
    case 18: return "LayerElementShininessUV";
    case 19: return "LayerElementBumpUV";
    case 20: return "LayerElementTransparentUV";
    case 21: return "LayerElementTransparencyFactorUV";
    case 22: return "LayerElementReflectionUV";
    default: return "LayerElementReflectionFactorUV";
  }
}

const char* TextureFieldName(int pType) {
  switch (pType) {
    case 3: return "LayerElementTexture";
    case 10: return "LayerElementEmissive_Textures";
    case 11: return "LayerElementEmissiveFactorTextures";
    case 12: return "LayerElementAmbientTextures";
    case 13: return "LayerElementAmbientFactorTextures";
    case 14: return "LayerElementDiffuseFactorTextures";
    case 15: return "LayerElementSpecularTextures";
    case 16: return "LayerElementNormalMapTextures";
    case 17: return "LayerElementSpecularFactorTextures";
    case 18: return "LayerElementShininessTextures";
    case 19: return "LayerElementBumpTextures";
    case 20: return "LayerElementTransparentTextures";
    case 21: return "LayerElementTransparencyFactorTextures";
    case 22: return "LayerElementReflectionTextures";
    default: return "LayerElementReflectionFactorTextures";
  }
}

const char* MappingModeName(int pMode) {
  static const char* const kNames[] = {"NoMappingInformation", "ByVertice", "ByPolygonVertex",
                                       "ByPolygon",            "ByEdge",    "AllSame"};
  return pMode >= 0 && pMode <= 5 ? kNames[pMode] : "NoMappingInformation";
}

const char* ReferenceModeName(int pMode) {
  return pMode == 1 ? "Index" : pMode == 2 ? "IndexToDirect" : "Direct";
}

// Opens an element block: field, typed index, "Version", "Name" and modes.
void BeginElement(KFbx& pFile, const char* pField, int pTypedIndex, const KFbxLayerElement& pElement) {
  pFile.FieldWriteBegin(pField);
  pFile.FieldWriteInt(pTypedIndex);
  pFile.FieldWriteBlockBegin();
  WriteIntField(pFile, "Version", 101);
  pFile.FieldWriteStringField("Name", pElement.GetName());
  pFile.FieldWriteStringField("MappingInformationType", MappingModeName(pElement.GetMappingMode()));
  pFile.FieldWriteStringField("ReferenceInformationType",
                              ReferenceModeName(pElement.GetReferenceMode()));
}

void WriteIndexArray(KFbx& pFile, const char* pField, const KFbxLayerElement& pElement) {
  const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
  pFile.FieldWriteBegin(pField);
  pFile.FieldWriteIntArray(lIndices.GetArray(), lIndices.GetCount());
  pFile.FieldWriteEnd();
}

// The position of pMaterial among the materials connected to pNode; -1 when
// it is not connected (or there is no node).
int NodeMaterialIndex(const KFbxNode* pNode, const KFbxSurfaceMaterial* pMaterial) {
  if (!pNode || !pMaterial) return -1;
  const KFbxClassId lClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  for (int i = 0; i < pNode->GetSrcObjectCount(lClass); ++i) {
    if (pNode->GetSrcObject(lClass, i) == reinterpret_cast<const KFbxPlug*>(pMaterial)) return i;
  }
  return -1;
}

}  // namespace

bool KFbxWriterFbx6::WriteGeometry(KFbxGeometry& pGeometry) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "GeometryVersion", 124);
  std::map<const KFbxLayerElement*, int> lTypedIndices;
  const int lLayerCount = pGeometry.GetLayerCount();
  const bool lMesh = pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH;
  if (lMesh) {
    int lPosition = 0;
    for (int l = 0; l < lLayerCount; ++l) {
      const KFbxLayerElementNormal* lNormals = pGeometry.GetLayer(l)->GetNormals();
      if (!lNormals) continue;
      lTypedIndices[lNormals] = lPosition;
      BeginElement(lFile, "LayerElementNormal", lPosition++, *lNormals);
      const KTypedArray<KgeTVector>& lValues = lNormals->GetDirectArray();
      lFile.FieldWriteBegin("Normals");
      const KgeTVector* lNormalArray = lValues.GetArray();
      fbxfields::WriteDoubleGroups(lFile, lValues.GetCount(), 3,
                                   [lNormalArray](int pAt, double* pOut) {
                                     pOut[0] = lNormalArray[pAt].x;
                                     pOut[1] = lNormalArray[pAt].y;
                                     pOut[2] = lNormalArray[pAt].z;
                                   });
      lFile.FieldWriteEnd();
      EndBlockField(lFile);
    }
    for (int lChannel : kChannels) {
      int lWritten = 0;
      for (int l = 0; l < lLayerCount; ++l) {
        const KFbxLayerElementUV* lUVs = pGeometry.GetLayer(l)->GetUVs(lChannel);
        if (!lUVs || lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX) continue;
        lTypedIndices[lUVs] = lWritten;
        BeginElement(lFile, UVFieldName(lChannel), lWritten++, *lUVs);
        const KTypedArray<KgeVector2>& lValues = lUVs->GetDirectArray();
        lFile.FieldWriteBegin("UV");
        const KgeVector2* lUVArray = lValues.GetArray();
        fbxfields::WriteDoubleGroups(lFile, lValues.GetCount(), 2,
                                     [lUVArray](int pAt, double* pOut) {
                                       pOut[0] = lUVArray[pAt].u;
                                       pOut[1] = lUVArray[pAt].v;
                                     });
        lFile.FieldWriteEnd();
        if (lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
          WriteIndexArray(lFile, "UVIndex", *lUVs);
        }
        EndBlockField(lFile);
      }
    }
  }
  const KFbxNode* lNode = static_cast<const KFbxNode*>(
      pGeometry.GetDstObject(GetFbxBuiltInClassId(eFbxClassNode), 0));
  int lPosition = 0;
  for (int l = 0; l < lLayerCount; ++l) {
    const KFbxLayerElementMaterial* lMaterials = pGeometry.GetLayer(l)->GetMaterials();
    if (!lMaterials) continue;
    const int lTypedIndex = lPosition++;
    if (lMaterials->GetReferenceMode() == KFbxLayerElement::eDIRECT) continue;
    lTypedIndices[lMaterials] = lTypedIndex;
    BeginElement(lFile, "LayerElementMaterial", lTypedIndex, *lMaterials);
    const KTypedArray<int32_t>& lIndices = lMaterials->GetIndexArray();
    const KTypedArray<KFbxSurfaceMaterial*>& lDirect = lMaterials->GetDirectArray();
    const bool lToDirect = lMaterials->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
    // Through the direct array, each entry stands for the node's material
    // index of its material, found once per entry.
    std::vector<int> lNodeIndices;
    if (lToDirect) {
      lNodeIndices.resize(static_cast<size_t>(lDirect.GetCount()));
      for (int i = 0; i < lDirect.GetCount(); ++i) {
        lNodeIndices[static_cast<size_t>(i)] = NodeMaterialIndex(lNode, lDirect.GetAt(i));
      }
    }
    const auto lValueOf = [&](int pIndex) {
      if (!lToDirect || pIndex == -1) return pIndex;
      return pIndex >= 0 && pIndex < lDirect.GetCount() ? lNodeIndices[static_cast<size_t>(pIndex)]
                                                        : -1;
    };
    lFile.FieldWriteBegin("Materials");
    if (lMaterials->GetMappingMode() == KFbxLayerElement::eALL_SAME) {
      // One value; 0 when the element has no entry at all.
      lFile.FieldWriteInt(lValueOf(lIndices.GetCount() > 0 ? lIndices.GetAt(0) : 0));
    } else {
      const int32_t* lIndexArray = lIndices.GetArray();
      fbxfields::WriteInts(lFile, lIndices.GetCount(),
                           [&](int pAt) { return lValueOf(lIndexArray[pAt]); });
    }
    lFile.FieldWriteEnd();
    EndBlockField(lFile);
  }
  WriteLayers(pGeometry, lTypedIndices);
  WriteShapes(pGeometry);
  return true;
}

void KFbxWriterFbx6::WriteLayers(KFbxGeometry& pGeometry,
                                 const std::map<const KFbxLayerElement*, int>& pTypedIndices) {
  KFbx& lFile = *mCurrent;
  int lNumber = 0;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    struct Entry {
      const char* mType;
      const KFbxLayerElement* mElement;
    };
    std::vector<Entry> lEntries;
    lEntries.push_back({"LayerElementNormal", lLayer->GetNormals()});
    lEntries.push_back({"LayerElementMaterial", lLayer->GetMaterials()});
    for (int lChannel : kChannels) {
      lEntries.push_back({TextureFieldName(lChannel), lLayer->GetTextures(lChannel)});
    }
    lEntries.push_back({"LayerElementPolygonGroup", lLayer->GetPolygonGroups()});
    for (int lChannel = 3; lChannel <= 23; ++lChannel) {
      if (lChannel == 3 || lChannel >= 10) {
        lEntries.push_back({UVFieldName(lChannel), lLayer->GetUVs(lChannel)});
      }
    }
    lEntries.push_back({"LayerElementColor", lLayer->GetVertexColors()});
    lEntries.push_back({"LayerElementSmoothing", lLayer->GetSmoothing()});
    lEntries.push_back({"LayerElementUserData", lLayer->GetUserData()});
    lEntries.push_back({"LayerElementVisibility", lLayer->GetVisibility()});
    bool lAny = false;
    for (const Entry& lEntry : lEntries) lAny |= lEntry.mElement != nullptr;
    if (!lAny) continue;
    lFile.FieldWriteBegin("Layer");
    lFile.FieldWriteInt(lNumber++);
    lFile.FieldWriteBlockBegin();
    WriteIntField(lFile, "Version", 100);
    for (const Entry& lEntry : lEntries) {
      if (!lEntry.mElement) continue;
      const auto lFound = pTypedIndices.find(lEntry.mElement);
      BeginBlockField(lFile, "LayerElement");
      lFile.FieldWriteStringField("Type", lEntry.mType);
      WriteIntField(lFile, "TypedIndex", lFound == pTypedIndices.end() ? 0 : lFound->second);
      EndBlockField(lFile);
    }
    EndBlockField(lFile);
  }
}

}  // namespace zevude_2006_11_1

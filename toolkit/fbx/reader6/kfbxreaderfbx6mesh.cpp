// Mesh blocks: control points, polygons, edges and the layer elements.

#include <cstring>
#include <vector>

#include "core/base/kgevector.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxlayercontainer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kChannelCount = 15;

// The texture channels: type number, texture element field, UV element field.
struct Channel {
  int mType;
  const char* mTextures;
  const char* mUVs;
};

const Channel kChannels[kChannelCount] = {
    {KFbxLayerElement::eDIFFUSE_TEXTURES, "LayerElementTexture", "LayerElementUV"},
    {KFbxLayerElement::eEMISSIVE_TEXTURES, "LayerElementEmissive_Textures",
     "LayerElementEmissiveUV"},
    {KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, "LayerElementEmissiveFactorTextures",
     "LayerElementEmissiveFactorUV"},
    {KFbxLayerElement::eAMBIENT_TEXTURES, "LayerElementAmbientTextures", "LayerElementAmbientUV"},
    {KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES, "LayerElementAmbientFactorTextures",
     "LayerElementAmbientFactorUV"},
    {KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES, "LayerElementDiffuseFactorTextures",
     "LayerElementDiffuseFactorUV"},
    {KFbxLayerElement::eSPECULAR_TEXTURES, "LayerElementSpecularTextures",
     "LayerElementSpecularUV"},
    {KFbxLayerElement::eNORMALMAP_TEXTURES, "LayerElementNormalMapTextures",
     "LayerElementNormalMapUV"},
    {KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES, "LayerElementSpecularFactorTextures",
     "LayerElementSpecularFactorUV"},
    {KFbxLayerElement::eSHININESS_TEXTURES, "LayerElementShininessTextures",
     "LayerElementShininessUV"},
    {KFbxLayerElement::eBUMP_TEXTURES, "LayerElementBumpTextures", "LayerElementBumpUV"},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, "LayerElementTransparentTextures",
     "LayerElementTransparentUV"},
    {KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, "LayerElementTransparencyFactorTextures",
     "LayerElementTransparencyFactorUV"},
    {KFbxLayerElement::eREFLECTION_TEXTURES, "LayerElementReflectionTextures",
     "LayerElementReflectionUV"},
    {KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, "LayerElementReflectionFactorTextures",
     "LayerElementReflectionFactorUV"},
};

int IndexOfName(const char* pName, const char* const* pNames, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    if (std::strcmp(pName, pNames[i]) == 0) return i;
  }
  return 0;
}

bool Same(const char* pA, const char* pB) { return std::strcmp(pA, pB) == 0; }

// Every entry of pIndices lies in [pLowest, pCount).
bool IndicesInRange(const KTypedArray<int32_t>& pIndices, int pLowest, int pCount) {
  const int32_t* lValues = pIndices.GetArray();
  for (int i = 0; i < pIndices.GetCount(); ++i) {
    if (lValues[i] < pLowest || lValues[i] >= pCount) return false;
  }
  return true;
}

}  // namespace

int KFbxReaderFbx6::GetMappingModeFromName(const char* pName) {
  static const char* const kNames[] = {"", "ByVertice", "ByPolygonVertex", "ByPolygon", "ByEdge",
                                       "AllSame"};
  return pName && *pName ? IndexOfName(pName, kNames, 6) : 0;
}

int KFbxReaderFbx6::GetReferenceModeFromName(const char* pName) {
  static const char* const kNames[] = {"", "Index", "IndexToDirect"};
  return pName && *pName ? IndexOfName(pName, kNames, 3) : 0;
}

int KFbxReaderFbx6::GetBlendModeFromName(const char* pName) {
  static const char* const kNames[] = {"", "Add", "Modulate", "Modulate2", "MaxBlend"};
  return pName && *pName ? IndexOfName(pName, kNames, 5) : 0;
}

// The element lists of one geometry block, in the order "TypedIndex" counts
// them. The elements live in the manager's pools.
struct KFbxReaderFbx6::Elements {
  std::vector<KFbxLayerElementMaterial*> mMaterials;
  std::vector<KFbxLayerElementNormal*> mNormals;
  std::vector<KFbxLayerElementColor*> mColors;
  std::vector<KFbxLayerElementPolygonGroup*> mGroups;
  std::vector<KFbxLayerElementTexture*> mTextures[kChannelCount];
  std::vector<KFbxLayerElementUV*> mUVs[kChannelCount];
  std::vector<KFbxLayerElementSmoothing*> mSmoothing;
  std::vector<KFbxLayerElementUserData*> mUserData;  // null for a field without a block
  std::vector<KFbxLayerElementVisibility*> mVisibility;
};

bool KFbxReaderFbx6::ReadMesh(KFbxMesh& pMesh, const char* pName) {
  mFbx->FieldReadInt("GeometryVersion", 0);
  ReadMeshVertices(pMesh);
  if (!ReadMeshPolygons(pMesh, pName)) return false;
  ReadMeshEdges(pMesh);
  return ReadGeometryTail(pMesh, pName);
}

bool KFbxReaderFbx6::ReadMeshVertices(KFbxGeometryBase& pGeometry) {
  if (!mFbx->FieldReadBegin("Vertices")) return true;
  const int lCount = mFbx->FieldReadGetCount() / 3;
  pGeometry.InitControlPoints(lCount);
  if (KgeTVector* lPoints = pGeometry.GetControlPoints()) {
    fbxfields::ReadDoubleGroups(*mFbx, lCount, 3, [lPoints](int pIndex, const double* pValues) {
      lPoints[pIndex] = KgeTVector(pValues[0], pValues[1], pValues[2], 0.0);
    });
  }
  mFbx->FieldReadEnd();
  return true;
}

bool KFbxReaderFbx6::ReadMeshPolygons(KFbxMesh& pMesh, const char* pName) {
  if (!mFbx->FieldReadBegin("PolygonVertexIndex")) return true;
  const int lCount = mFbx->FieldReadGetCount();
  const int lPoints = pMesh.GetControlPointsCount();
  bool lOk = true;
  if (lCount > 0) {
    pMesh.ReservePolygons(0, lCount);
    pMesh.BeginPolygon(-1, -1, -1, true);
  }
  fbxfields::ReadInts(*mFbx, lCount, [&](int pAt, int pValue) {
    if (!lOk) return;  // the rest after a bad index is left unread
    // The last vertex of a polygon is stored as its one's complement.
    const int lIndex = pValue >= 0 ? pValue : -(pValue + 1);
    if (lIndex >= lPoints) {
      SetCorrupt(pName, "PolygonVertexIndex");
      lOk = false;
      return;
    }
    pMesh.AddPolygon(lIndex);
    if (pValue < 0 && pAt + 1 < lCount) pMesh.BeginPolygon(-1, -1, -1, true);
  });
  mFbx->FieldReadEnd();
  return lOk;
}

void KFbxReaderFbx6::ReadMeshEdges(KFbxMesh& pMesh) {
  if (!mFbx->FieldReadBegin("Edges")) return;
  const int lCount = mFbx->FieldReadGetCount();
  if (lCount > 0) {
    pMesh.SetEdgeCount(lCount);
    fbxfields::ReadInts(*mFbx, lCount,
                        [&pMesh](int pEdge, int pValue) { pMesh.SetEdgeValue(pEdge, pValue); });
  }
  mFbx->FieldReadEnd();
}

namespace {

// Reads the values of the open field into pArray (its size the value count).
void ReadInts(KFbx& pFbx, KTypedArray<int32_t>& pArray) {
  const int lCount = pFbx.FieldReadGetCount();
  if (!pArray.SetCount(lCount) || lCount == 0) return;
  pFbx.FieldReadIntArray(pArray.GetArray(), lCount);
}

bool ReadIntField(KFbx& pFbx, const char* pField, KTypedArray<int32_t>& pArray) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  ReadInts(pFbx, pArray);
  pFbx.FieldReadEnd();
  return true;
}

void ReadBools(KFbx& pFbx, const char* pField, KTypedArray<bool>& pArray) {
  if (!pFbx.FieldReadBegin(pField)) return;
  const int lCount = pFbx.FieldReadGetCount();
  if (pArray.SetCount(lCount)) {
    bool* lValues = pArray.GetArray();
    fbxfields::ReadInts(pFbx, lCount, [lValues](int pAt, int pValue) { lValues[pAt] = pValue != 0; });
  }
  pFbx.FieldReadEnd();
}

// The header of an element block: "Version", "Name" (after its first "::"),
// the two modes. pApplyReference false keeps the element's reference mode.
void ReadElementHeader(KFbx& pFbx, KFbxLayerElement& pElement, bool pApplyReference = true) {
  if (pFbx.FieldReadInt("Version", 0) > 100) {
    const char* lName = pFbx.FieldReadString("Name", "");
    const char* lSeparator = std::strstr(lName, "::");
    pElement.SetName(lSeparator ? lSeparator + 2 : lName);
  }
  pElement.SetMappingMode(static_cast<KFbxLayerElement::EMappingMode>(
      KFbxReaderFbx6::GetMappingModeFromName(pFbx.FieldReadString("MappingInformationType", ""))));
  const int lReference =
      KFbxReaderFbx6::GetReferenceModeFromName(pFbx.FieldReadString("ReferenceInformationType", ""));
  if (pApplyReference) {
    pElement.SetReferenceMode(static_cast<KFbxLayerElement::EReferenceMode>(lReference));
  }
}

}  // namespace

bool KFbxReaderFbx6::ReadElementLists(Elements& pElements, const char* pName) {
  KFbx& lFbx = *mFbx;
  // Runs pRead inside every block of pField, in file order.
  auto lEach = [&](const char* pField, auto pRead) {
    while (lFbx.FieldReadBegin(pField)) {
      lFbx.FieldReadInt();  // the typed index: the list position counts instead
      const bool lBlock = lFbx.FieldReadBlockBegin();
      pRead(lBlock);
      if (lBlock) lFbx.FieldReadBlockEnd();
      lFbx.FieldReadEnd();
    }
  };
  bool lOk = true;
  // pLowest -1: the element may mark a corner as having no entry (a UV-less
  // corner, as the OBJ reader makes and our writer writes).
  auto lCheck = [&](const KFbxLayerElement& pElement, int pDirectCount, const char* pField,
                    int pLowest = 0) {
    if (pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT) return;
    if (lOk && !IndicesInRange(pElement.GetIndexArray(), pLowest, pDirectCount)) {
      SetCorrupt(pName, pField);
      lOk = false;
    }
  };

  lEach("LayerElementMaterial", [&](bool pBlock) {
    KFbxLayerElementMaterial* lElement = mManager.CreateLayerElementMaterial("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement);
      ReadIntField(lFbx, "Materials", lElement->GetIndexArray());
      // -1 is "no material"; the rest is checked against the node's list.
      if (lOk && !IndicesInRange(lElement->GetIndexArray(), -1, 0x7fffffff)) {
        SetCorrupt(pName, "Materials");
        lOk = false;
      }
    }
    pElements.mMaterials.push_back(lElement);
  });
  lEach("LayerElementNormal", [&](bool pBlock) {
    KFbxLayerElementNormal* lElement = mManager.CreateLayerElementNormal("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement);
      if (lFbx.FieldReadBegin("Normals")) {
        const int lCount = lFbx.FieldReadGetCount() / 3;
        KTypedArray<KgeTVector>& lArray = lElement->GetDirectArray();
        if (lArray.SetCount(lCount) && lCount > 0) {
          KgeTVector* lNormals = lArray.GetArray();
          fbxfields::ReadDoubleGroups(lFbx, lCount, 3, [lNormals](int pAt, const double* pValues) {
            lNormals[pAt] = KgeTVector(pValues[0], pValues[1], pValues[2], 0.0);
          });
        }
        lFbx.FieldReadEnd();
      }
    }
    pElements.mNormals.push_back(lElement);
  });
  lEach("LayerElementColor", [&](bool pBlock) {
    KFbxLayerElementColor* lElement = mManager.CreateLayerElementColor("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement);
      if (lFbx.FieldReadBegin("Colors")) {
        const int lCount = lFbx.FieldReadGetCount() / 4;
        KTypedArray<KFbxLayerElementColorValue>& lArray = lElement->GetDirectArray();
        if (lArray.SetCount(lCount) && lCount > 0) {
          KFbxLayerElementColorValue* lColors = lArray.GetArray();
          fbxfields::ReadDoubleGroups(lFbx, lCount, 4, [lColors](int pAt, const double* pValues) {
            KFbxLayerElementColorValue& lColor = lColors[pAt];
            lColor.red = pValues[0];
            lColor.green = pValues[1];
            lColor.blue = pValues[2];
            lColor.alpha = pValues[3];
          });
        }
        lFbx.FieldReadEnd();
      }
      if (lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
        ReadIntField(lFbx, "ColorIndex", lElement->GetIndexArray());
        lCheck(*lElement, lElement->GetDirectArray().GetCount(), "ColorIndex");
      }
    }
    pElements.mColors.push_back(lElement);
  });
  lEach("LayerElementPolygonGroup", [&](bool pBlock) {
    KFbxLayerElementPolygonGroup* lElement = mManager.CreateLayerElementPolygonGroup("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement);
      ReadIntField(lFbx, "PolygonGroup", lElement->GetIndexArray());
    }
    pElements.mGroups.push_back(lElement);
  });
  for (int c = 0; c < kChannelCount; ++c) {
    lEach(kChannels[c].mTextures, [&](bool pBlock) {
      KFbxLayerElementTexture* lElement = mManager.CreateLayerElementTexture("");
      if (!lElement || !pBlock) return;
      ReadElementHeader(lFbx, *lElement);
      lElement->mBlendMode = GetBlendModeFromName(lFbx.FieldReadString("BlendMode", ""));
      double lAlpha = lFbx.FieldReadDouble("TextureAlpha", 0.0);
      lAlpha = lAlpha < 0.0 ? 0.0 : (lAlpha > 1.0 ? 1.0 : lAlpha);
      if (!(lAlpha == lAlpha)) lAlpha = 0.0;  // not a number
      lElement->mAlpha = lAlpha;
      if (lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT) return;
      if (!lFbx.FieldReadBegin("TextureId")) return;
      KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
      const int lCount = lFbx.FieldReadGetCount();
      lIndices.Reserve(lIndices.GetCount() + lCount);
      fbxfields::ReadInts(lFbx, lCount, [&lIndices](int, int pValue) { lIndices.Add(pValue); });
      lFbx.FieldReadEnd();
      if (lOk && !IndicesInRange(lIndices, -1, 0x7fffffff)) {
        SetCorrupt(pName, "TextureId");
        lOk = false;
      }
      if (lCount > 0) pElements.mTextures[c].push_back(lElement);
    });
  }
  for (int c = 0; c < kChannelCount; ++c) {
    lEach(kChannels[c].mUVs, [&](bool pBlock) {
      KFbxLayerElementUV* lElement = mManager.CreateLayerElementUV("");
      if (!lElement) return;
      if (pBlock) {
        ReadElementHeader(lFbx, *lElement);
        if (lFbx.FieldReadBegin("UV")) {
          const int lCount = lFbx.FieldReadGetCount() / 2;
          KTypedArray<KgeVector2>& lArray = lElement->GetDirectArray();
          if (lArray.SetCount(lCount) && lCount > 0) {
            KgeVector2* lUVs = lArray.GetArray();
            fbxfields::ReadDoubleGroups(lFbx, lCount, 2, [lUVs](int pAt, const double* pValues) {
              lUVs[pAt] = KgeVector2(pValues[0], pValues[1]);
            });
          }
          lFbx.FieldReadEnd();
        }
        if (lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
          ReadIntField(lFbx, "UVIndex", lElement->GetIndexArray());
          lCheck(*lElement, lElement->GetDirectArray().GetCount(), "UVIndex", -1);
        }
      }
      pElements.mUVs[c].push_back(lElement);
    });
  }
  lEach("LayerElementSmoothing", [&](bool pBlock) {
    KFbxLayerElementSmoothing* lElement = mManager.CreateLayerElementSmoothing("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement, false);
      ReadBools(lFbx, "Smoothing", lElement->GetDirectArray());
    }
    pElements.mSmoothing.push_back(lElement);
  });
  lEach("LayerElementUserData", [&](bool pBlock) {
    if (!pBlock) {
      pElements.mUserData.push_back(nullptr);
      return;
    }
    // First pass: the arrays' names and types.
    const int lId = lFbx.FieldReadInt("UserDataId", 0);
    KTypedArray<KFbxTypeHandle> lTypes;
    std::vector<KString> lNames;
    bool lSupported = true;
    while (lFbx.FieldReadBegin("UserDataArray")) {
      if (lFbx.FieldReadBlockBegin()) {
        lNames.emplace_back(lFbx.FieldReadString("UserDataName", ""));
        const KFbxTypeHandle lType =
            mManager.GetDataTypeByName(lFbx.FieldReadString("UserDataType", ""));
        lSupported = lSupported && lType.GetType() >= eFbxBool && lType.GetType() <= eFbxDouble;
        lTypes.Add(lType);
        lFbx.FieldReadBlockEnd();
      }
      lFbx.FieldReadEnd();
    }
    if (!lSupported) return;
    KTypedArray<const char*> lNamePointers;
    for (const KString& lText : lNames) lNamePointers.Add(lText.Buffer());
    KFbxLayerElementUserData* lElement =
        mManager.CreateLayerElementUserData("", lId, lTypes, lNamePointers);
    if (!lElement) return;
    ReadElementHeader(lFbx, *lElement);
    // Second pass: the values.
    lFbx.FieldReadResetPosition();
    for (int a = 0; lFbx.FieldReadBegin("UserDataArray"); ++a) {
      if (a < lTypes.GetCount() && lFbx.FieldReadBlockBegin()) {
        if (lFbx.FieldReadBegin("UserData")) {
          const int lCount = lFbx.FieldReadGetCount();
          lElement->ResizeAllDirectArrays(lCount);
          KItemArray* lArray = lElement->GetDataArray(a);
          const int lType = lTypes.GetAt(a).GetType();
          for (int i = 0; lArray && i < lCount && i < lArray->GetCount(); ++i) {
            void* lItem = lArray->GetItem(i);
            if (lType == eFbxBool) {
              *static_cast<bool*>(lItem) = lFbx.FieldReadInt() != 0;
            } else if (lType == eFbxInt) {
              const int32_t lValue = lFbx.FieldReadInt();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            } else if (lType == eFbxFloat) {
              const float lValue = lFbx.FieldReadFloat();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            } else {
              const double lValue = lFbx.FieldReadDouble();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            }
          }
          lFbx.FieldReadEnd();
        }
        lFbx.FieldReadBlockEnd();
      }
      lFbx.FieldReadEnd();
    }
    if (lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
      ReadIntField(lFbx, "UserDataIndex", lElement->GetIndexArray());
      lCheck(*lElement, lTypes.GetCount() > 0 ? lElement->GetDirectArrayCount(0) : 0,
             "UserDataIndex");
    }
    pElements.mUserData.push_back(lElement);
  });
  lEach("LayerElementVisibility", [&](bool pBlock) {
    KFbxLayerElementVisibility* lElement = mManager.CreateLayerElementVisibility("");
    if (!lElement) return;
    if (pBlock) {
      ReadElementHeader(lFbx, *lElement);
      ReadBools(lFbx, "Visibility", lElement->GetDirectArray());
    }
    pElements.mVisibility.push_back(lElement);
  });
  return lOk;
}

bool KFbxReaderFbx6::ReadLayers(KFbxLayerContainer& pGeometry, const char* pName) {
  Elements lElements;
  if (!ReadElementLists(lElements, pName)) return false;
  return AssignLayers(pGeometry, lElements, pName);
}

bool KFbxReaderFbx6::AssignLayers(KFbxLayerContainer& pGeometry, Elements& pElements,
                                  const char* pName) {
  KFbx& lFbx = *mFbx;
  const int lLayerFields = lFbx.FieldGetInstanceCount("Layer");
  bool lOk = true;
  while (lOk && lFbx.FieldReadBegin("Layer")) {
    const int lNumber = lFbx.FieldReadInt();
    // Missing layers up to lNumber are made only for a number the block's
    // own "Layer" fields can account for.
    if (lNumber < 0 || lNumber >= lLayerFields) {
      SetCorrupt(pName, "Layer");
      lOk = false;
    }
    if (lOk && lFbx.FieldReadBlockBegin()) {
      while (lOk && lFbx.FieldReadBegin("LayerElement")) {
        if (lFbx.FieldReadBlockBegin()) {
          while (pGeometry.GetLayerCount() <= lNumber) {
            if (pGeometry.CreateLayer() < 0) break;
          }
          KFbxLayer* lLayer = pGeometry.GetLayer(lNumber);
          const KString lType(lFbx.FieldReadString("Type", ""));
          const int lIndex = lFbx.FieldReadInt("TypedIndex", 0);
          if (lIndex < 0) {
            SetCorrupt(pName, "TypedIndex");
            lOk = false;
          } else if (lLayer) {
            const size_t lAt = static_cast<size_t>(lIndex);
            const char* lName = lType.Buffer();
            auto lPick = [lAt](const auto& pList) { return lAt < pList.size() ? pList[lAt] : nullptr; };
            if (Same(lName, "LayerElementMaterial")) {
              KFbxLayerElementMaterial* lElement = lPick(pElements.mMaterials);
              if (!lElement && lIndex == 0) {
                lElement = mManager.CreateLayerElementMaterial("");
                if (lElement) {
                  lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
                  lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
                }
              }
              if (lElement) lLayer->SetMaterials(lElement);
            } else if (Same(lName, "LayerElementNormal")) {
              if (auto* lElement = lPick(pElements.mNormals)) lLayer->SetNormals(lElement);
            } else if (Same(lName, "LayerElementColor")) {
              if (auto* lElement = lPick(pElements.mColors)) lLayer->SetVertexColors(lElement);
            } else if (Same(lName, "LayerElementPolygonGroup")) {
              if (auto* lElement = lPick(pElements.mGroups)) lLayer->SetPolygonGroups(lElement);
            } else if (Same(lName, "LayerElementSmoothing")) {
              if (auto* lElement = lPick(pElements.mSmoothing)) lLayer->SetSmoothing(lElement);
            } else if (Same(lName, "LayerElementUserData")) {
              if (auto* lElement = lPick(pElements.mUserData)) lLayer->SetUserData(lElement);
            } else if (Same(lName, "LayerElementVisibility")) {
              if (auto* lElement = lPick(pElements.mVisibility)) lLayer->SetVisibility(lElement);
            } else {
              for (int c = 0; c < kChannelCount; ++c) {
                if (Same(lName, kChannels[c].mTextures)) {
                  KFbxLayerElementTexture* lElement = lPick(pElements.mTextures[c]);
                  if (!lElement && lIndex == 0) {
                    lElement = mManager.CreateLayerElementTexture("");
                    if (lElement) {
                      lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
                      lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
                    }
                  }
                  if (lElement) lLayer->SetTextures(kChannels[c].mType, lElement);
                  break;
                }
                if (Same(lName, kChannels[c].mUVs)) {
                  if (auto* lElement = lPick(pElements.mUVs[c])) {
                    lLayer->SetUVs(lElement, kChannels[c].mType);
                  }
                  break;
                }
              }
            }
          }
          lFbx.FieldReadBlockEnd();
        }
        lFbx.FieldReadEnd();
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
  return lOk;
}

}  // namespace zevude_2006_11_1

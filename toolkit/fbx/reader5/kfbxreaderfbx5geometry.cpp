// FBX 5 files: the mesh fields of a model block.

#include <cstring>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

bool Same(const char* pA, const char* pB) { return std::strcmp(pA, pB) == 0; }

// The values of int field pField (none when absent) into pValues; whether
// the field exists.
bool ReadInts(KFbx& pFbx, const char* pField, std::vector<int>& pValues) {
  pValues.clear();
  if (!pFbx.FieldReadBegin(pField)) return false;
  const int lCount = pFbx.FieldReadGetCount();
  pValues.reserve(static_cast<size_t>(lCount));
  for (int i = 0; i < lCount; ++i) pValues.push_back(pFbx.FieldReadInt());
  pFbx.FieldReadEnd();
  return true;
}

void FillIndexArray(KTypedArray<int32_t>& pArray, const std::vector<int>& pValues) {
  if (!pArray.SetCount(static_cast<int>(pValues.size()))) return;
  for (size_t i = 0; i < pValues.size(); ++i) pArray.GetArray()[i] = pValues[i];
}

KFbxLayer* LayerZero(KFbxMesh& pMesh) {
  if (pMesh.GetLayerCount() == 0) pMesh.CreateLayer();
  return pMesh.GetLayer(0);
}

// The number of polygons a "PolygonVertexIndex" list makes: one per
// negative value, one more for a last polygon left open.
int CountPolygons(const std::vector<int>& pIndices) {
  int lCount = 0;
  for (const int lValue : pIndices) lCount += lValue < 0 ? 1 : 0;
  if (!pIndices.empty() && pIndices.back() >= 0) ++lCount;
  return lCount;
}

}  // namespace

bool KFbxReaderFbx::ReadMesh(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  lFbx.FieldReadInt("GeometryVersion", 0);
  if (lFbx.FieldReadBegin("Vertices")) {
    const int lCount = lFbx.FieldReadGetCount() / 3;
    pMesh.InitControlPoints(lCount);
    KgeTVector* lPoints = pMesh.GetControlPoints();
    for (int i = 0; lPoints && i < lCount; ++i) {
      const double lX = lFbx.FieldReadDouble();
      const double lY = lFbx.FieldReadDouble();
      const double lZ = lFbx.FieldReadDouble();
      lPoints[i] = KgeTVector(lX, lY, lZ, 0.0);
    }
    lFbx.FieldReadEnd();
  }

  // The polygon groups are given as each polygon begins; a list that does not
  // hold one value per polygon puts every polygon in group 0.
  std::vector<int> lIndices;
  std::vector<int> lGroups;
  ReadInts(lFbx, "PolygonVertexIndex", lIndices);
  const bool lFbx5 = IsFbx5Layout();
  bool lGrouped = false;
  if (lFbx5) {
    lGrouped = ReadInts(lFbx, "PolygonGroup", lGroups) &&
               static_cast<int>(lGroups.size()) == CountPolygons(lIndices);
    if (!lGrouped) lGroups.assign(static_cast<size_t>(CountPolygons(lIndices)), 0);
  }
  auto lGroupOf = [&](int pPolygon) {
    return lFbx5 && pPolygon < static_cast<int>(lGroups.size()) ? lGroups[pPolygon] : -1;
  };
  const int lPoints = pMesh.GetControlPointsCount();
  const int lCount = static_cast<int>(lIndices.size());
  int lPolygon = 0;
  if (lCount > 0) pMesh.BeginPolygon(-1, -1, lGroupOf(lPolygon), true);
  for (int i = 0; i < lCount; ++i) {
    const int lValue = lIndices[i];
    // The last vertex of a polygon is stored as its one's complement.
    const int lIndex = lValue >= 0 ? lValue : -(lValue + 1);
    if (lIndex >= lPoints) {
      SetCorrupt(pMesh.GetName(), "PolygonVertexIndex");
      break;
    }
    pMesh.AddPolygon(lIndex);
    if (lValue < 0 && i + 1 < lCount) pMesh.BeginPolygon(-1, -1, lGroupOf(++lPolygon), true);
  }
  if (!lFbx5) {
    ReadLegacyLinks(pMesh);
    return true;
  }

  if (lFbx.FieldReadBegin("Normals")) {
    const int lNormals = lFbx.FieldReadGetCount() / 3;
    pMesh.InitNormals(lNormals);
    KgeTVector* lArray = pMesh.GetNormals();
    for (int i = 0; lArray && i < lNormals; ++i) {
      const double lX = lFbx.FieldReadDouble();
      const double lY = lFbx.FieldReadDouble();
      const double lZ = lFbx.FieldReadDouble();
      lArray[i] = KgeTVector(lX, lY, lZ, 0.0);
    }
    lFbx.FieldReadEnd();
  }
  if (lGrouped) {
    KFbxLayer* lLayer = LayerZero(pMesh);
    KFbxLayerElementPolygonGroup* lElement = lLayer ? lLayer->GetPolygonGroups() : nullptr;
    if (lLayer && !lElement) {
      lElement = lLayer->SetPolygonGroups(mManager.CreateLayerElementPolygonGroup(""));
    }
    if (lElement) {
      lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
      lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
      FillIndexArray(lElement->GetIndexArray(), lGroups);
    }
  }
  ReadVertexColorInfo(pMesh);
  ReadGeometryLinks(pMesh);
  ReadMaterialAssignation(pMesh);
  ReadMeshGridInfo(pMesh);
  return true;
}

bool KFbxReaderFbx::ReadVertexColorInfo(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  if (!lFbx.FieldReadBegin("VertexColorInfo")) return true;
  if (!lFbx.FieldReadBlockBegin()) {
    lFbx.FieldReadEnd();
    return true;
  }
  KFbxLayer* lLayer = LayerZero(pMesh);
  KFbxLayerElementColor* lElement = lLayer ? lLayer->GetVertexColors() : nullptr;
  if (lLayer && !lElement) lElement = lLayer->SetVertexColors(mManager.CreateLayerElementColor(""));
  bool lOk = lElement != nullptr;
  if (lElement) {
    lFbx.FieldReadInt("Version", 0);
    const KString lMapping(lFbx.FieldReadString("MappingInformationType", ""));
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<KFbxLayerElementColorValue>& lColors = lElement->GetDirectArray();
    lColors.Clear();
    if (lFbx.FieldReadBegin("Colors")) {
      const int lCount = lFbx.FieldReadGetCount() / 4;
      if (lColors.SetCount(lCount)) {
        for (int i = 0; i < lCount; ++i) {
          double lValues[4];
          for (double& lValue : lValues) {
            lValue = lFbx.FieldReadDouble();
            lValue = lValue < 0.0 ? 0.0 : lValue > 1.0 ? 1.0 : lValue;
          }
          lColors.GetArray()[i] = {lValues[0], lValues[1], lValues[2], lValues[3]};
        }
      }
      lFbx.FieldReadEnd();
    }
    std::vector<int> lIndices;
    ReadInts(lFbx, "ColorIndex", lIndices);
    FillIndexArray(lElement->GetIndexArray(), lIndices);

    const bool lIndexed = !lIndices.empty();
    const int lEntries = lIndexed ? static_cast<int>(lIndices.size()) : lColors.GetCount();
    lOk = lColors.GetCount() > 0;
    if (lOk) {
      lElement->SetReferenceMode(lIndexed ? KFbxLayerElement::eINDEX_TO_DIRECT
                                          : KFbxLayerElement::eDIRECT);
      if (lMapping == "ByVertice") {
        lElement->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
        lOk = lEntries == pMesh.GetControlPointsCount();
      } else if (lMapping == "ByPolygonVertex") {
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lOk = lEntries == pMesh.GetPolygonVertexCount();
      } else {
        lOk = false;
      }
    }
    // Indices out of the colour list would be read past its end.
    for (const int lIndex : lIndices) {
      if (lIndex < 0 || lIndex >= lColors.GetCount()) lOk = false;
    }
    if (!lOk) {
      lColors.Clear();
      lElement->GetIndexArray().Clear();
    }
  }
  lFbx.FieldReadBlockEnd();
  lFbx.FieldReadEnd();
  return lOk;
}

void KFbxReaderFbx::ReadMaterialAssignation(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  const char* lAssignation = lFbx.FieldReadString("MaterialAssignation", "");
  if (Same(lAssignation, "ByVertice")) {
    if (pMesh.GetControlPointsCount() > 0) pMesh.InitMaterialIndices(KFbxLayerElement::eBY_CONTROL_POINT);
  } else if (Same(lAssignation, "ByPolygon")) {
    pMesh.InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  } else if (Same(lAssignation, "AllSame")) {
    pMesh.InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  }
  std::vector<int> lValues;
  if (!ReadInts(lFbx, "Materials", lValues)) return;
  KFbxLayer* lLayer = LayerZero(pMesh);
  if (!lLayer) return;
  KFbxLayerElementMaterial* lElement = lLayer->GetMaterials();
  if (!lElement) lElement = lLayer->SetMaterials(mManager.CreateLayerElementMaterial(""));
  if (!lElement) return;
  const int lReference = lElement->GetReferenceMode();
  if (lReference == KFbxLayerElement::eINDEX || lReference == KFbxLayerElement::eINDEX_TO_DIRECT) {
    FillIndexArray(lElement->GetIndexArray(), lValues);
  }
  // Indices into a material list the model does not have lead nowhere.
  if (lReference == KFbxLayerElement::eINDEX_TO_DIRECT && pMesh.GetMaterialCount(0) == 0) {
    lLayer->SetMaterials(nullptr);
  }
}

void KFbxReaderFbx::ReadMeshGridInfo(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  KFbxMeshGridInfo& lGrid = pMesh.GetGridInfo();
  lGrid.mUCount = lFbx.FieldReadInt("UCount", lGrid.mUCount);
  lGrid.mVCount = lFbx.FieldReadInt("VCount", lGrid.mVCount);
  lGrid.mUExtendedCount = lFbx.FieldReadInt("UExtendedCount", lGrid.mUExtendedCount);
  lGrid.mVExtendedCount = lFbx.FieldReadInt("VExtendedCount", lGrid.mVExtendedCount);
  lGrid.mUStep = lFbx.FieldReadInt("UStep", lGrid.mUStep);
  lGrid.mVStep = lFbx.FieldReadInt("VStep", lGrid.mVStep);
  lGrid.mUClosed = lFbx.FieldReadInt("UClosed", lGrid.mUClosed ? 1 : 0) == 1;
  lGrid.mVClosed = lFbx.FieldReadInt("VClosed", lGrid.mVClosed ? 1 : 0) == 1;
  lGrid.mUTopCap = lFbx.FieldReadInt("UTopCap", lGrid.mUTopCap ? 1 : 0) == 1;
  lGrid.mVTopCap = lFbx.FieldReadInt("VTopCap", lGrid.mVTopCap ? 1 : 0) == 1;
}

}  // namespace zevude_2006_11_1

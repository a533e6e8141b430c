// FBX 5 files: the mesh fields of a model block.

#include <cstring>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

// Geometry versions up to this one index their layers' textures in the
// model's texture list.
constexpr int kLastListIndexedVersion = 123;


// The values of int field pField (none when absent) into pValues; whether
// the field exists.
bool ReadInts(KFbx& pFbx, const char* pField, std::vector<int>& pValues) {
  // Emptied first, so an absent field cannot leave old values behind. A field that is there but
  // empty returns true with an empty list.
  pValues.clear();
  if (!pFbx.FieldReadBegin(pField)) return false;
  const int lCount = pFbx.FieldReadGetCount();
  if (lCount > 0) {
    pValues.resize(static_cast<size_t>(lCount));
    pFbx.FieldReadIntArray(pValues.data(), lCount);
  }
  pFbx.FieldReadEnd();
  return true;
}

void FillIndexArray(KTypedArray<int32_t>& pArray, const std::vector<int>& pValues) {
  // The count is set before the test for an empty list, so an empty list also empties the array.
  // The copy is skipped then, and also when the array could not be sized. Copying bytes relies on
  // int being 32 bits wide.
  if (!pArray.SetCount(static_cast<int>(pValues.size())) || pValues.empty()) return;
  std::memcpy(pArray.GetArray(), pValues.data(), pValues.size() * sizeof(int32_t));
}

KFbxLayer* LayerZero(KFbxMesh& pMesh) {
  // Makes the first layer on demand. Callers still test the result for null.
  if (pMesh.GetLayerCount() == 0) pMesh.CreateLayer();
  return pMesh.GetLayer(0);
}

// The number of polygons "PolygonVertexIndex" makes: one per negative
// value, one more for a last polygon left open.
int CountPolygons(KFbx& pFbx) {
  if (!pFbx.FieldReadBeginInstance("PolygonVertexIndex", 0)) return 0;
  const int lCount = pFbx.FieldReadGetCount();
  int lPolygons = 0;
  // Starts negative so that an empty list does not count as a polygon left open.
  int lValue = -1;
  fbxfields::ReadInts(pFbx, lCount, [&](int, int pValue) {
    lValue = pValue;
    if (pValue < 0) ++lPolygons;
  });
  pFbx.FieldReadEnd();
  // For 0, 1, -3, 3, 4, 5 there is one negative value and the last one is 5, so the result is 1 +
  // 1 = 2. For 0, 1, -3 it is 1.
  return lValue >= 0 ? lPolygons + 1 : lPolygons;
}

}  // namespace

bool KFbxReaderFbx::ReadMesh(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  const int lVersion = lFbx.FieldReadInt("GeometryVersion", 0);
  // The vertices come first because later steps measure against the number of control points, as
  // ReadVertexColorInfo does.
  ReadMeshVertices(*mFbx, pMesh);
  if (!IsFbx5Layout()) {
    // The object layout stops here: the polygons and ReadGeometryTail complete the mesh, and none
    // of the steps below apply.
    return ReadPolygonVertexIndex(pMesh, CurrentModelName()) && ReadGeometryTail(pMesh);
  }
  std::vector<int> lGroups;
  // Read ahead of the polygons, because ReadPolygonVertexIndex takes the group list along.
  ReadPolygonGroups(pMesh, lGroups);
  if (!ReadPolygonVertexIndex(pMesh, CurrentModelName(), &lGroups, 0)) return false;
  ReadNormals(pMesh);
  // Needs the polygons to be in place, since colours by polygon vertex are checked against their
  // vertex count. Its result is not used: a mesh whose colours do not fit is read on without them.
  ReadVertexColorInfo(pMesh);
  if (!ReadGeometryLinks(pMesh)) return false;
  // Sets up the material and texture mapping first, because ReadMaterialIndices goes by the
  // reference mode it finds on the layer.
  ReadMaterialAndTextureAssignation(pMesh);
  if (!ReadMaterialIndices(pMesh)) return false;
  ReadTextureIds(pMesh);
  ReadMeshGridInfo(pMesh);

  // The UVs are read inside "GeometryUVInfo", or at model level without it,
  // for a model with textures and for one whose block holds UVs (a mesh
  // keeps its UVs whatever its textures).
  const bool lUVBlock = lFbx.FieldReadBegin("GeometryUVInfo");
  // The field can be there without a block, so field and block have a flag each and are closed
  // separately below.
  const bool lInside = lUVBlock && lFbx.FieldReadBlockBegin();
  bool lOk = true;
  if (!mModelTextures.empty() || lFbx.FieldGetInstanceCount("TextureUV") > 0 ||
      lFbx.FieldGetInstanceCount("TexturePUV") > 0) {
    ReadUVMapping(pMesh);
    ReadTextureUV(pMesh);
    lOk = ReadTextureUVIndices(pMesh);
  }
  // Block and field are closed before lOk is looked at, so a failure in the UV indices does not
  // leave them open.
  if (lInside) lFbx.FieldReadBlockEnd();
  if (lUVBlock) lFbx.FieldReadEnd();
  // An absent version reads as 0 and takes this step too, as does 123, while 124 does not.
  if (lOk && lVersion <= kLastListIndexedVersion) lOk = CompleteLayerTextureArrays(pMesh);
  if (lOk) KeepUnplacedModelTextures(pMesh);
  return lOk && CheckTextureIndices(pMesh);
}

bool KFbxReaderFbx::ReadNormals(KFbxGeometryBase& pGeometry) {
  KFbx& lFbx = *mFbx;
  if (!lFbx.FieldReadBegin("Normals")) return true;
  // Three values make a normal, and the division drops an incomplete last one: 10 values give 3
  // normals.
  const int lNormals = lFbx.FieldReadGetCount() / 3;
  pGeometry.InitNormals(lNormals);
  ReadDoubleTriples(lFbx, pGeometry.GetNormals(), lNormals);
  lFbx.FieldReadEnd();
  return true;
}

bool KFbxReaderFbx::ReadPolygonGroups(KFbxMesh& pMesh, std::vector<int>& pGroups) {
  KFbx& lFbx = *mFbx;
  // Without groups for every polygon, each is in group 0: no list is kept
  // (the polygons get 0 where the list ends), and the polygons are counted
  // only to check a list that is there.
  if (!ReadInts(lFbx, "PolygonGroup", pGroups) ||
      pGroups.size() != static_cast<size_t>(CountPolygons(lFbx))) {
    // The list is dropped whole if its length differs: 5 groups for 6 polygons count as no groups
    // at all.
    pGroups.clear();
    return true;
  }
  KFbxLayer* lLayer = LayerZero(pMesh);
  KFbxLayerElementPolygonGroup* lElement = lLayer ? lLayer->GetPolygonGroups() : nullptr;
  // An element already on the layer is reused. If none can be made, pGroups still goes back to
  // ReadMesh and on to the polygons.
  if (lLayer && !lElement) {
    lElement = lLayer->SetPolygonGroups(mManager.CreateLayerElementPolygonGroup(""));
  }
  if (lElement) {
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
    // Entry i is the group of polygon i, which the check of the length above makes sure of.
    FillIndexArray(lElement->GetIndexArray(), pGroups);
  }
  return true;
}

bool KFbxReaderFbx::ReadVertexColorInfo(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  if (!lFbx.FieldReadBegin("VertexColorInfo")) return true;
  // A field without a block counts as no colours, not as an error, but it still has to be ended.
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
      // Four values make a colour, so 9 values give 2 and the rest is not used.
      const int lCount = lFbx.FieldReadGetCount() / 4;
      if (lColors.SetCount(lCount)) {
        KFbxLayerElementColorValue* lArray = lColors.GetArray();
        fbxfields::ReadColors(lFbx, lArray, lCount);
        // Keeps the components within 0 to 1: 1.2 becomes 1 and -0.1 becomes 0.
        const auto lClamp = [](double pValue) {
          return pValue < 0.0 ? 0.0 : pValue > 1.0 ? 1.0 : pValue;
        };
        for (int i = 0; i < lCount; ++i) {
          KFbxLayerElementColorValue& c = lArray[i];
          c = {lClamp(c.red), lClamp(c.green), lClamp(c.blue), lClamp(c.alpha)};
        }
      }
      lFbx.FieldReadEnd();
    }
    std::vector<int> lIndices;
    ReadInts(lFbx, "ColorIndex", lIndices);
    FillIndexArray(lElement->GetIndexArray(), lIndices);

    const bool lIndexed = !lIndices.empty();
    // What has to match the mesh is the index list if there is one, otherwise the colours
    // themselves. For a single quad mapped by polygon vertex, 4 indices into 2 colours fit, while
    // 2 colours without indices do not.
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
        // Another mapping, or none, is refused, which clears the colours below.
        lOk = false;
      }
    }
    // Indices out of the colour list would be read past its end.
    for (const int lIndex : lIndices) {
      if (lIndex < 0 || lIndex >= lColors.GetCount()) lOk = false;
    }
    if (!lOk) {
      // Colours and indices are emptied together, so that no index is left without its colour. The
      // element stays on the layer, and the block is still closed below.
      lColors.Clear();
      lElement->GetIndexArray().Clear();
    }
  }
  lFbx.FieldReadBlockEnd();
  lFbx.FieldReadEnd();
  return lOk;
}

bool KFbxReaderFbx::ReadMaterialAndTextureAssignation(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  const char* lAssignation = lFbx.FieldReadString("MaterialAssignation", "");
  if (Same(lAssignation, "ByVertice")) {
    // Without control points no material mapping is set up. An assignation other than these three
    // also leaves the mesh as it is.
    if (pMesh.GetControlPointsCount() > 0) pMesh.InitMaterialIndices(KFbxLayerElement::eBY_CONTROL_POINT);
  } else if (Same(lAssignation, "ByPolygon")) {
    pMesh.InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  } else if (Same(lAssignation, "AllSame")) {
    pMesh.InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  }
  // The texture mapping is of use only to a model that has textures.
  if (mModelTextures.empty()) return true;
  const char* lTextureMode = lFbx.FieldReadString("TextureMode", "");
  if (Same(lTextureMode, "ByPolygon")) {
    pMesh.InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
  } else if (Same(lTextureMode, "ByModel")) {
    pMesh.InitTextureIndices(KFbxLayerElement::eALL_SAME);
  }
  return true;
}

bool KFbxReaderFbx::ReadMaterialIndices(KFbxMesh& pMesh) {
  std::vector<int> lValues;
  if (!ReadInts(*mFbx, "Materials", lValues)) return true;
  KFbxLayer* lLayer = LayerZero(pMesh);
  if (!lLayer) return true;
  KFbxLayerElementMaterial* lElement = lLayer->GetMaterials();
  if (!lElement) lElement = lLayer->SetMaterials(mManager.CreateLayerElementMaterial(""));
  if (!lElement) return true;
  // The reference mode decides what the values are for: both indexed modes take them as indices,
  // and in the remaining modes they are not stored.
  const int lReference = lElement->GetReferenceMode();
  if (lReference == KFbxLayerElement::eINDEX || lReference == KFbxLayerElement::eINDEX_TO_DIRECT) {
    FillIndexArray(lElement->GetIndexArray(), lValues);
  }
  // Only this mode points into the element's own material list, so only here can the indices be
  // checked against it.
  if (lReference != KFbxLayerElement::eINDEX_TO_DIRECT) return true;
  // Indices into a material list the model does not have lead nowhere.
  const int lMaterials = lElement->GetDirectArray().GetCount();
  if (lMaterials == 0) {
    // The whole element is taken off the layer, so the mesh ends up without material mapping
    // rather than with indices into an empty list.
    lLayer->SetMaterials(nullptr);
    return true;
  }
  // -1 is "no material"; an index of a material the model does not have
  // is dropped to it.
  DropMissingIndices(lElement->GetIndexArray(), lMaterials, CurrentModelName(),
                     "material");
  return true;
}

bool KFbxReaderFbx::ReadTextureIds(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  KFbxLayer* lLayer = pMesh.GetLayer(0);
  KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
  if (lFbx.FieldReadBegin("TextureId")) {
    // The layer is made only when there are ids to store; a mesh without the field does not gain a
    // layer here.
    if (!lLayer) lLayer = LayerZero(pMesh);
    if (lLayer && !lElement) lElement = lLayer->SetDiffuseTextures(mManager.CreateLayerElementTexture(""));
    const int lCount = lFbx.FieldReadGetCount();
    if (lElement) fbxfields::AppendInts(lFbx, lElement->GetIndexArray(), lCount);
    lFbx.FieldReadEnd();
  } else if (lElement) {
    const int lTextures = pMesh.GetTextureCount(0);
    // Without "TextureId" the last texture of the layer is used: with 3 textures index 2 is added,
    // with none nothing is.
    if (lTextures >= 1) lElement->GetIndexArray().Add(lTextures - 1);
  }
  return true;
}

bool KFbxReaderFbx::ReadMeshGridInfo(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  KFbxMeshGridInfo& lGrid = pMesh.GetGridInfo();
  // The grid's present values are the defaults throughout, so a mesh whose file lacks these fields
  // keeps its grid as it was.
  lGrid.mUCount = lFbx.FieldReadInt("UCount", lGrid.mUCount);
  lGrid.mVCount = lFbx.FieldReadInt("VCount", lGrid.mVCount);
  lGrid.mUExtendedCount = lFbx.FieldReadInt("UExtendedCount", lGrid.mUExtendedCount);
  lGrid.mVExtendedCount = lFbx.FieldReadInt("VExtendedCount", lGrid.mVExtendedCount);
  lGrid.mUStep = lFbx.FieldReadInt("UStep", lGrid.mUStep);
  lGrid.mVStep = lFbx.FieldReadInt("VStep", lGrid.mVStep);
  // The four flags below are set by the value 1 alone; a stored 2 or -1 reads as false.
  lGrid.mUClosed = lFbx.FieldReadInt("UClosed", lGrid.mUClosed ? 1 : 0) == 1;
  lGrid.mVClosed = lFbx.FieldReadInt("VClosed", lGrid.mVClosed ? 1 : 0) == 1;
  lGrid.mUTopCap = lFbx.FieldReadInt("UTopCap", lGrid.mUTopCap ? 1 : 0) == 1;
  lGrid.mVTopCap = lFbx.FieldReadInt("VTopCap", lGrid.mVTopCap ? 1 : 0) == 1;
  return true;
}

}  // namespace zevude_2006_11_1

// The DXF writer's materials: a drawing holds a colour index per face, which
// a read makes a Lambert material of that colour, named after the order the
// read meets the colours in. What a material loses so is said by name.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/kasciitext.h"
#include "core/base/kutf8.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "dxf/internal/kdxfpolyfacepieces.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// pMaterial's diffuse colour times its diffuse factor (black and 1 when
// missing).
KgeTVector DiffuseOf(const KFbxSurfaceMaterial& pMaterial) {
  const KFbxProperty lColor = pMaterial.FindProperty("DiffuseColor");
  const KFbxProperty lFactor = pMaterial.FindProperty("DiffuseFactor");
  const fbxDouble3 lDiffuse = lColor.IsValid() ? lColor.GetDouble3() : fbxDouble3(0.0, 0.0, 0.0);
  const double lScale = lFactor.IsValid() ? lFactor.GetDouble() : 1.0;
  return KgeTVector(lDiffuse[0] * lScale, lDiffuse[1] * lScale, lDiffuse[2] * lScale, 0.0);
}

}  // namespace

int KFbxWriterDxf::ColorOfMaterial(const KFbxSurfaceMaterial* pMaterial) {
  return pMaterial ? RgbToColorIndex(DiffuseOf(*pMaterial)) : -1;
}

KFbxWriterDxf::KnownMaterial& KFbxWriterDxf::Known(const KFbxSurfaceMaterial& pMaterial) {
  const auto lFound = mKnown.find(&pMaterial);
  if (lFound != mKnown.end()) return lFound->second;
  return mKnown.emplace(&pMaterial, KnownMaterial{ColorOfMaterial(&pMaterial), -1}).first->second;
}

void KFbxWriterDxf::NoteMaterials(KFbxMesh& pMesh, const std::string& pLayer) {
  const int lCount = std::max(pMesh.GetMaterialCount(), 0);
  // Each material of the mesh: its place in mMaterials and its colour (-1
  // for none).
  std::vector<size_t> lWritten(static_cast<size_t>(lCount), 0);
  std::vector<int>& lColorOf = mIndexColors;
  lColorOf.assign(static_cast<size_t>(lCount), -1);
  for (int i = 0; i < lCount; ++i) {
    const KFbxSurfaceMaterial* lMaterial = pMesh.GetMaterial(i);
    if (!lMaterial) continue;
    KnownMaterial& lKnown = Known(*lMaterial);
    lColorOf[static_cast<size_t>(i)] = lKnown.mColor;
    if (lKnown.mWritten < 0) {
      // A material whose colour is one of the index's (a DXF file's own,
      // read back) keeps its colour.
      const KgeTVector lDiffuse = DiffuseOf(*lMaterial);
      KgeTVector lIndexed(1.0, 1.0, 1.0, 0.0);
      KFbxReaderDxf::ColorIndexToRgb(lKnown.mColor, lIndexed);
      bool lSame = true;
      for (int c = 0; c < 3; ++c) lSame = lSame && std::fabs(lIndexed[c] - lDiffuse[c]) < 1e-6;
      lKnown.mWritten = static_cast<int>(mMaterials.size());
      mMaterials.push_back(WrittenMaterial{lMaterial, lKnown.mColor, lSame, false});
    }
    lWritten[static_cast<size_t>(i)] = static_cast<size_t>(lKnown.mWritten);
  }

  // The colour each face comes back with: its own (its material's, with
  // materials by polygon), else its layer's, the last material's. A read
  // leaves out faces of fewer than three different corners.
  mLayerColors.push_back(LayerColors{pLayer, {}});
  std::vector<int>& lOrder = mLayerColors.back().mColors;
  bool lSeen[256] = {};
  const int lMapping = pMesh.GetMaterialMappingMode();
  const KTypedArray<int32_t>* lIndices = pMesh.GetMaterialIndices();
  const int lIndexCount = lIndices ? lIndices->GetCount() : 0;
  const int lLast = lCount - 1;
  const int lLayerColor = lCount > 0 && lColorOf.back() > 0 ? lColorOf.back() : 0;
  const int lPoints = pMesh.GetControlPointsCount();
  // A material index is settled once a kept face has carried it: its
  // colour is in the order and its material on a face, so later faces of
  // it change nothing. The faces are looked at until every index they can
  // carry is settled.
  std::vector<bool> lSettled(static_cast<size_t>(lCount), false);
  int lOpen = 0;
  for (int m = 0; m < lCount; ++m) {
    const bool lReachable = lMapping == KFbxLayerElement::eBY_POLYGON || m == lLast;
    if (lReachable && lColorOf[static_cast<size_t>(m)] >= 1) ++lOpen;
  }
  KDxfPolygonRecords lFaces(pMesh);
  const int lPolygons = pMesh.GetPolygonCount();
  for (int p = 0; p < lPolygons && lOpen > 0; ++p) {
    int lMaterial = -1;
    int lColor = -1;
    if (lMapping == KFbxLayerElement::eBY_POLYGON) {
      if (p < lIndexCount) lMaterial = lIndices->GetAt(p);
      if (lMaterial >= 0 && lMaterial < lCount) lColor = lColorOf[static_cast<size_t>(lMaterial)];
    }
    if (lColor < 1) {
      if (lLayerColor < 1) continue;
      lMaterial = lLast;
      lColor = lLayerColor;
    }
    if (lSettled[static_cast<size_t>(lMaterial)]) continue;
    bool lKept = false;
    const int lRecords = lFaces.MoveTo(p);
    for (int j = 0; j < lRecords && !lKept; ++j) {
      int lCorners[4];
      const int lCornerCount = lFaces.Corners(j, lCorners);
      int lDifferent = 0;
      for (int k = 0; k < lCornerCount; ++k) {
        bool lNew = lCorners[k] >= 0 && lCorners[k] < lPoints;
        for (int e = 0; e < k && lNew; ++e) lNew = lCorners[e] != lCorners[k];
        if (lNew) ++lDifferent;
      }
      lKept = lDifferent >= 3;
    }
    if (!lKept) continue;
    if (!lSeen[lColor]) {
      lSeen[lColor] = true;
      lOrder.push_back(lColor);
    }
    mMaterials[lWritten[static_cast<size_t>(lMaterial)]].mOnFace = true;
    lSettled[static_cast<size_t>(lMaterial)] = true;
    --lOpen;
  }
}

void KFbxWriterDxf::ReportMaterials() {
  if (mMaterials.empty()) return;
  // The names a read gives: the layers in the order of their names
  // (ignoring case), the colours of each in the order its faces first
  // come, each colour numbered once.
  std::vector<const LayerColors*> lLayers;
  for (const LayerColors& lLayer : mLayerColors) lLayers.push_back(&lLayer);
  std::stable_sort(lLayers.begin(), lLayers.end(), [](const LayerColors* pA, const LayerColors* pB) {
    return CompareNoCase(pA->mLayer, pB->mLayer) < 0;
  });
  int lReadNumber[256];
  std::fill(std::begin(lReadNumber), std::end(lReadNumber), -1);
  int lNext = 0;
  for (const LayerColors* lLayer : lLayers) {
    for (int lColor : lLayer->mColors) {
      if (lReadNumber[lColor] < 0) lReadNumber[lColor] = lNext++;
    }
  }
  // The materials faces carry, by colour.
  std::vector<std::vector<size_t>> lByColor(256);
  for (size_t i = 0; i < mMaterials.size(); ++i) {
    if (mMaterials[i].mOnFace) lByColor[static_cast<size_t>(mMaterials[i].mColor)].push_back(i);
  }
  auto Quoted = [this](const WrittenMaterial& pMaterial) {
    return "\"" + Utf8OrLatin1(mFileNames.NameOf(*pMaterial.mMaterial)) + "\"";
  };
  // What a read makes of a colour: a Lambert material of it.
  KFbxSurfaceLambert* lRead = KFbxSurfaceLambert::Create(&mManager, "");
  std::string lText;
  for (size_t i = 0; i < mMaterials.size(); ++i) {
    const WrittenMaterial& lMaterial = mMaterials[i];
    const std::string lName = Quoted(lMaterial);
    if (!lMaterial.mOnFace) {
      lText += "Material " + lName + " is not written: no face carries it, and DXF holds materials as the colours of faces\n";
      continue;
    }
    // The materials of one colour, named with the first of them.
    const std::vector<size_t>& lAlike = lByColor[static_cast<size_t>(lMaterial.mColor)];
    if (lAlike.size() > 1 && lAlike.front() == i) {
      lText += "Materials ";
      for (size_t k = 0; k < lAlike.size(); ++k) {
        lText += k == 0 ? "" : k + 1 == lAlike.size() ? " and " : ", ";
        lText += Quoted(mMaterials[lAlike[k]]);
      }
      lText += " are written as one colour (index " + std::to_string(lMaterial.mColor) +
               "): DXF tells materials apart by their colour alone\n";
    }
    const std::string lReadName = "Material" + std::to_string(lReadNumber[lMaterial.mColor]);
    if (lReadName != mFileNames.NameOf(*lMaterial.mMaterial)) {
      lText += "Material " + lName + " reads back as \"" + lReadName + "\": DXF holds no material names\n";
    }
    // Each value a read does not give back: the properties a Lambert
    // material of the colour holds otherwise, or has not.
    if (!lRead) continue;
    KgeTVector lRgb(1.0, 1.0, 1.0, 0.0);
    KFbxReaderDxf::ColorIndexToRgb(lMaterial.mColor, lRgb);
    lRead->GetDiffuseColor().Set(fbxDouble3(lRgb[0], lRgb[1], lRgb[2]));
    for (int p = 0; p < lMaterial.mMaterial->GetPropertyCount(); ++p) {
      const KFbxProperty lProperty = lMaterial.mMaterial->GetProperty(p);
      const int lType = lProperty.IsValid() ? lProperty.GetPropertyDataType().GetType() : eFbxUndefined;
      if (lType < eFbxBool || lType > eFbxTime) continue;
      const char* lPropertyName = lProperty.GetName();
      // The diffuse colour is the face's colour (a changed one is counted
      // among the materials written as colour indices).
      if (std::string(lPropertyName) == "DiffuseColor" || std::string(lPropertyName) == "DiffuseFactor") continue;
      const KFbxProperty lReadProperty = lRead->FindProperty(lPropertyName);
      if (lReadProperty.IsValid() && lProperty.IsEqual(lReadProperty)) continue;
      lText += "property \"" + Utf8OrLatin1(lPropertyName) + "\" of material " + lName +
               " is not written: DXF holds a material's diffuse colour alone\n";
    }
  }
  if (lRead) lRead->Destroy();
  mMessage += lText.c_str();
}

}  // namespace zevude_2006_11_1

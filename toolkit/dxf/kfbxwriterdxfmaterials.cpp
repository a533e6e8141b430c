// The DXF writer's materials: a drawing holds a colour index per face, which
// a read makes a Lambert material of that colour, named after the order the
// read meets the colours in. What a material loses so is said by name.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/kutf8.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "dxf/internal/kdxfpolyfacepieces.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/files/ktextscan.h"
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

void KFbxWriterDxf::NoteMaterials(KFbxMesh& pMesh, const std::string& pLayer) {
  const int lCount = std::max(pMesh.GetMaterialCount(), 0);
  // Each material of the mesh: its place in mMaterials and its colour (-1
  // for none).
  std::vector<size_t> lWritten(static_cast<size_t>(lCount), 0);
  std::vector<int> lColorOf(static_cast<size_t>(lCount), -1);
  for (int i = 0; i < lCount; ++i) {
    const KFbxSurfaceMaterial* lMaterial = pMesh.GetMaterial(i);
    if (!lMaterial) continue;
    const auto lKnown = std::find_if(mMaterials.begin(), mMaterials.end(),
                                     [lMaterial](const WrittenMaterial& pWritten) { return pWritten.mMaterial == lMaterial; });
    lWritten[static_cast<size_t>(i)] = static_cast<size_t>(lKnown - mMaterials.begin());
    if (lKnown != mMaterials.end()) {
      lColorOf[static_cast<size_t>(i)] = lKnown->mColor;
      continue;
    }
    // A material whose colour is one of the index's (a DXF file's own,
    // read back) keeps its colour.
    const int lIndex = ColorOfMaterial(lMaterial);
    const KgeTVector lDiffuse = DiffuseOf(*lMaterial);
    KgeTVector lIndexed(1.0, 1.0, 1.0, 0.0);
    KFbxReaderDxf::ColorIndexToRgb(lIndex, lIndexed);
    bool lSame = true;
    for (int c = 0; c < 3; ++c) lSame = lSame && std::fabs(lIndexed[c] - lDiffuse[c]) < 1e-6;
    mMaterials.push_back(WrittenMaterial{lMaterial, lIndex, lSame, false});
    lColorOf[static_cast<size_t>(i)] = lIndex;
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
  for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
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
    bool lKept = false;
    const int lRecords = DxfRecordCount(pMesh.GetPolygonSize(p));
    for (int j = 0; j < lRecords && !lKept; ++j) {
      int lCorners[4];
      const int lCornerCount = DxfRecordCorners(pMesh, p, j, lCorners);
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
    if (lColorOf[static_cast<size_t>(lMaterial)] >= 0) mMaterials[lWritten[static_cast<size_t>(lMaterial)]].mOnFace = true;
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
      lText += "Property \"" + Utf8OrLatin1(lPropertyName) + "\" of material " + lName +
               " is not written: DXF holds a material's diffuse colour alone\n";
    }
  }
  if (lRead) lRead->Destroy();
  mMessage += lText.c_str();
}

}  // namespace zevude_2006_11_1

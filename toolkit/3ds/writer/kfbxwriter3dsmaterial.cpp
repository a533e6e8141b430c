// The 3DS writer's materials: one material record per combination of
// material and diffuse textures that a mesh's triangles use, its texture
// maps, and the copy of texture files next to the output file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "3ds/writer/internal/kfbxwriter3dsutil.h"
#include "3ds/writer/kfbxwriter3ds.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"
#include "core/files/kpath.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const int kDiffuse = KFbxLayerElement::eDIFFUSE_TEXTURES;

// A colour property (read as three doubles) of pMaterial by name; false when
// missing or not readable so.
bool ColorProperty(const KFbxSurfaceMaterial* pMaterial, const char* pName, KgeTVector& pValue) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  fbxDouble3 lValue;
  if (!lProperty.IsValid() || !lProperty.Get(&lValue, eFbxDouble3)) return false;
  pValue.Set(lValue[0], lValue[1], lValue[2], 1.0);
  return true;
}

// A factor property (read as one double) of pMaterial by name; false when
// missing or not readable so.
bool FactorProperty(const KFbxSurfaceMaterial* pMaterial, const char* pName, double& pValue) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  return lProperty.IsValid() && lProperty.Get(&pValue, eFbxDouble);
}

double Mean(const KgeTVector& pColor) { return (pColor.x + pColor.y + pColor.z) / 3.0; }

}  // namespace

FtkMaterial* KFbxWriter3DS::ExportMaterial(KFbxMesh* pMesh, int pM, int pI, int pJ) {
  FtkMaterial* lRecord = nullptr;
  FtkInitMaterial(mContext, &lRecord);
  if (!lRecord || !pMesh) return lRecord;
  KFbxSurfaceMaterial* lMaterial = pMesh->GetMaterial(pM, 0);
  const int N = pMesh->GetTextureCount(0, kDiffuse);
  KFbxTexture* lT0 = pI >= 0 && pI < N ? pMesh->GetTexture(pI, 0, kDiffuse) : nullptr;
  KFbxTexture* lT1 = pJ >= 0 && pJ < N ? pMesh->GetTexture(pJ, 0, kDiffuse) : nullptr;
  auto Qualifies = [](const KFbxTexture* pTexture) {
    return pTexture && pTexture->GetMappingType() == 6 && pTexture->GetTextureUse() == 0;
  };
  if (!Qualifies(lT1)) lT1 = nullptr;
  if (!Qualifies(lT0)) lT0 = lT1;
  if (lT0 && !*lT0->GetFileName()) lT0 = nullptr;
  else if (lT0) CopyTextureFile(lT0->GetFileName());
  if (lT1 && !*lT1->GetFileName()) lT1 = nullptr;
  else if (lT1) CopyTextureFile(lT1->GetFileName());

  if (lMaterial) {
    KgeTVector lColor;
    double lFactor = 1.0;
    if (ColorProperty(lMaterial, "AmbientColor", lColor)) {
      if (!FactorProperty(lMaterial, "AmbientFactor", lFactor)) lFactor = 1.0;
      lRecord->mAmbient = ToFtkColor(lColor * lFactor);
    }
    if (ColorProperty(lMaterial, "DiffuseColor", lColor)) {
      if (!FactorProperty(lMaterial, "DiffuseFactor", lFactor)) lFactor = 1.0;
      lRecord->mDiffuse = ToFtkColor(lColor * lFactor);
    }
    if (ColorProperty(lMaterial, "SpecularColor", lColor)) lRecord->mSpecular = ToFtkColor(lColor);
    double lValue = 0.0;
    if (FactorProperty(lMaterial, "ShininessExponent", lValue)) {
      double lShininess = lValue > 0.0 ? std::log2(lValue) / 10.0 : 0.0;
      lRecord->mShininess = static_cast<float>(lShininess < 0.0 ? 0.0 : lShininess > 1.0 ? 1.0 : lShininess);
    }
    if (FactorProperty(lMaterial, "SpecularFactor", lValue))
      lRecord->mShininessStrength = static_cast<float>(lValue * 0.75);
    auto MeanTimesFactor = [&](const char* pColor, const char* pFactor, float& pField) {
      KgeTVector lC;
      double lF = 1.0;
      const bool lHasColor = ColorProperty(lMaterial, pColor, lC);
      const bool lHasFactor = FactorProperty(lMaterial, pFactor, lF);
      if (lHasColor && lHasFactor) pField = static_cast<float>(Mean(lC) * lF);
      else if (lHasFactor) pField = static_cast<float>(lF);
      else if (lHasColor) pField = static_cast<float>(Mean(lC));
    };
    MeanTimesFactor("TransparentColor", "TransparencyFactor", lRecord->mTransparency);
    MeanTimesFactor("EmissiveColor", "EmissiveFactor", lRecord->mSelfIllumination);
    lRecord->mShading = 3;
    lRecord->mTwoSided = 1;
  }

  if (!lT0) {
    if (lMaterial) CopyName3ds(lRecord->mName, 16, lMaterial->GetName());
  } else {
    // The mesh counter, the material and the textures; passed through the
    // material names so that a long one is shortened, never left empty, and
    // none takes the name of another material.
    std::string lName = std::to_string(mMeshCounter) + ".Mat" + std::to_string(pM);
    lName += lT1 ? "T" + std::to_string(pI) + "T" + std::to_string(pJ) : "Tex" + std::to_string(pI);
    KString lUnique(lName.c_str());
    mMaterialNames.MakeUniqueName(lUnique, 15);
    CopyName3ds(lRecord->mName, 16, lUnique.Buffer());
  }
  if (lT0) {
    SetTextureMap(lRecord->mMaps[FTK_MAP_TEXTURE], lT0, pI, lRecord->mName);
    lRecord->mMaps[FTK_MAP_TEXTURE].mPercent = 1.0f;
  }
  if (lT1) {
    SetTextureMap(lRecord->mMaps[FTK_MAP_TEXTURE2], lT1, pJ, lRecord->mName);
    double lAlpha = lT1->GetDefaultAlpha();
    if (lT1->GetBlendMode() == 1) lAlpha *= 0.5;
    lRecord->mMaps[FTK_MAP_TEXTURE2].mPercent = static_cast<float>(lAlpha);
  }
  return lRecord;
}

void KFbxWriter3DS::SetTextureMap(FtkTextureMap& pMap, KFbxTexture* pTexture, int pIndex,
                                  const char* pMaterialName) {
  const char* lFull = pTexture->GetFileName();
  std::string lMapName;
  if (std::strlen(lFull) < 12) {
    lMapName = lFull;
  } else {
    const KString lShort = ExtractFileName(lFull, true);
    if (std::strlen(lShort.Buffer()) <= 12) {
      lMapName = lShort.Buffer();
    } else {
      lMapName = "Tex" + std::to_string(pIndex);
      mMessage += "Texture name file: \"";
      mMessage += lShort.Buffer();
      mMessage += "\" is too long.\nChange manually texture name: \"";
      mMessage += lMapName.c_str();
      mMessage += "\" in material \"";
      mMessage += pMaterialName;
      mMessage += "\" by \"";
      mMessage += lFull;
      mMessage += "\" for proper work\n\n";
    }
  }
  CopyName3ds(pMap.mName, 13, lMapName.c_str());
  pMap.mTiling = pTexture->GetWrapModeU() == 0 ? 1 : 2;
  const double SU = pTexture->GetDefaultSU(), SV = pTexture->GetDefaultSV();
  const double TU = pTexture->GetDefaultTU(), TV = pTexture->GetDefaultTV();
  const double RW = pTexture->GetDefaultRW();
  pMap.mUScale = static_cast<float>(SU);
  pMap.mVScale = static_cast<float>(SV);
  if (RW == 0.0) {
    pMap.mUOffset = static_cast<float>(-(TU / SU) - 0.5 * (1.0 - 1.0 / SU));
    pMap.mVOffset = static_cast<float>(TV / SV + 0.5 * (1.0 - 1.0 / SV));
  } else {
    KgeMatrix lRotation;
    lRotation.SetIdentity();
    EulerXYZToMatrix(lRotation, 0.0, 0.0, -RW);
    KgeTVector lOffset(-(TU - 0.5) / SU, -(TV - 0.5) / SV, 0.0, 1.0);
    KgeMatrixMultiplyPoint(lOffset, lRotation, lOffset);
    pMap.mUOffset = static_cast<float>(lOffset.x - 0.5);
    pMap.mVOffset = static_cast<float>(-(lOffset.y - 0.5));
    pMap.mRotation = static_cast<float>(-RW);
  }
}

bool KFbxWriter3DS::CopyTextureFile(const char* pPath) {
  const KString lName = ExtractFileName(pPath, true);
  const KString lDestination = JoinPath(ExtractDirectory(mFileName.Buffer()).Buffer(), lName.Buffer());
  if (FileExists(lDestination.Buffer())) return true;
  const int lResult = CopyCompanionFile(pPath, lDestination.Buffer());
  if (lResult < 0) {
    mMessage += "Unable to locate texture file \"";
    mMessage += pPath;
    mMessage += "\".\n";
    return false;
  }
  if (lResult > 0) {
    mMessage += "Error writing texture file \"";
    mMessage += lDestination.Buffer();
    mMessage += "\".\n";
    // A cut copy fails the write: it is never put in place.
    if (mCopyError == 0) mCopyError = lResult;
    return false;
  }
  return true;
}

}  // namespace zevude_2006_11_1

// The 3DS writer's materials: one material record per combination of
// material and diffuse textures that a mesh's triangles use, its texture
// maps, and the copy of texture files next to the output file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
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
#include "io/plugins/kfbxnotwritten.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const int kDiffuse = KFbxLayerElement::eDIFFUSE_TEXTURES;

// The texture channels 3DS holds a map of besides the diffuse one, with the
// map's slot.
struct OtherMap {
  int mChannel;
  int mSlot;
};
constexpr OtherMap kOtherMaps[] = {
    {KFbxLayerElement::eSPECULAR_TEXTURES, FTK_MAP_SPECULAR},
    {KFbxLayerElement::eSHININESS_TEXTURES, FTK_MAP_SHININESS},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, FTK_MAP_OPACITY},
    {KFbxLayerElement::eREFLECTION_TEXTURES, FTK_MAP_REFLECTION},
    {KFbxLayerElement::eBUMP_TEXTURES, FTK_MAP_BUMP},
    {KFbxLayerElement::eEMISSIVE_TEXTURES, FTK_MAP_SELF_ILLUM},
};

// The texture channels 3DS holds no map of, each with what its maps are
// called in the warning that names them.
struct UnheldMap {
  int mChannel;
  const char* mOne;
  const char* mMany;
};
constexpr UnheldMap kUnheldMaps[] = {
    {KFbxLayerElement::eAMBIENT_TEXTURES, "ambient map", "ambient maps"},
    {KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES, "ambient factor map", "ambient factor maps"},
    {KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES, "diffuse factor map", "diffuse factor maps"},
    {KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, "emissive factor map", "emissive factor maps"},
    {KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES, "specular factor map", "specular factor maps"},
    {KFbxLayerElement::eNORMALMAP_TEXTURES, "normal map", "normal maps"},
    {KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, "transparency factor map", "transparency factor maps"},
    {KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, "reflection factor map", "reflection factor maps"},
};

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

// Whether the colour pColor of pMaterial times its factor pFactor (1 when
// missing) is black or missing.
bool IsBlack(const KFbxSurfaceMaterial* pMaterial, const char* pColor, const char* pFactor) {
  KgeTVector lColor;
  double lFactor = 1.0;
  if (!ColorProperty(pMaterial, pColor, lColor)) return true;
  if (!FactorProperty(pMaterial, pFactor, lFactor)) lFactor = 1.0;
  return lFactor == 0.0 || (lColor.x == 0.0 && lColor.y == 0.0 && lColor.z == 0.0);
}

}  // namespace

KFbxTexture* KFbxWriter3DS::ChannelTexture(KFbxMesh* pMesh, int pChannel, int pMaterial) {
  const KFbxLayer* lLayer = pMesh ? pMesh->GetLayer(0) : nullptr;
  const KFbxLayerElementTexture* lTextures = lLayer ? lLayer->GetTextures(pChannel) : nullptr;
  if (!lTextures || lTextures->GetDirectArray().GetCount() == 0) return nullptr;
  const KTypedArray<int32_t>& lIndices = lTextures->GetIndexArray();
  const bool lIndexed = lTextures->GetReferenceMode() != KFbxLayerElement::eDIRECT;
  auto TextureAt = [&](int pAt) -> KFbxTexture* {
    const int lIndex = lIndexed ? (pAt < lIndices.GetCount() ? lIndices.GetAt(pAt) : -1) : pAt;
    return lIndex >= 0 && lIndex < lTextures->GetDirectArray().GetCount()
               ? lTextures->GetDirectArray().GetAt(lIndex)
               : nullptr;
  };
  if (lTextures->GetMappingMode() != KFbxLayerElement::eBY_POLYGON) return TextureAt(0);
  // By polygon: the texture of the first polygon of the material.
  const int lMaterialMapping = pMesh->GetMaterialMappingMode();
  const KTypedArray<int32_t>* lMaterials = pMesh->GetMaterialIndices();
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    const bool lByPolygon = lMaterialMapping == KFbxLayerElement::eBY_POLYGON && lMaterials &&
                            p < lMaterials->GetCount();
    if (!lByPolygon || lMaterials->GetAt(p) == pMaterial) return TextureAt(p);
  }
  return nullptr;
}

void KFbxWriter3DS::NoteUnheldMaps(const KFbxMesh& pMesh) {
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    for (size_t k = 0; lLayer && k < std::size(kUnheldMaps); ++k) {
      const KFbxLayerElementTexture* lTextures = lLayer->GetTextures(kUnheldMaps[k].mChannel);
      for (int t = 0; lTextures && t < lTextures->GetDirectArray().GetCount(); ++t) {
        const KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(t);
        if (!lTexture) continue;
        const std::pair<size_t, const void*> lMap(k, lTexture);
        if (std::find(mUnheldMaps.begin(), mUnheldMaps.end(), lMap) == mUnheldMaps.end()) mUnheldMaps.push_back(lMap);
      }
    }
  }
}

void KFbxWriter3DS::ReportUnheldMaps() {
  for (size_t k = 0; k < std::size(kUnheldMaps); ++k) {
    const int lCount = static_cast<int>(std::count_if(mUnheldMaps.begin(), mUnheldMaps.end(),
                                                      [k](const std::pair<size_t, const void*>& pMap) {
                                                        return pMap.first == k;
                                                      }));
    ReportNotWritten(mMessage, lCount, kUnheldMaps[k].mOne, kUnheldMaps[k].mMany, "3DS", kUnheldMaps[k].mMany);
  }
}

std::vector<const void*> KFbxWriter3DS::MaterialKey(KFbxMesh* pMesh, int pM, int pI, int pJ) {
  std::vector<const void*> lKey = {pMesh->GetMaterial(pM, 0), pMesh->GetTexture(pI, 0, kDiffuse),
                                   pMesh->GetTexture(pJ, 0, kDiffuse)};
  for (const OtherMap& lMap : kOtherMaps) lKey.push_back(ChannelTexture(pMesh, lMap.mChannel, pM));
  return lKey;
}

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
  if (lT1 && !*lT1->GetFileName()) lT1 = nullptr;

  if (!lMaterial && pMesh->GetMaterialCount(0) == 0) {
    // The grey material of a textured mesh without one.
    lRecord->mAmbient = FtkColor{0.588f, 0.588f, 0.588f};
    lRecord->mDiffuse = FtkColor{0.588f, 0.588f, 0.588f};
    lRecord->mShading = 2;
  }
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
    // The exponent as the reader gives it back: 2 to the power 20 times the
    // shininess, so 3DS holds exponents of 1 to 1024 (an exponent below 1,
    // 0 among them, is not held).
    if (FactorProperty(lMaterial, "ShininessExponent", lValue)) {
      double lShininess = lValue >= 1.0 ? std::log2(lValue) / 20.0 : -1.0;
      if (!(lShininess >= 0.0 && lShininess <= 0.5)) ++mOmissions.mShininess;
      lRecord->mShininess = static_cast<float>(lShininess > 0.0 ? lShininess < 0.5 ? lShininess : 0.5 : 0.0);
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
    // Phong shading for a surface with highlights; a Lambert, constant or
    // other surface without them is Gouraud shaded, and reads back so.
    const KString lModel = lMaterial->GetShadingModel().Get();
    const bool lPhong = dynamic_cast<KFbxSurfacePhong*>(lMaterial) != nullptr ||
                        (!dynamic_cast<KFbxSurfaceLambert*>(lMaterial) && lModel != "constant" &&
                         lModel != "Constant" && lModel != "lambert" && lModel != "Lambert");
    lRecord->mShading = lPhong ? 3 : 2;
    // What 3DS holds no field for: the colour of the emission (an amount of
    // self-illumination stands for it), the reflection's colour and a
    // surface without lighting.
    if (mCountedMaterials.insert(lMaterial).second) {
      if (!IsBlack(lMaterial, "EmissiveColor", "EmissiveFactor")) ++mOmissions.mEmissions;
      if (!IsBlack(lMaterial, "ReflectionColor", "ReflectionFactor")) ++mOmissions.mReflections;
      if (lModel.CompareNoCase("constant") == 0) ++mOmissions.mConstantShading;
      // 24-bit colours hold components of 0 to 1: the rest are clamped.
      auto OutsideZeroToOne = [](const FtkColor& pColor) {
        for (const float lComponent : {pColor.mRed, pColor.mGreen, pColor.mBlue}) {
          if (!(lComponent >= 0.0f && lComponent <= 1.0f)) return true;
        }
        return false;
      };
      if (OutsideZeroToOne(lRecord->mAmbient) || OutsideZeroToOne(lRecord->mDiffuse) ||
          OutsideZeroToOne(lRecord->mSpecular)) {
        ++mOmissions.mColorRanges;
      }
    }
    if (!lPhong) {
      lRecord->mShininess = 0.0f;
      lRecord->mShininessStrength = 0.0f;
    }
    lRecord->mTwoSided = 1;
  }

  // The material's own name (the scene's materials are shortened to 15
  // characters beforehand); a name 3DS cannot hold, or one another 3DS
  // material has (another material of that name, or the same material with
  // other textures), is renamed with a warning naming both.
  KString lName(lMaterial ? mFileNames.NameOf(*lMaterial) : "Default");
  const KString lWanted = lName;
  const char* lReason = nullptr;
  const auto lHolder = mUsedMaterialNames.find(lName.Buffer());
  if (std::strlen(lName.Buffer()) > 15) {
    lReason = "3DS holds material names of up to 15 characters";
  } else if (lHolder != mUsedMaterialNames.end()) {
    lReason = lHolder->second == lMaterial ? "a 3DS material holds one pair of texture maps"
                                           : "3DS material names are unique";
  }
  if (lReason) {
    do {
      lName = lWanted;
      mMaterialNames.MakeUniqueName(lName, 15);
    } while (mUsedMaterialNames.count(lName.Buffer()));
    mMessage += "Material \"";
    mMessage += lWanted;
    mMessage += "\" is written as \"";
    mMessage += lName;
    mMessage += "\": ";
    mMessage += lReason;
    mMessage += "\n";
  }
  mUsedMaterialNames.emplace(lName.Buffer(), lMaterial);
  CopyName3ds(lRecord->mName, 16, lName.Buffer());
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
  // The maps of the other channels 3DS holds, each at its texture's
  // strength.
  for (const OtherMap& lMap : kOtherMaps) {
    KFbxTexture* lTexture = mTexture ? ChannelTexture(pMesh, lMap.mChannel, pM) : nullptr;
    if (!lTexture || !*lTexture->GetFileName()) continue;
    SetTextureMap(lRecord->mMaps[lMap.mSlot], lTexture, 0, lRecord->mName);
    lRecord->mMaps[lMap.mSlot].mPercent = static_cast<float>(lTexture->GetDefaultAlpha());
  }
  return lRecord;
}

void KFbxWriter3DS::SetTextureMap(FtkTextureMap& pMap, KFbxTexture* pTexture, int,
                                  const char*) {
  // Each file once per write, the same name for every map naming it.
  const std::string lMapName = TextureCopyName(pTexture->GetFileName());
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

std::string KFbxWriter3DS::TextureCopyName(const char* pFull) {
  const std::string lShort = ExtractFileName(pFull, true).Buffer();
  // 3DS holds file names of 12 characters: a longer one gets a short name
  // of its own.
  const size_t lDot = lShort.rfind('.');
  const std::string lExtension =
      lDot != std::string::npos && lShort.size() - lDot <= 4 ? lShort.substr(lDot) : "";
  return mTextureCopies.Place(
      *this, pFull, lShort,
      lShort.size() <= 12 ? nullptr : "3DS holds texture file names of up to 12 characters",
      [&lExtension](int pNumber) { return "tex" + std::to_string(pNumber) + lExtension; });
}

}  // namespace zevude_2006_11_1

// Images, effects and materials: texture file prototypes, the surface
// material of each effect with the textures its colours bind, and one copy of
// an effect's material per "material" element.
#include "collada/internal/kcolladareaderimpl.h"
#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

bool HasDriveLetter(const KString& pPath) {
  const char* lText = pPath.Buffer();
  return pPath.GetLen() >= 2 && ((lText[0] >= 'A' && lText[0] <= 'Z') || (lText[0] >= 'a' && lText[0] <= 'z')) &&
         (lText[1] == ':' || lText[1] == '|');
}

// The colour channels of an effect's parameters and their texture channels.
struct ColourParameter {
  const char* name;
  int channel;
};
const ColourParameter kColourParameters[] = {
    {"emission", KFbxLayerElement::eEMISSIVE_TEXTURES},
    {"ambient", KFbxLayerElement::eAMBIENT_TEXTURES},
    {"diffuse", KFbxLayerElement::eDIFFUSE_TEXTURES},
    {"specular", KFbxLayerElement::eSPECULAR_TEXTURES},
    {"transparent", KFbxLayerElement::eTRANSPARENT_TEXTURES},
    {"reflective", KFbxLayerElement::eREFLECTION_TEXTURES},
};

fbxDouble3 ToDouble3(const KgeRGBAVector& pColor) {
  return fbxDouble3(pColor.red, pColor.green, pColor.blue);
}

}  // namespace

ColladaTextureBindings* KFbxReaderColladaImpl::FindBindings(const KString& pKey) const {
  int lIndex = mTextureTable.Find(pKey.Buffer());
  return lIndex < 0 ? nullptr
                    : reinterpret_cast<ColladaTextureBindings*>(mTextureTable.GetReferenceAt(lIndex));
}

ColladaTextureBindings* KFbxReaderColladaImpl::NewBindings(const KString& pKey) {
  mBindings.push_back(std::unique_ptr<ColladaTextureBindings>(new ColladaTextureBindings()));
  mTextureTable.Add(pKey.Buffer(), reinterpret_cast<kReference>(mBindings.back().get()));
  return mBindings.back().get();
}

bool KFbxReaderColladaImpl::ImportImage(xmlNode* pImage) {
  KString lId = ColladaGetAttribute(pImage, "id");
  xmlNode* lInit = ColladaFindChildByName(pImage, "init_from");
  if (!lInit) {
    ReportError("Image " + lId + " has no input file.");
    return mImportStatus = false;
  }
  KString lPath = ColladaGetContent(lInit);
  if (lPath.Find("file:///") >= 0) {
    // "file:///tex/t.png" names the absolute "/tex/t.png"; "file:///C|/x"
    // names "C:/x".
    lPath.FindAndReplace("file://", "");
    KString lRest = lPath.Mid(1);
    if (lPath.Buffer()[0] == '/' && HasDriveLetter(lRest)) lPath = lRest;
  } else if (!lPath.FindAndReplace("file://", "") && !lPath.FindAndReplace("./", "")) {
    ReportWarning("Image file path " + lPath + " does not begin with \"./\", \"file://\" or " +
                  "\"file:///\". Some textures might not be loaded.");
  }
  lPath.FindAndReplace("|", ":");
  KFbxTexture* lPrototype = KFbxTexture::Create(&mManager, lId.Buffer());
  if (!lPrototype) return mImportStatus = false;
  // Relative names are relative to the document's folder.
  KString lFolder = ExtractDirectory(mDocumentPath.Buffer());
  if (HasDriveLetter(lPath)) {
    lPrototype->SetFileName(lPath.Buffer());
    lPrototype->SetRelativeFileName(lPath.Buffer());
  } else if (IsRelativePath(lPath.Buffer())) {
    lPrototype->SetFileName(JoinPath(lFolder.Buffer(), lPath.Buffer()).Buffer());
    lPrototype->SetRelativeFileName(lPath.Buffer());
  } else {
    lPrototype->SetFileName(lPath.Buffer());
    lPrototype->SetRelativeFileName(MakeRelativeFilePath(mDocumentPath.Buffer(), lPath.Buffer()).Buffer());
  }
  mImageTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lPrototype));
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportEffect(xmlNode* pEffect) {
  KString lId = ColladaGetAttribute(pEffect, "id");
  xmlNode* lProfile = ColladaFindChildByName(pEffect, "profile_COMMON");
  if (!lProfile) {
    ReportError("no common profile found for library " + lId);
    return mImportStatus = false;
  }
  xmlNode* lTechnique = ColladaFindTechnique(lProfile);
  xmlNode* lShader = lTechnique ? ColladaNextElement(lTechnique->children) : nullptr;
  if (!lShader) return mImportStatus = false;
  KString lShaderName = ColladaElementName(lShader);
  KFbxSurfacePhong* lPhong = nullptr;
  KFbxSurfaceLambert* lLambert = nullptr;
  KFbxSurfaceMaterial* lMaterial = nullptr;
  if (lShaderName.CompareNoCase("phong") == 0) {
    lMaterial = lLambert = lPhong = KFbxSurfacePhong::Create(&mManager, lId.Buffer());
    if (lPhong) lPhong->GetReflectionFactor().Set(0.0);
  } else if (lShaderName.CompareNoCase("lambert") == 0) {
    lMaterial = lLambert = KFbxSurfaceLambert::Create(&mManager, lId.Buffer());
  } else {
    lMaterial = KFbxSurfaceMaterial::Create(&mManager, lId.Buffer());
    if (lMaterial) lMaterial->GetShadingModel().Set(lShaderName);
  }
  if (!lMaterial) return mImportStatus = false;

  auto SetOtherColour = [&](const char* pName, const KgeRGBAVector& pColor) {
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(lMaterial, pName, DTColor, "", false);
    fbxDouble3 lValue = ToDouble3(pColor);
    lProperty.Set(&lValue, eFbxDouble3);
  };
  auto SetOtherNumber = [&](const char* pName, double pValue) {
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(lMaterial, pName, DTNumber, "", false);
    lProperty.Set(&pValue, eFbxDouble);
  };
  auto Unsupported = [&](const KString& pName) {
    WarnOnce(pName, "Material parameter not supported: " + pName);
  };

  for (xmlNode* lParameter = ColladaNextElement(lShader->children); lParameter;
       lParameter = ColladaNextElement(lParameter->next)) {
    KString lName = ColladaElementName(lParameter);
    xmlNode* lColorNode = ColladaFindChildByName(lParameter, "color");
    xmlNode* lFloatNode = ColladaFindChildByName(lParameter, "float");
    KgeRGBAVector lColor = ColladaParseColor(ColladaGetContent(lColorNode).Buffer());
    KString lFloatText = ColladaGetContent(lFloatNode);
    const char* lCursor = lFloatText.Buffer();
    double lFloat = ColladaParseDouble(&lCursor);
    if (lName == "emission" || lName == "ambient" || lName == "diffuse") {
      if (lColorNode) {
        if (lLambert) {
          KFbxTypedProperty<fbxDouble3> lColorProperty =
              lName == "emission" ? lLambert->GetEmissiveColor()
              : lName == "ambient" ? lLambert->GetAmbientColor() : lLambert->GetDiffuseColor();
          KFbxTypedProperty<double> lFactor =
              lName == "emission" ? lLambert->GetEmissiveFactor()
              : lName == "ambient" ? lLambert->GetAmbientFactor() : lLambert->GetDiffuseFactor();
          lColorProperty.Set(ToDouble3(lColor));
          lFactor.Set(1.0);
        } else {
          SetOtherColour(lName == "emission" ? "EmissiveColor"
                         : lName == "ambient" ? "AmbientColor" : "DiffuseColor", lColor);
        }
      }
    } else if (lName == "specular") {
      if (lColorNode && lPhong) {
        lPhong->GetSpecularColor().Set(ToDouble3(lColor));
        lPhong->GetSpecularFactor().Set(1.0);
      } else if (lColorNode && !lLambert) {
        SetOtherColour("SpecularColor", lColor);
      }
    } else if (lName == "shininess") {
      if (lFloatNode && lPhong) {
        lPhong->GetShininessExponent().Set(lFloat);
      } else if (lFloatNode && !lLambert) {
        SetOtherNumber("ShininessExponent", lFloat);
      }
    } else if (lName == "reflective") {
      if (lPhong) {
        if (lColorNode) lPhong->GetReflectionColor().Set(ToDouble3(lColor));
      } else {
        Unsupported(lName);
      }
    } else if (lName == "reflectivity") {
      if (lPhong) {
        if (lFloatNode) lPhong->GetReflectionFactor().Set(lFloat);
      } else {
        Unsupported(lName);
      }
    } else if (lName == "transparency") {
      if (lFloatNode && lLambert) {
        lLambert->GetTransparencyFactor().Set(lFloat);
      } else if (lFloatNode) {
        SetOtherNumber("TransparencyFactor", lFloat);
      }
    } else if (lName == "transparent") {
      if (lLambert) {
        if (lColorNode) lLambert->GetTransparentColor().Set(ToDouble3(lColor));
      } else {
        Unsupported(lName);
      }
    } else if (lName == "index_of_refraction") {
      Unsupported(lName);
    }
    for (const ColourParameter& lChannel : kColourParameters) {
      if (lName != lChannel.name) continue;
      std::vector<xmlNode*> lTextures;
      ColladaFindChildrenByName(lParameter, "texture", lTextures);
      for (xmlNode* lTexture : lTextures) ImportTexture(lTexture, lId, lChannel.channel);
    }
  }
  mEffectTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lMaterial));
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportTexture(xmlNode* pTexture, const KString& pEffectId,
                                          int pChannel) {
  KString lImageName = ColladaGetAttribute(pTexture, "texture");
  KFbxTexture* lTexture = KFbxTexture::Create(&mManager, lImageName.Buffer());
  if (!lTexture) return false;
  xmlNode* lMaya = ColladaFindTechniqueByProfile(ColladaFindChildByName(pTexture, "extra"), "MAYA");
  if (lMaya) {
    int lWrapU = 0, lWrapV = 0, lBlend = 0;
    for (xmlNode* lChild = ColladaNextElement(lMaya->children); lChild;
         lChild = ColladaNextElement(lChild->next)) {
      KString lName = ColladaElementName(lChild);
      KString lText = ColladaGetContent(lChild);
      KString lUpper = lText.Upper();
      if (lName == "wrapU") {
        lWrapU = lUpper == "FALSE" ? 1 : 0;
      } else if (lName == "wrapV") {
        lWrapV = lUpper == "FALSE" ? 1 : 0;
      } else if (lName == "blend_mode") {
        if (lUpper == "NONE") {
          lBlend = 0;
        } else {
          lBlend = 1;
          if (lUpper != "ADD") WarnOnce(lName, "texture blend mode not recognized: " + lText);
        }
      } else {
        WarnOnce(lName, "this texture parameter not supported: " + lName);
      }
    }
    lTexture->SetWrapMode(lWrapU, lWrapV);
    lTexture->SetBlendMode(lBlend);
    lTexture->SetMaterialUse(0);
  }
  int lIndex = mImageTable.Find(lImageName.Buffer());
  if (lIndex < 0) {
    ReportError("Image not found: " + lImageName);
    return false;
  }
  auto* lPrototype = reinterpret_cast<KFbxTexture*>(mImageTable.GetReferenceAt(lIndex));
  lTexture->SetFileName(lPrototype->GetFileName());
  lTexture->SetRelativeFileName(lPrototype->GetRelativeFileName());
  ColladaTextureBindings* lBindings = FindBindings(pEffectId);
  if (!lBindings) lBindings = NewBindings(pEffectId);
  lBindings->push_back({lTexture, 0, pChannel});
  return true;
}

bool KFbxReaderColladaImpl::ImportInstanceEffect(xmlNode* pMaterial) {
  KString lId = ColladaGetAttribute(pMaterial, "id");
  xmlNode* lInstance = ColladaFindChildByName(pMaterial, "instance_effect");
  if (!lInstance) {
    ReportError("no instance effect found for library " + lId);
    return mImportStatus = false;
  }
  KString lUrl = ColladaGetAttribute(lInstance, "url");
  int lIndex = mEffectTable.Find(lUrl.Mid(1).Buffer());
  if (lIndex < 0) {
    ReportError("Effect not found: " + lUrl);
    return mImportStatus = false;
  }
  auto* lEffect = reinterpret_cast<KFbxSurfaceMaterial*>(mEffectTable.GetReferenceAt(lIndex));
  auto* lCopy = static_cast<KFbxSurfaceMaterial*>(lEffect->Clone(2));
  if (!lCopy) return mImportStatus = false;
  lCopy->SetName(lId.Buffer(), false);
  mMaterialTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lCopy));
  // Every material instantiating the effect gets its own copy of the
  // effect's texture bindings.
  if (ColladaTextureBindings* lBindings = FindBindings(lUrl.Mid(1))) {
    ColladaTextureBindings lCopyOfBindings = *lBindings;
    *NewBindings(lId) = lCopyOfBindings;
  }
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1

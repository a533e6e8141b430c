// Images, effects and materials: texture file prototypes, the surface
// material of each effect with the textures its colours bind, and one copy of
// an effect's material per "material" element.
#include <cstring>
#include <string>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/base/kasciitext.h"
#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// Both "C:" and the older URI form "C|" count, since ImportImage asks before and after it turns
// "|" into ":". The length test comes first, so a path of one character never has its second read
// as a drive mark.
bool HasDriveLetter(const KString& pPath) {
  const char* lText = pPath.Buffer();
  return pPath.GetLen() >= 2 && ((lText[0] >= 'A' && lText[0] <= 'Z') || (lText[0] >= 'a' && lText[0] <= 'z')) &&
         (lText[1] == ':' || lText[1] == '|');
}

// Whether the URI pPath starts with a scheme ("http:", "file:"): letters,
// digits, "+", "-" or "." after a first letter, then ":". One letter is a
// drive ("C:/x"), not a scheme.
bool HasUriScheme(const KString& pPath) {
  const char* lText = pPath.Buffer();
  auto IsLetter = [](char pChar) { return (pChar >= 'A' && pChar <= 'Z') || (pChar >= 'a' && pChar <= 'z'); };
  // An empty path ends here, as its terminator is no letter. The terminator also stops the loop
  // below, so the scan needs no length.
  if (!IsLetter(lText[0])) return false;
  int i = 1;
  while (IsLetter(lText[i]) || (lText[i] >= '0' && lText[i] <= '9') || lText[i] == '+' || lText[i] == '-' ||
         lText[i] == '.') {
    ++i;
  }
  return i >= 2 && lText[i] == ':';
}

// The colour channels of an effect's parameters and their texture channels.
struct ColourParameter {
  // Compared with the element name exactly, case included.
  const char* name;
  int channel;
};
// ImportEffect looks for "texture" children only under the parameters named here, so a parameter
// such as "shininess" never binds one.
const ColourParameter kColourParameters[] = {
    {"emission", KFbxLayerElement::eEMISSIVE_TEXTURES},
    {"ambient", KFbxLayerElement::eAMBIENT_TEXTURES},
    {"diffuse", KFbxLayerElement::eDIFFUSE_TEXTURES},
    {"specular", KFbxLayerElement::eSPECULAR_TEXTURES},
    {"transparent", KFbxLayerElement::eTRANSPARENT_TEXTURES},
    {"reflective", KFbxLayerElement::eREFLECTION_TEXTURES},
};

// Gives 0 to 15, or -1 for any other character, so that DecodeUri can test for failure by sign.
int HexDigit(char pChar) {
  if (pChar >= '0' && pChar <= '9') return pChar - '0';
  if (pChar >= 'a' && pChar <= 'f') return pChar - 'a' + 10;
  if (pChar >= 'A' && pChar <= 'F') return pChar - 'A' + 10;
  return -1;
}

// pPath with each "%" and two hexadecimal digits made the byte they stand
// for, as a URI means them; a "%" without them stays.
KString DecodeUri(const KString& pPath) {
  const char* lText = pPath.Buffer();
  if (!std::strchr(lText, '%')) return pPath;
  std::string lDecoded;
  for (int i = 0; i < pPath.GetLen(); ++i) {
    // Both digits must lie inside the text: in "%41" (length 3) i + 2 is 2 and passes, while in
    // "%4" it equals the length and the "%" is kept as it is.
    const int lHigh = lText[i] == '%' && i + 2 < pPath.GetLen() ? HexDigit(lText[i + 1]) : -1;
    const int lLow = lHigh >= 0 ? HexDigit(lText[i + 2]) : -1;
    // "%00" stays as text: a zero byte would cut the path short when the result is made from
    // c_str() below.
    if (lHigh >= 0 && lLow >= 0 && (lHigh | lLow) != 0) {
      lDecoded += static_cast<char>(lHigh * 16 + lLow);
      // With the loop's own step this passes all three characters. The byte made is not looked at
      // again, so "%2541" becomes "%41" and not "A".
      i += 2;
    } else {
      lDecoded += lText[i];
    }
  }
  return KString(lDecoded.c_str());
}

// Alpha is dropped, as the material colours set here hold three components.
fbxDouble3 ToDouble3(const KgeRGBAVector& pColor) {
  return fbxDouble3(pColor.red, pColor.green, pColor.blue);
}

}  // namespace

// Finds or makes the texture element of the binding's layer and channel, and puts the texture's
// place in its direct array into pIndex. It writes no polygon indices, which is left to
// ApplyTextureBindings. Null means that a layer or element could not be had, and pIndex is then
// unchanged.
KFbxLayerElementTexture* KFbxReaderColladaImpl::BindTexture(KFbxMesh* pMesh, const ColladaTextureBinding& pBinding,
                                                            int& pIndex) {
  // Layers are made until the wanted index exists: a binding to layer 2 on a mesh with no layers
  // makes three.
  while (pMesh->GetLayerCount() <= pBinding.layer) {
    if (pMesh->CreateLayer() < 0) return nullptr;
  }
  KFbxLayer* lLayer = pMesh->GetLayer(pBinding.layer);
  KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pBinding.channel) : nullptr;
  if (lLayer && !lElement) {
    lElement = mManager.CreateLayerElementTexture("");
    if (lElement) lLayer->SetTextures(pBinding.channel, lElement);
  }
  if (!lElement) return nullptr;
  // Set on every call, also for an element that was already there, because ApplyTextureBindings
  // writes one index per polygon and relies on both modes.
  lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  // The blend mode belongs to the whole element, so the last texture bound to it decides. Any mode
  // other than 0 is stored as 1.
  lElement->mBlendMode = pBinding.texture->GetBlendMode() == 0 ? 0 : 1;
  // Each texture stands once in the element (the textures of one image
  // used alike are one texture; another of the same name is another).
  KTypedArray<KFbxTexture*>& lDirect = lElement->GetDirectArray();
  pIndex = -1;
  for (int t = 0; t < lDirect.GetCount() && pIndex < 0; ++t) {
    if (lDirect.GetAt(t) == pBinding.texture) pIndex = t;
  }
  // Textures are compared by pointer, so this adds only one that the element does not hold yet.
  // Indices already given to other polygons stay valid because entries are appended.
  if (pIndex < 0) pIndex = lDirect.Add(pBinding.texture);
  return lElement;
}

// Gives the polygons listed in pPolygons the textures of one material, and leaves the indices of
// all other polygons alone, so it can be called once per material of a mesh. Null pBindings means
// a material without textures. On false, bindings handled before the failure stay applied.
bool KFbxReaderColladaImpl::ApplyTextureBindings(KFbxMesh* pMesh, const std::vector<int>& pPolygons,
                                                 const ColladaTextureBindings* pBindings) {
  if (!pMesh) return true;
  const int lPolygonCount = pMesh->GetPolygonCount();
  // The texture index of each of the polygons in one element: the index
  // array is made one entry per polygon first.
  auto SetIndex = [&](KFbxLayerElementTexture* pElement, int pIndex) {
    KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
    // New entries start at -1, no texture, so polygons outside pPolygons stay untextured until a
    // call for their own material. Entries from earlier calls are kept.
    while (lIndices.GetCount() < lPolygonCount) {
      if (lIndices.Add(-1) < 0) return;
    }
    // The polygon numbers must be below the mesh's polygon count, as the array is filled only that
    // far.
    for (int p : pPolygons) lIndices.SetAt(p, pIndex);
  };
  // The elements this material binds, which the second pass must not clear. Two bindings to the
  // same layer and channel share one element, and the later one's index then replaces the earlier
  // one's.
  std::set<KFbxLayerElementTexture*> lBound;
  for (const ColladaTextureBinding& lBinding : pBindings ? *pBindings : ColladaTextureBindings()) {
    int lFound = -1;
    KFbxLayerElementTexture* lElement = BindTexture(pMesh, lBinding, lFound);
    if (!lElement) return false;
    SetIndex(lElement, lFound);
    lBound.insert(lElement);
  }
  // Channels the material binds nothing to.
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
      KFbxLayerElementTexture* lElement = pMesh->GetLayer(l)->GetTextures(KFbxLayer::GetChannelType(c));
      // An example: polygons 0 to 3 have a material with a diffuse texture and 4 and 5 one
      // without. The diffuse element made for the first is not in lBound for the second, so
      // entries 4 and 5 become -1 and 0 to 3 keep their texture.
      if (lElement && !lBound.count(lElement)) SetIndex(lElement, -1);
    }
  }
  return true;
}

// The table holds bindings under effect ids and material ids alike. The pointer returned is still
// owned by mBindings, and null means that no texture was bound under the key.
ColladaTextureBindings* KFbxReaderColladaImpl::FindBindings(const KString& pKey) const {
  int lIndex = mTextureTable.Find(pKey.Buffer());
  return lIndex < 0 ? nullptr
                    : reinterpret_cast<ColladaTextureBindings*>(mTextureTable.GetReferenceAt(lIndex));
}

ColladaTextureBindings* KFbxReaderColladaImpl::NewBindings(const KString& pKey) {
  // mBindings owns the lists and the table keeps bare pointers to them. Each list is allocated on
  // its own, so those pointers stay valid when mBindings grows.
  mBindings.push_back(std::unique_ptr<ColladaTextureBindings>(new ColladaTextureBindings()));
  mTextureTable.Add(pKey.Buffer(), reinterpret_cast<kReference>(mBindings.back().get()));
  return mBindings.back().get();
}

// Makes a texture that serves as a prototype for the image: ImportTexture copies its file names
// into the textures of the scene, and ImportUnusedImages into videos. Images must therefore be
// read before the effects that name them.
bool KFbxReaderColladaImpl::ImportImage(xmlNode* pImage) {
  KString lId = ColladaGetAttribute(pImage, "id");
  xmlNode* lInit = ColladaFindChildByName(pImage, "init_from");
  if (!lInit) {
    ReportError("Image " + lId + " has no input file.");
    return mImportStatus = false;
  }
  KString lPath = ColladaGetContent(lInit);
  bool lOtherScheme = false;
  if (lPath.Find("file://") == 0) {
    // "file:///tex/t.png" names the absolute "/tex/t.png"; "file:///C|/x"
    // names "C:/x".
    lPath = lPath.Mid(7);
    KString lRest = lPath.Mid(1);
    if (lPath.Buffer()[0] == '/' && HasDriveLetter(lRest)) lPath = lRest;
  } else if (lPath.Find("file:") == 0) {
    lPath = lPath.Mid(5);  // "file:/tex/t.png", without an authority
  } else if (HasUriScheme(lPath)) {
    // The image is still registered, with the whole URI as its file name, so that effects can find
    // its id. The flag keeps the URI from being joined to the document's folder.
    lOtherScheme = true;
    ReportWarning("Image file path " + lPath + " names no file of this machine (only \"file:\" " +
                  "URIs and relative references do). Some textures might not be loaded.");
  } else if (lPath.Find("./") == 0) {
    // A relative reference, as our own writer makes them: from the
    // document's folder.
    lPath = lPath.Mid(2);
  }
  // Decoded only after the scheme and prefix tests, so an escaped character cannot take part in
  // them, but before "|" is replaced: "C%7C/x" becomes "C|/x" and then "C:/x".
  lPath = DecodeUri(lPath);
  lPath.FindAndReplace("|", ":");
  KFbxTexture* lPrototype = KFbxTexture::Create(&mManager, lId.Buffer());
  if (!lPrototype) return mImportStatus = false;
  KString lExact;
  if (ColladaFindOwnExtra(pImage, "name", lExact)) mExactNames[lPrototype] = lExact;
  NoteGivenName(pImage, lPrototype, lId);
  // Relative names are relative to the document's folder.
  KString lFolder = ExtractDirectory(mDocumentPath.Buffer());
  // An absolute name keeps no relative one: where it lies from here is
  // not known (another machine's "/textures/a.png" is not
  // "../../textures/a.png" from this folder), and a writer makes the path
  // from its own folder where the file is found.
  if (!lOtherScheme && !HasDriveLetter(lPath) && IsRelativePath(lPath.Buffer())) {
    // The full name is built from the document's folder, and the relative one is kept beside it as
    // the document gave it, without "./" and with its escapes decoded.
    lPrototype->SetFileName(JoinPath(lFolder.Buffer(), lPath.Buffer()).Buffer());
    lPrototype->SetRelativeFileName(lPath.Buffer());
  } else {
    lPrototype->SetFileName(lPath.Buffer());
  }
  // The table stores the pointer as a plain reference value, so each reader of mImageTable must
  // cast it back to KFbxTexture.
  mImageTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lPrototype));
  return mImportStatus = true;
}

// Turns the shader of the common profile into one material, kept in mEffectTable under the
// effect's id, and collects its textures as bindings under the same id. ImportInstanceEffect later
// clones both, so effects must be read before materials.
bool KFbxReaderColladaImpl::ImportEffect(xmlNode* pEffect) {
  KString lId = ColladaGetAttribute(pEffect, "id");
  xmlNode* lProfile = ColladaFindChildByName(pEffect, "profile_COMMON");
  if (!lProfile) {
    ReportError("no common profile found for library " + lId);
    return mImportStatus = false;
  }
  xmlNode* lTechnique = ColladaFindTechnique(lProfile);
  // The first element in the technique is taken as the shader, and its name chooses the class of
  // the material.
  xmlNode* lShader = lTechnique ? ColladaNextElement(lTechnique->children) : nullptr;
  if (!lShader) return mImportStatus = false;
  KString lShaderName = ColladaElementName(lShader);
  // A phong material sets all three pointers and a lambert one leaves lPhong null. Any other
  // shader sets lMaterial alone, so below "!lLambert" means neither phong nor lambert, and values
  // go to properties found by name.
  KFbxSurfacePhong* lPhong = nullptr;
  KFbxSurfaceLambert* lLambert = nullptr;
  KFbxSurfaceMaterial* lMaterial = nullptr;
  if (lShaderName.CompareNoCase("phong") == 0) {
    lMaterial = lLambert = lPhong = KFbxSurfacePhong::Create(&mManager, lId.Buffer());
    // Reflection is off unless a "reflectivity" parameter below gives a factor.
    if (lPhong) lPhong->GetReflectionFactor().Set(0.0);
  } else if (lShaderName.CompareNoCase("lambert") == 0) {
    lMaterial = lLambert = KFbxSurfaceLambert::Create(&mManager, lId.Buffer());
  } else {
    lMaterial = KFbxSurfaceMaterial::Create(&mManager, lId.Buffer());
    // The shader's own name is kept as the shading model, since the class alone does not tell it.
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
    KString lColorText = ColladaGetContent(lColorNode);
    // A channel that holds a texture holds no colour; the colour the
    // toolkit kept beside the texture stands for it.
    const bool lHasColor = lColorNode || ColladaFindOwnExtra(ColladaFindChildByName(lParameter, "texture"),
                                                             "color", lColorText);
    // The text comes from "color" if there is one, and from the toolkit's extra only otherwise,
    // because the test above stops at the first. The parsed colour counts only where lHasColor is
    // true, and lFloat likewise only where lFloatNode is set.
    KgeRGBAVector lColor = ColladaParseColor(lColorText.Buffer());
    KString lFloatText = ColladaGetContent(lFloatNode);
    const char* lCursor = lFloatText.Buffer();
    double lFloat = ColladaParseDouble(&lCursor);
    if (lName == "emission" || lName == "ambient" || lName == "diffuse") {
      if (lHasColor) {
        if (lLambert) {
          KFbxTypedProperty<fbxDouble3> lColorProperty =
              lName == "emission" ? lLambert->GetEmissiveColor()
              : lName == "ambient" ? lLambert->GetAmbientColor() : lLambert->GetDiffuseColor();
          KFbxTypedProperty<double> lFactor =
              lName == "emission" ? lLambert->GetEmissiveFactor()
              : lName == "ambient" ? lLambert->GetAmbientFactor() : lLambert->GetDiffuseFactor();
          lColorProperty.Set(ToDouble3(lColor));
          // The colour in the document is the final one, so the factor is set to 1 to leave it
          // unscaled.
          lFactor.Set(1.0);
        } else {
          SetOtherColour(lName == "emission" ? "EmissiveColor"
                         : lName == "ambient" ? "AmbientColor" : "DiffuseColor", lColor);
        }
      }
    } else if (lName == "specular") {
      if (lHasColor && lPhong) {
        lPhong->GetSpecularColor().Set(ToDouble3(lColor));
        lPhong->GetSpecularFactor().Set(1.0);
      } else if (lHasColor && !lLambert) {
        // A lambert material takes no specular colour, and drops it without a warning; "shininess"
        // is treated the same way.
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
        if (lHasColor) lPhong->GetReflectionColor().Set(ToDouble3(lColor));
      } else if (!lLambert) {
        if (lHasColor) SetOtherColour("ReflectionColor", lColor);
      } else {
        // Only a lambert material gets here, having no reflection to set. The same holds for
        // "reflectivity".
        Unsupported(lName);
      }
    } else if (lName == "reflectivity") {
      if (lPhong) {
        if (lFloatNode) lPhong->GetReflectionFactor().Set(lFloat);
      } else if (!lLambert) {
        if (lFloatNode) SetOtherNumber("ReflectionFactor", lFloat);
      } else {
        Unsupported(lName);
      }
    } else if (lName == "transparency") {
      if (lFloatNode && lLambert) {
        // Holds for phong as well, since lLambert is set for both.
        lLambert->GetTransparencyFactor().Set(lFloat);
      } else if (lFloatNode) {
        SetOtherNumber("TransparencyFactor", lFloat);
      }
    } else if (lName == "transparent") {
      if (lLambert) {
        if (lHasColor) lLambert->GetTransparentColor().Set(ToDouble3(lColor));
      } else if (lHasColor) {
        SetOtherColour("TransparentColor", lColor);
      }
    } else if (lName == "index_of_refraction") {
      Unsupported(lName);
    }
    for (const ColourParameter& lChannel : kColourParameters) {
      if (lName != lChannel.name) continue;
      std::vector<xmlNode*> lTextures;
      ColladaFindChildrenByName(lParameter, "texture", lTextures);
      // The result is not used: a texture that cannot be found leaves its channel unbound and the
      // effect goes on. Textures are bound whatever the shader, even where the colour of the same
      // parameter was dropped.
      for (xmlNode* lTexture : lTextures) ImportTexture(lTexture, lId, lChannel.channel);
    }
  }
  mEffectTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lMaterial));
  return mImportStatus = true;
}

KString KFbxReaderColladaImpl::ResolveTextureImage(const xmlNode* pTexture, const KString& pName) const {
  // Some documents name the image directly, and that is tried first. Otherwise the name is
  // followed in steps: the "newparam" of that sid holds a "sampler2D", whose "source" is the sid
  // of another "newparam" with a "surface", whose "init_from" names the image.
  if (mImageTable.Find(pName.Buffer()) >= 0) return pName;
  // The parameter of that sid nearest the texture: in the technique, the
  // profile or the effect around it.
  auto FindParameter = [&](const KString& pSid, const char* pKind) -> const xmlNode* {
    for (const xmlNode* lScope = pTexture ? pTexture->parent : nullptr; lScope; lScope = lScope->parent) {
      for (const xmlNode* lChild = ColladaNextElement(lScope->children); lChild;
           lChild = ColladaNextElement(lChild->next)) {
        if (ColladaIsElement(lChild, "newparam") && ColladaGetAttribute(lChild, "sid") == pSid) {
          // A parameter with the right sid but another kind of value is passed over, and the
          // search goes on outwards.
          if (const xmlNode* lValue = ColladaFindChildByName(lChild, pKind)) return lValue;
        }
      }
      // The effect's own children have been searched by now. Going further up would leave the
      // effect whose parameters the texture may use.
      if (ColladaIsElement(lScope, "effect")) break;
    }
    return nullptr;
  };
  const xmlNode* lSampler = FindParameter(pName, "sampler2D");
  const KString lSurfaceSid = ColladaGetContent(ColladaFindChildByName(lSampler, "source")).Pad(2);
  const xmlNode* lSurface = lSurfaceSid.IsEmpty() ? nullptr : FindParameter(lSurfaceSid, "surface");
  return ColladaGetContent(ColladaFindChildByName(lSurface, "init_from")).Pad(2);
}

// Finds or makes the scene texture for one use of an image and adds it to the effect's bindings.
// False means that the image is unknown or the texture could not be made, and nothing is bound
// then.
bool KFbxReaderColladaImpl::ImportTexture(xmlNode* pTexture, const KString& pEffectId,
                                          int pChannel) {
  KString lImageName = ColladaGetAttribute(pTexture, "texture");
  const KString lImageId = ResolveTextureImage(pTexture, lImageName);
  int lIndex = mImageTable.Find(lImageId.Buffer());
  if (lIndex < 0) {
    // The effect reads on without this texture.
    ReportWarning("Image not found: " + lImageName);
    return false;
  }
  auto* lPrototype = reinterpret_cast<KFbxTexture*>(mImageTable.GetReferenceAt(lIndex));
  int lWrapU = 0, lWrapV = 0, lBlend = 0;
  xmlNode* lMaya = ColladaFindTechniqueByProfile(ColladaFindChildByName(pTexture, "extra"), "MAYA");
  for (xmlNode* lChild = lMaya ? ColladaNextElement(lMaya->children) : nullptr; lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    KString lText = ColladaGetContent(lChild);
    if (lName == "wrapU") {
      // Only the text "false", in any case, gives 1. Any other text, or no element at all, leaves
      // 0.
      lWrapU = EqualNoCase(lText.Buffer(), "false") ? 1 : 0;
    } else if (lName == "wrapV") {
      lWrapV = EqualNoCase(lText.Buffer(), "false") ? 1 : 0;
    } else if (lName == "blend_mode") {
      if (EqualNoCase(lText.Buffer(), "none")) {
        lBlend = 0;
      } else {
        // Every mode but "none" is treated as "add", and one that is neither is also warned of.
        lBlend = 1;
        if (!EqualNoCase(lText.Buffer(), "add")) WarnOnce(lName, "texture blend mode not recognized: " + lText);
      }
    } else {
      WarnOnce(lName, "this texture parameter not supported: " + lName);
    }
  }
  // An image stands for one texture wherever the effects use it alike (the
  // same wrapping and blending): a texture several materials' channels use
  // is one texture of the scene, as it was one image of the document.
  const KString lKey = lImageId + (lMaya ? "\n" + KString(lWrapU) + KString(lWrapV) + KString(lBlend) : KString());
  KFbxTexture* lTexture = nullptr;
  // The key is the image id alone without a MAYA technique, and otherwise the id, a line break and
  // the three settings. A use without the technique therefore never shares a texture with one that
  // spells out the default settings, as only the latter has them set on its texture.
  const int lShared = mSharedTextureTable.Find(lKey.Buffer());
  if (lShared >= 0) {
    lTexture = reinterpret_cast<KFbxTexture*>(mSharedTextureTable.GetReferenceAt(lShared));
  } else {
    // Named after the "texture" attribute, which may be a sampler's sid and not the image id. A
    // shared texture keeps the name from its first use.
    lTexture = KFbxTexture::Create(&mManager, lImageName.Buffer());
    if (!lTexture) return false;
    if (lMaya) {
      lTexture->SetWrapMode(lWrapU, lWrapV);
      lTexture->SetBlendMode(lBlend);
      lTexture->SetMaterialUse(0);
    }
    CopyExactName(lTexture, lPrototype);
    lTexture->SetFileName(lPrototype->GetFileName());
    lTexture->SetRelativeFileName(lPrototype->GetRelativeFileName());
    mSharedTextureTable.Add(lKey.Buffer(), reinterpret_cast<kReference>(lTexture));
  }
  // Marked for shared textures too, so that ImportUnusedImages leaves out each image that a
  // texture was bound for.
  mUsedImages.insert(lPrototype);
  ColladaTextureBindings* lBindings = FindBindings(pEffectId);
  if (!lBindings) lBindings = NewBindings(pEffectId);
  // Bound to layer 0. BindTexture later reads the layer and channel to choose the element on the
  // mesh.
  lBindings->push_back({lTexture, 0, pChannel});
  return true;
}

// Keeps images that no effect used in the scene, as videos with the same file names. It must run
// after the effects, since mUsedImages is filled only by ImportTexture; earlier, every image would
// look unused. Failure is told by the result alone, and mImportStatus is not changed.
bool KFbxReaderColladaImpl::ImportUnusedImages(KFbxScene& pScene) {
  for (int i = 0; i < mImageTable.GetCount(); ++i) {
    auto* lPrototype = reinterpret_cast<KFbxTexture*>(mImageTable.GetReferenceAt(i));
    if (!lPrototype || mUsedImages.count(lPrototype)) continue;
    KFbxVideo* lVideo = KFbxVideo::Create(&mManager, lPrototype->GetName());
    if (!lVideo || !pScene.ConnectSrcObject(lVideo)) return false;
    CopyExactName(lVideo, lPrototype);
    lVideo->SetFileName(lPrototype->GetFileName());
    lVideo->SetRelativeFileName(lPrototype->GetRelativeFileName());
  }
  return true;
}

// Makes the material of one "material" element as a clone of its effect's, so that several
// materials can use one effect under names of their own. It fails if the effect is not in
// mEffectTable yet.
bool KFbxReaderColladaImpl::ImportInstanceEffect(xmlNode* pMaterial) {
  KString lId = ColladaGetAttribute(pMaterial, "id");
  xmlNode* lInstance = ColladaFindChildByName(pMaterial, "instance_effect");
  if (!lInstance) {
    ReportError("no instance effect found for library " + lId);
    return mImportStatus = false;
  }
  KString lUrl = ColladaGetAttribute(lInstance, "url");
  // The first character, the "#" of a reference within the document, is dropped: "#fx" looks up
  // "fx".
  int lIndex = mEffectTable.Find(lUrl.Mid(1).Buffer());
  if (lIndex < 0) {
    ReportError("Effect not found: " + lUrl);
    return mImportStatus = false;
  }
  auto* lEffect = reinterpret_cast<KFbxSurfaceMaterial*>(mEffectTable.GetReferenceAt(lIndex));
  auto* lCopy = static_cast<KFbxSurfaceMaterial*>(lEffect->Clone(2));
  if (!lCopy) return mImportStatus = false;
  // The clone was made from a material named after the effect, so it is given the material's id
  // here.
  lCopy->SetName(lId.Buffer(), false);
  KString lExact;
  if (ColladaFindOwnExtra(pMaterial, "name", lExact)) mExactNames[lCopy] = lExact;
  NoteGivenName(pMaterial, lCopy, lId);
  mMaterialTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lCopy));
  // Every material instantiating the effect gets its own copy of the
  // effect's texture bindings.
  if (ColladaTextureBindings* lBindings = FindBindings(lUrl.Mid(1))) {
    // Only the list is copied. Its entries point to the same textures as the effect's, so
    // materials of one effect share textures while their lists can differ.
    ColladaTextureBindings lCopyOfBindings = *lBindings;
    *NewBindings(lId) = lCopyOfBindings;
  }
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1

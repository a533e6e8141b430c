// FBX 5 files: materials, textures, videos, the "Media" section and the
// merging of equal textures and materials.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"
#include "core/files/kpath.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The version of the first files whose "Shininess" is the exponent itself;
// older files store it multiplied by 1.28.
constexpr int kShininessExponentVersion = 3000;
constexpr double kOldShininessScale = 1.28;

// A value read with the default 0 when the field holds fewer.
double NextDouble(KFbx& pFbx) {
  return pFbx.FieldReadGetRemain() > 0 ? pFbx.FieldReadDouble() : 0.0;
}

// pCount doubles of field pField into pValues; false (nothing read) without
// the field.
bool ReadDoubles(KFbx& pFbx, const char* pField, double* pValues, int pCount) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  for (int i = 0; i < pCount; ++i) pValues[i] = NextDouble(pFbx);
  pFbx.FieldReadEnd();
  return true;
}

// An FBX 5 colour field: the colour as given, its factor 1.
void ReadColour(KFbx& pFbx, const char* pField, KFbxTypedProperty<fbxDouble3> pColour,
                KFbxTypedProperty<double> pFactor) {
  double lValues[3];
  if (!ReadDoubles(pFbx, pField, lValues, 3)) return;
  pColour.Set(fbxDouble3(lValues[0], lValues[1], lValues[2]));
  pFactor.Set(1.0);
}

// The text field pField as a value of pTexts; false without the field.
bool ReadTextValue(KFbx& pFbx, const char* pField, const TextureFieldTexts& pTexts, int& pValue) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  pValue = TextureFieldValue(pTexts, pFbx.FieldReadString());
  pFbx.FieldReadEnd();
  return true;
}

// "ModelUVTranslation", "ModelUVScaling", "Texture_Alpha_Source" and
// "Cropping": the texture fields both layouts read alike.
void ReadSharedTextureFields(KFbx& pFbx, KFbxTexture& pTexture) {
  double lUV[2];
  if (ReadDoubles(pFbx, "ModelUVTranslation", lUV, 2)) pTexture.SetUVTranslation(lUV[0], lUV[1]);
  if (ReadDoubles(pFbx, "ModelUVScaling", lUV, 2)) pTexture.SetUVScaling(lUV[0], lUV[1]);
  int lSource = 0;
  if (ReadTextValue(pFbx, "Texture_Alpha_Source", kTextureAlphaSource, lSource)) {
    pTexture.SetAlphaSource(lSource);
  }
  if (pFbx.FieldReadBegin("Cropping")) {
    int lValues[4];
    for (int& lValue : lValues) lValue = pFbx.FieldReadGetRemain() > 0 ? pFbx.FieldReadInt() : 0;
    // The setter crosses its middle two arguments over.
    pTexture.SetCropping(lValues[0], lValues[2], lValues[1], lValues[3]);
    pFbx.FieldReadEnd();
  }
}

// pValue within [0, 1] (not a number gives 0).
double Clamped(double pValue) { return !(pValue >= 0.0) ? 0.0 : pValue > 1.0 ? 1.0 : pValue; }

// pKey mixed with the bits of pValue (-0 as 0).
uint64_t MixKey(uint64_t pKey, double pValue) {
  const double lValue = pValue + 0.0;
  uint64_t lBits;
  std::memcpy(&lBits, &lValue, sizeof lBits);
  pKey = (pKey ^ lBits) * 0x100000001b3ull;
  return pKey ^ (pKey >> 29);
}

uint64_t MixKey(uint64_t pKey, const char* pText) {
  for (; *pText; ++pText) pKey = (pKey ^ static_cast<unsigned char>(*pText)) * 0x100000001b3ull;
  return pKey;
}

// Merges the objects of pItems that pSame finds equal into the first of
// them: every direct-array entry of the layer elements pElementOf gives is
// replaced, other connections (but the scene's) move to the first, and the
// later ones leave pFbx's object names and are destroyed. pKey gives keys
// equal for any two objects pSame finds equal (false when it has none for
// an object): each object is then compared only with those of its key, in
// the order comparing all pairs takes.
template <typename T, typename Element>
void MergeEqualObjects(IFbxObject& pFbx, KFbxScene& pScene, const std::vector<T*>& pItems,
                       bool (*pSame)(const T&, const T&), bool (*pKey)(const T&, uint64_t&),
                       Element* (*pElementOf)(KFbxLayer&)) {
  const size_t lCount = pItems.size();
  std::vector<uint64_t> lKeys(lCount, 0);
  for (size_t i = 0; i < lCount; ++i) {
    if (pItems[i] && !pKey(*pItems[i], lKeys[i])) {
      lKeys.assign(lCount, 0);  // one group of all
      break;
    }
  }
  std::unordered_map<uint64_t, std::vector<size_t>> lGroups;
  for (size_t i = 0; i < lCount; ++i) lGroups[lKeys[i]].push_back(i);
  std::unordered_map<T*, T*> lInto;
  // The merged objects in the order of pItems (the order they were made).
  std::vector<size_t> lMerged;
  for (size_t j = 0; j < lCount; ++j) {
    if (!pItems[j] || lInto.count(pItems[j])) continue;
    const std::vector<size_t>& lGroup = lGroups[lKeys[j]];
    for (auto lAt = lGroup.rbegin(); lAt != lGroup.rend() && *lAt > j; ++lAt) {
      const size_t i = *lAt;
      if (pItems[i] && pItems[i] != pItems[j] && !lInto.count(pItems[i]) &&
          pSame(*pItems[i], *pItems[j])) {
        lInto[pItems[i]] = pItems[j];
        lMerged.push_back(i);
      }
    }
  }
  if (lInto.empty()) return;
  std::sort(lMerged.begin(), lMerged.end());
  for (int g = 0; g < pScene.GetGeometryCount(); ++g) {
    KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    for (int l = 0; lGeometry && l < lGeometry->GetLayerCount(); ++l) {
      KFbxLayer* lLayer = lGeometry->GetLayer(l);
      Element* lElement = lLayer ? pElementOf(*lLayer) : nullptr;
      if (!lElement) continue;
      auto& lArray = lElement->GetDirectArray();
      for (int k = 0; k < lArray.GetCount(); ++k) {
        const auto lFound = lInto.find(lArray.GetAt(k));
        if (lFound != lInto.end()) lArray.SetAt(k, lFound->second);
      }
    }
  }
  // The merged objects leave the name map in one pass over it.
  std::unordered_set<const KFbxObject*> lNames;
  for (const auto& lPair : lInto) lNames.insert(lPair.first);
  pFbx.RemoveObjectEntries(lNames);
  // Their destinations (but the scene) move to the object each is merged
  // into, in the order the merged objects were made.
  for (const size_t i : lMerged) {
    T* lItem = pItems[i];
    T* lTarget = lInto[lItem];
    std::vector<KFbxPlug*> lDestinations;
    for (int d = 0; KFbxPlug* lDst = lItem->GetDstObject(KFbxClassId(), d); ++d) {
      if (lDst != &pScene) lDestinations.push_back(lDst);
    }
    for (KFbxPlug* lDst : lDestinations) {
      if (!lDst->IsConnectedSrcObject(lTarget)) lDst->ConnectSrcObject(lTarget);
    }
  }
  // Then they go, the last made first: no object made before one that goes
  // moves in the scene's and the manager's long lists, where each is then
  // found at once.
  for (auto lAt = lMerged.rbegin(); lAt != lMerged.rend(); ++lAt) {
    T* lItem = pItems[*lAt];
    pScene.DisconnectSrcObject(lItem);
    lItem->Destroy();
  }
}

// A texture's name is part of what it is too: a shared texture is written
// in each model that uses it under its one name, so only textures of one
// name and equal settings are copies of one texture ("Wall1" and "Wall2",
// which IsSameAs takes for one, are two textures of the file).
bool SameTexture(const KFbxTexture& pA, const KFbxTexture& pB) {
  return std::strcmp(pA.GetName(), pB.GetName()) == 0 && pA.IsSameAs(pB);
}
// A material's name is part of what it is: only materials of one name and
// the same values are one material (a geometry's copy of a shared one).
bool SameMaterial(const KFbxSurfaceMaterial& pA, const KFbxSurfaceMaterial& pB) {
  return std::strcmp(pA.GetName(), pB.GetName()) == 0 && pA.HasSamePropertyValues(pB);
}

// Equal textures have the same name and file name.
bool TextureKey(const KFbxTexture& pTexture, uint64_t& pKey) {
  pKey = MixKey(MixKey(0xcbf29ce484222325ull, pTexture.GetName()), pTexture.GetFileName());
  return true;
}

// Equal materials have the same name and the same emissive, ambient and
// diffuse colours; none for a material without them.
bool MaterialKey(const KFbxSurfaceMaterial& pMaterial, uint64_t& pKey) {
  static const char* const kColours[] = {"EmissiveColor", "AmbientColor", "DiffuseColor"};
  pKey = MixKey(0xcbf29ce484222325ull, pMaterial.GetName());
  for (const char* lName : kColours) {
    const KFbxProperty lProperty = pMaterial.FindProperty(lName);
    fbxDouble3 lValue;
    if (!lProperty.IsValid() || lProperty.GetPropertyDataType().GetType() != eFbxDouble3 ||
        !lProperty.Get(&lValue, eFbxDouble3)) {
      return false;
    }
    for (int c = 0; c < 3; ++c) pKey = MixKey(pKey, lValue[c]);
  }
  return true;
}
KFbxLayerElementTexture* DiffuseTexturesOf(KFbxLayer& pLayer) {
  return pLayer.GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
}
KFbxLayerElementMaterial* MaterialsOf(KFbxLayer& pLayer) { return pLayer.GetMaterials(); }

}  // namespace

// Lists of a geometry block -------------------------------------------------------

bool KFbxReaderFbx::ReadMaterialList(KFbxLayerContainer& pGeometry) {
  if (!IsOptionOn("MATERIAL")) return true;
  while (mFbx->FieldReadBegin("Material")) {
    const KString lName = StripNameSpacePrefix(mFbx->FieldReadString());
    KFbxSurfaceLambert* lMaterial = nullptr;
    if (mFbx->FieldReadBlockBegin()) {
      lMaterial = CreateMaterial(mFbx->FieldReadString("ShadingModel", "phong"), lName.Buffer());
      if (lMaterial) ReadMaterial(*lMaterial);
      mFbx->FieldReadBlockEnd();
    } else {
      // A block that cannot be entered leaves the defaults.
      lMaterial = KFbxSurfacePhong::Create(&mManager, lName.Buffer());
    }
    // A material the geometry does not take is not kept.
    if (lMaterial && pGeometry.AddMaterial(lMaterial) < 0) lMaterial->Destroy();
    mFbx->FieldReadEnd();
  }
  return true;
}

bool KFbxReaderFbx::ReadTextureList(KFbxLayerContainer& /*pGeometry*/) {
  if (!IsOptionOn("TEXTURE")) return true;
  while (mFbx->FieldReadBegin("Texture")) {
    if (KFbxTexture* lTexture = KFbxTexture::Create(&mManager, "")) {
      if (ReadTexture(*lTexture)) {
        mModelTextures.push_back(lTexture);
      } else {
        lTexture->Destroy();
      }
    }
    mFbx->FieldReadEnd();
  }
  return true;
}

// Materials -----------------------------------------------------------------------

KFbxSurfaceLambert* KFbxReaderFbx::CreateMaterial(const char* pShadingModel, const char* pName) {
  KString lModel(pShadingModel);
  lModel = lModel.Lower();
  KFbxSurfaceLambert* lMaterial = lModel == "lambert" ? KFbxSurfaceLambert::Create(&mManager, pName)
                                                      : KFbxSurfacePhong::Create(&mManager, pName);
  if (lMaterial) lMaterial->GetShadingModel().Set(lModel);
  return lMaterial;
}

bool KFbxReaderFbx::ReadMaterial(KFbxSurfaceLambert& pMaterial) {
  KFbx& lFbx = *mFbx;
  if (!IsFbx5Layout()) {
    ReadObjectProperties(pMaterial);
    lFbx.FieldReadInt("Version", 100);
    pMaterial.GetMultiLayer().Set(lFbx.FieldReadInt("MultiLayer", 0) != 0);
    pMaterial.RebuildPropertyHandles();
    return true;
  }
  // A Lambert material has no specular colour, shininess or reflection.
  KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(&pMaterial);
  ReadColour(lFbx, "Ambient", pMaterial.GetAmbientColor(), pMaterial.GetAmbientFactor());
  ReadColour(lFbx, "Diffuse", pMaterial.GetDiffuseColor(), pMaterial.GetDiffuseFactor());
  if (lPhong) ReadColour(lFbx, "Specular", lPhong->GetSpecularColor(), lPhong->GetSpecularFactor());
  ReadColour(lFbx, "Emissive", pMaterial.GetEmissiveColor(), pMaterial.GetEmissiveFactor());
  double lValue = 0.0;
  if (lPhong && ReadDoubles(lFbx, "Shininess", &lValue, 1)) {
    if (mFbx->GetVersion() < kShininessExponentVersion) lValue /= kOldShininessScale;
    lPhong->GetShininessExponent().Set(lValue);
  }
  const fbxDouble3 lWhite(1.0, 1.0, 1.0);
  if (ReadDoubles(lFbx, "Alpha", &lValue, 1)) {
    pMaterial.GetTransparentColor().Set(lWhite);
    pMaterial.GetTransparencyFactor().Set(1.0 - lValue);
  }
  if (lPhong && ReadDoubles(lFbx, "Reflectivity", &lValue, 1)) {
    lPhong->GetReflectionFactor().Set(lValue);
    lPhong->GetReflectionColor().Set(lWhite);
  }
  return true;
}

// Textures ------------------------------------------------------------------------

bool KFbxReaderFbx::ReadTexture(KFbxTexture& pTexture) {
  KFbx& lFbx = *mFbx;
  if (!IsFbx5Layout()) {
    ReadObjectProperties(pTexture);
    // A texture keeps the object's name unless the block names it.
    const KString lName = StripNameSpacePrefix(lFbx.FieldReadString("TextureName", ""));
    if (!lName.IsEmpty()) pTexture.SetName(lName.Buffer());
    pTexture.SetFileName(lFbx.FieldReadString("FileName", ""));
    pTexture.SetRelativeFileName(lFbx.FieldReadString("RelativeFilename", ""));
    pTexture.SetMediaName(StripNameSpacePrefix(lFbx.FieldReadString("Media", "")).Buffer());
    pTexture.RebuildPropertyHandles();
    ReadSharedTextureFields(lFbx, pTexture);
    return true;
  }
  pTexture.SetName(StripNameSpacePrefix(lFbx.FieldReadString()).Buffer());
  if (!lFbx.FieldReadBlockBegin()) return true;
  pTexture.SetMediaName(StripNameSpacePrefix(lFbx.FieldReadString("Media", "")).Buffer());
  double lValues[3];
  if (ReadDoubles(lFbx, "Translation", lValues, 2)) {
    pTexture.SetDefaultTVector(KgeTVector(lValues[0], lValues[1], 0.0, 0.0));
  }
  if (ReadDoubles(lFbx, "Scaling", lValues, 2)) {
    pTexture.SetDefaultSVector(KgeTVector(lValues[0], lValues[1], 1.0, 0.0));
  }
  if (ReadDoubles(lFbx, "Rotation", lValues, 3)) {
    pTexture.SetDefaultRVector(KgeTVector(lValues[0], lValues[1], lValues[2], 0.0));
  }
  if (ReadDoubles(lFbx, "TextureAlpha", lValues, 1)) pTexture.SetDefaultAlpha(Clamped(lValues[0]));
  ReadSharedTextureFields(lFbx, pTexture);
  int lValue = 0;
  if (ReadTextValue(lFbx, "Texture_Mapping_Type", kTextureMappingType, lValue)) {
    pTexture.SetMappingType(lValue);
  }
  if (ReadTextValue(lFbx, "Texture_Planar_Mapping_Normal", kTexturePlanarNormal, lValue)) {
    pTexture.SetPlanarMappingNormal(lValue);
  }
  pTexture.SetSwapUV(lFbx.FieldReadInt("SwapUV", 0) != 0);
  pTexture.SetMaterialUse(lFbx.FieldReadInt("MaterialMode", 0));
  if (ReadTextValue(lFbx, "TextureUse", kTextureUse, lValue)) pTexture.SetTextureUse(lValue);
  const int lWrapU = lFbx.FieldReadInt("WrapU", 0);
  pTexture.SetWrapMode(lWrapU, lFbx.FieldReadInt("WrapV", 0));
  pTexture.SetBlendMode(lFbx.FieldReadInt("BlendMode", 0));
  lFbx.FieldReadBlockEnd();
  return true;
}

// Videos and media ------------------------------------------------------------------

KString KFbxReaderFbx::ResolveMediaFileName(const KString& pAbsolute, const KString& pRelative) {
  // "D:/art/a.png" is another machine's name, not one below the folder.
  auto Joined = [this](const KString& pName) {
    const char* lText = pName.Buffer();
    const bool lDrive = pName.GetLen() >= 2 && lText[1] == ':' &&
                        ((lText[0] >= 'A' && lText[0] <= 'Z') || (lText[0] >= 'a' && lText[0] <= 'z'));
    return pName.IsEmpty() ? KString() : lDrive ? pName : mFbx->GetJoinedPath(lText);
  };
  const KString lAbsolute = Joined(pAbsolute);
  const KString lRelative = Joined(pRelative);
  if (!lAbsolute.IsEmpty() && FileExists(lAbsolute.Buffer())) return lAbsolute;
  if (!lRelative.IsEmpty() && FileExists(lRelative.Buffer())) return lRelative;
  if (!pAbsolute.IsEmpty()) return lAbsolute;
  return lRelative;
}

KString KFbxReaderFbx::ReadVideoFileName(KString* pRelative) {
  KFbx& lFbx = *mFbx;
  bool lOriginalFormat = true;
  KString lOriginalName;
  if (lFbx.FieldReadInt("Version", 100) > 100) {
    lOriginalFormat = lFbx.FieldReadInt("OriginalFormat", 1) != 0;
    lOriginalName = lFbx.FieldReadString("OriginalFilename", "");
  }
  KString lAbsolute(lFbx.FieldReadString("Filename", ""));
  const KString lRelative(lFbx.FieldReadString("RelativeFilename", ""));
  if (pRelative) *pRelative = lRelative;
  if (lFbx.FieldReadBegin("Content")) {
    KString lFile = lAbsolute;
    KString lFileRelative = lRelative;
    bool lExtracted = false;
    const bool lAvailable = mFbx->ExtractEmbeddedFile(lFile, lFileRelative, "", &lExtracted);
    lFbx.FieldReadEnd();
    if (lAvailable) {
      // Stored bytes that are a TIFF conversion go back to an image file;
      // only a file this read wrote is converted (and so removed).
      if (lExtracted && !lOriginalFormat) {
        ConvertExtractedMedia(mManager, lOriginalName.Buffer(), lFile, lFileRelative);
      }
      return lFile;
    }
  }
  return ResolveMediaFileName(lAbsolute, lRelative);
}

bool KFbxReaderFbx::ReadVideo(KFbxVideo& pVideo) {
  if (IsFbx5Layout()) return true;
  KFbx& lFbx = *mFbx;
  ReadObjectProperties(pVideo);
  // The clip's path is a text property, which the property block reader
  // leaves alone.
  KString lPath = pVideo.FindProperty("Path").GetString();
  if (lFbx.FieldReadBeginInstance("Properties", 0)) {
    if (lFbx.FieldReadBlockBegin()) {
      if (lFbx.FieldReadInt("Version", 0) >= 100) {
        const KString lStored(lFbx.FieldReadString("Path", ""));
        if (!lStored.IsEmpty()) lPath = lStored;
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
  if (!lPath.IsEmpty()) pVideo.SetFileName(lPath.Buffer());
  pVideo.RebuildPropertyHandles();
  return ReadVideoFileFields(*mFbx, mManager, pVideo);
}

bool KFbxReaderFbx::ReadMedia(KFbxScene& pScene) {
  if (!IsFbx5Layout()) return true;
  KFbx& lFbx = *mFbx;
  // Media name -> position + 1 in lFiles; the first clip of a name counts.
  KSortedStringMap lNames(16);
  lNames.SetCaseSensitive(true);
  std::vector<KString> lFiles;
  std::vector<KString> lRelatives;
  std::vector<KString> lClipNames;
  if (EnterFieldBlock(lFbx, "Media")) {
    if (EnterFieldBlock(lFbx, "Video")) {
      while (lFbx.FieldReadBegin("Video")) {
        const KString lName = StripNameSpacePrefix(lFbx.FieldReadString());
        if (!lName.IsEmpty() && !lNames.Find(lName.Buffer()) && lFbx.FieldReadBlockBegin()) {
          if (KString(lFbx.FieldReadString("Type", "")) == "Clip") {
            KString lRelative;
            const KString lFile = ReadVideoFileName(&lRelative);
            if (!lFile.IsEmpty() && lNames.Add(lName.Buffer(), lFiles.size() + 1)) {
              lFiles.push_back(lFile);
              lRelatives.push_back(lRelative);
              lClipNames.push_back(lName);
            }
          }
          lFbx.FieldReadBlockEnd();
        }
        lFbx.FieldReadEnd();
      }
      LeaveFieldBlock(lFbx);
    }
    LeaveFieldBlock(lFbx);
  }
  if (lFiles.empty()) return true;
  std::vector<bool> lUsed(lFiles.size(), false);
  const auto lFileOf = [&](const char* pMedia) -> const KString* {
    const uintptr_t lAt = lNames.Find(pMedia);
    if (lAt == 0 || lAt > lFiles.size()) return nullptr;
    lUsed[lAt - 1] = true;
    return &lFiles[lAt - 1];
  };
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    KFbxTexture* lTexture = pScene.GetTexture(i);
    const KString* lFile = lTexture ? lFileOf(lTexture->GetMediaName().Buffer()) : nullptr;
    if (!lFile) continue;
    const KString lPath = CleanPath(lFile->Buffer());
    lTexture->SetFileName(lPath.Buffer());
    // The clip's relative name, as the file holds it: a clip without one
    // names an absolute file, whose path from here is not known where it
    // lies elsewhere (a writer makes one where the file is found).
    const KString& lRelative = lRelatives[static_cast<size_t>(lFile - lFiles.data())];
    if (!*lTexture->GetRelativeFileName()) lTexture->SetRelativeFileName(lRelative.Buffer());
  }
  KTypedArray<KFbxNode*> lNodes;
  pScene.FillNodeArrayByAttributeType(lNodes, KFbxNodeAttribute::eCAMERA, true);
  for (int i = 0; i < lNodes.GetCount(); ++i) {
    KFbxCamera* lCamera = lNodes.GetAt(i)->GetCamera();
    const char* lMedia = lCamera ? lCamera->GetBackgroundMediaName() : nullptr;
    const KString* lFile = lMedia ? lFileOf(lMedia) : nullptr;
    if (lFile) lCamera->SetBackgroundFileName(CleanPath(lFile->Buffer()).Buffer());
  }
  pScene.FillNodeArrayByAttributeType(lNodes, KFbxNodeAttribute::eLIGHT, true);
  for (int i = 0; i < lNodes.GetCount(); ++i) {
    KFbxLight* lLight = lNodes.GetAt(i)->GetLight();
    const char* lGobo = lLight ? lLight->GetGoboFileName() : nullptr;
    const KString* lFile = lGobo ? lFileOf(lGobo) : nullptr;
    if (lFile) lLight->SetGoboFileName(CleanPath(lFile->Buffer()).Buffer());
  }
  // A clip nothing names is kept as a video, in the order of the file.
  for (size_t i = 0; i < lFiles.size(); ++i) {
    if (lUsed[i]) continue;
    KFbxVideo* lVideo = KFbxVideo::Create(&mManager, lClipNames[i].Buffer());
    if (!lVideo) continue;
    const KString lPath = CleanPath(lFiles[i].Buffer());
    lVideo->SetFileName(lPath.Buffer());
    // Its relative name as the file holds it, as for a texture's clip.
    lVideo->SetRelativeFileName(lRelatives[i].Buffer());
    pScene.ConnectSrcObject(lVideo);
  }
  return true;
}

// Merges ------------------------------------------------------------------------------

bool KFbxReaderFbx::MergeDuplicateTextures(KFbxScene& pScene) {
  if (!IsFbx5Layout()) return true;
  std::vector<KFbxTexture*> lTextures;
  for (int i = 0; i < pScene.GetTextureCount(); ++i) lTextures.push_back(pScene.GetTexture(i));
  MergeEqualObjects<KFbxTexture, KFbxLayerElementTexture>(*mFbx, pScene, lTextures, SameTexture,
                                                          TextureKey, DiffuseTexturesOf);
  return true;
}

bool KFbxReaderFbx::MergeDuplicateMaterials(KFbxScene& pScene) {
  if (!IsFbx5Layout()) return true;
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  for (int i = 0; i < pScene.GetMaterialCount(); ++i) lMaterials.push_back(pScene.GetMaterial(i));
  MergeEqualObjects<KFbxSurfaceMaterial, KFbxLayerElementMaterial>(
      *mFbx, pScene, lMaterials, SameMaterial, MaterialKey, MaterialsOf);
  return true;
}

}  // namespace zevude_2006_11_1

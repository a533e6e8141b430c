// Material, texture and video blocks, shared by the readers of the object
// layout (FBX 6 "Properties60", FBX 7 "Properties70").

#include <cstring>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The material version from which the colour properties have their current
// layout.
constexpr int kMaterialColourVersion = 102;

// An old colour property: its value to pColor and 1.0 to pFactor.
void ConvertColour(KFbxObject& pMaterial, const char* pOld, const char* pColor,
                   const char* pFactor) {
  // Only blocks that carry the old property are converted. Without it, the function returns before
  // touching the new colour or its factor.
  const KFbxProperty lOld = pMaterial.FindProperty(pOld);
  if (!lOld.IsValid()) return;
  const fbxDouble3 lValue = lOld.GetDouble3();
  pMaterial.FindProperty(pColor).Set(&lValue, eFbxDouble3);
  // The old form held a single colour with no separate factor, so a factor of 1.0 keeps that
  // colour at full strength.
  const double lOne = 1.0;
  pMaterial.FindProperty(pFactor).Set(&lOne, eFbxDouble);
}

// An old number property copied (through pMap) to pNew.
void ConvertNumber(KFbxObject& pMaterial, const char* pOld, const char* pNew,
                   double (*pMap)(double)) {
  const KFbxProperty lOld = pMaterial.FindProperty(pOld);
  if (!lOld.IsValid()) return;
  double lValue = 0.0;
  // A value that can't be read as a double leaves pNew as it was, just like a missing property.
  if (!lOld.Get(&lValue, eFbxDouble)) return;
  // A null pMap means the number is copied unchanged.
  lValue = pMap ? pMap(lValue) : lValue;
  pMaterial.FindProperty(pNew).Set(&lValue, eFbxDouble);
}

}  // namespace

// Builds the material object first, fills it from the property block, then upgrades old colour
// properties. pSubType must not be null because its first character is read; an empty one falls
// back to the ShadingModel field, then to "Phong". Returns null if the object can't be created.
KFbxSurfaceMaterial* KFbxReaderFbxCommon::ReadMaterialBlock(const char* pSubType,
                                                             const char* pName,
                                                             const PropertyBlockForm& pForm) {
  // A block without a Version counts as 100, which is below kMaterialColourVersion, so it goes
  // through the old-property conversion.
  const int lVersion = mFbx->FieldReadInt("Version", 100);
  const KString lModel(*pSubType ? pSubType : mFbx->FieldReadString("ShadingModel", "Phong"));
  KFbxSurfaceMaterial* lMaterial = nullptr;
  KFbxSurfaceLambert* lLambert = nullptr;
  bool lPhong = false;
  if (lModel.CompareNoCase("Phong") == 0) {
    lLambert = KFbxSurfacePhong::Create(&mManager, pName);
    lMaterial = lLambert;
    lPhong = true;
  } else if (lModel.CompareNoCase("Lambert") == 0) {
    lLambert = KFbxSurfaceLambert::Create(&mManager, pName);
    lMaterial = lLambert;
  } else {
    // Any other shading model gets the base class. lLambert stays null, which keeps the conversion
    // below away from it.
    lMaterial = KFbxSurfaceMaterial::Create(&mManager, pName);
  }
  if (!lMaterial) return nullptr;
  lMaterial->GetShadingModel().Set(lModel);
  lMaterial->GetMultiLayer().Set(mFbx->FieldReadInt("MultiLayer", 0) != 0);
  // This has to come before the conversion, which looks up the old properties on the material
  // itself.
  ReadPropertyBlock(*lMaterial, pForm);
  if (lVersion < kMaterialColourVersion && lLambert) {
    ConvertColour(*lMaterial, "Emissive", "EmissiveColor", "EmissiveFactor");
    ConvertColour(*lMaterial, "Ambient", "AmbientColor", "AmbientFactor");
    ConvertColour(*lMaterial, "Diffuse", "DiffuseColor", "DiffuseFactor");
    // Opacity and transparency run in opposite directions: an Opacity of 0.25 becomes a
    // TransparencyFactor of 0.75.
    ConvertNumber(*lMaterial, "Opacity", "TransparencyFactor",
                  [](double pValue) { return 1.0 - pValue; });
    // These target properties are converted for the Phong class only; a Lambert material stops
    // after the shared ones.
    if (lPhong) {
      ConvertColour(*lMaterial, "Specular", "SpecularColor", "SpecularFactor");
      ConvertNumber(*lMaterial, "Shininess", "ShininessExponent", nullptr);
      ConvertNumber(*lMaterial, "Reflectivity", "ReflectionFactor", nullptr);
    }
  }
  // Done last, once both the property block and the conversion have finished with the properties.
  lMaterial->RebuildPropertyHandles();
  return lMaterial;
}

// Applies the names first, then the property block, then the separate UV, alpha and cropping
// fields. An absent UV or cropping field leaves the texture's setting alone, and the result is
// true on every path.
bool KFbxReaderFbxCommon::ReadTextureBlock(KFbxTexture& pTexture, const PropertyBlockForm& pForm) {
  const KString lName(AfterPrefix(mFbx->FieldReadString("TextureName", "")));
  pTexture.SetName(lName.Buffer());
  pTexture.SetFileName(mFbx->FieldReadString("FileName", ""));
  pTexture.SetRelativeFileName(mFbx->FieldReadString("RelativeFilename", ""));
  pTexture.SetMediaName(AfterPrefix(mFbx->FieldReadString("Media", "")));
  ReadPropertyBlock(pTexture, pForm);
  pTexture.RebuildPropertyHandles();
  // The two reads depend on order, U before V, and FieldReadEnd is called only when FieldReadBegin
  // succeeded.
  if (mFbx->FieldReadBegin("ModelUVTranslation")) {
    const double lU = mFbx->FieldReadDouble();
    const double lV = mFbx->FieldReadDouble();
    pTexture.SetUVTranslation(lU, lV);
    mFbx->FieldReadEnd();
  }
  if (mFbx->FieldReadBegin("ModelUVScaling")) {
    const double lU = mFbx->FieldReadDouble();
    const double lV = mFbx->FieldReadDouble();
    pTexture.SetUVScaling(lU, lV);
    mFbx->FieldReadEnd();
  }
  const char* lAlpha = mFbx->FieldReadString("Texture_Alpha_Source", "");
  // The match is exact and case-sensitive. A missing field or any other text gives 0.
  pTexture.SetAlphaSource(std::strcmp(lAlpha, "RGB_Intensity") == 0 ? 1
                          : std::strcmp(lAlpha, "Alpha_Black") == 0 ? 2
                                                                     : 0);
  if (mFbx->FieldReadBegin("Cropping")) {
    int lValues[4];
    // The values are read in file order, so a stored 10, 20, 30, 40 reaches the setter as 10, 30,
    // 20, 40.
    for (int& lValue : lValues) lValue = mFbx->FieldReadInt();
    // The setter takes values 0, 2, 1, 3.
    pTexture.SetCropping(lValues[0], lValues[2], lValues[1], lValues[3]);
    mFbx->FieldReadEnd();
  }
  return true;
}

// pFileName is both input and output: it names the extracted file on entry and may name a
// different one on return.
void ConvertExtractedMedia(KZevUdeManager& pManager, const char* pOriginalFilename,
                           KString& pFileName, KString& pRelativeName) {
  KFbxImageData lImage;
  lImage.SetFileName(pOriginalFilename ? pOriginalFilename : "");
  lImage.SetMode(0);
  // Keeps the name from before the calls below, for the comparison at the end.
  const KString lExtracted = pFileName;
  // If the file can't be read as a TIFF there is nothing to convert, and the relative name is
  // kept.
  if (!ReadTiffImage(pFileName, lImage, true)) return;
  ConvertMediaToTiff(pFileName);
  const KFbxClassId& lConverterClass = KFbxImageConverter::ClassId;
  const int lConverters = pManager.GetSrcObjectCount(lConverterClass);
  for (int i = 0; i < lConverters; ++i) {
    auto* lConverter = dynamic_cast<KFbxImageConverter*>(pManager.GetSrcObject(lConverterClass, i));
    // Converters are tried in index order and the first to report success ends the search.
    if (lConverter && lConverter->Convert(1, pFileName, lImage)) break;
  }
  if (lConverters == 0) WriteImageAsTiff(pFileName, false, lImage);
  // The relative name described the extracted file, so it is cleared once the file name differs.
  if (pFileName != lExtracted) pRelativeName = "";
}

bool KFbxReaderFbxCommon::ReadVideoBlock(KFbxVideo& pVideo, const PropertyBlockForm& pForm) {
  ReadPropertyBlock(pVideo, pForm);
  pVideo.RebuildPropertyHandles();
  const KString lPath = pVideo.FindProperty("Path").GetString();
  // Set before ReadVideoFileFields, which takes its starting file name from the video. An empty
  // Path keeps the name already there.
  if (!lPath.IsEmpty()) pVideo.SetFileName(lPath.Buffer());
  return ReadVideoFileFields(*mFbx, mManager, pVideo);
}

bool ReadVideoFileFields(IFbxObject& pFbx, KZevUdeManager& pManager, KFbxVideo& pVideo) {
  pVideo.SetUseMipMap(pFbx.FieldReadInt("UseMipMap", 0) != 0);
  // A missing Version reads as 0, so the original format and filename are taken only from blocks
  // that state a version above 100.
  if (pFbx.FieldReadInt("Version", 0) > 100) {
    pVideo.SetOriginalFormat(pFbx.FieldReadInt("OriginalFormat", 0) != 0);
    pVideo.SetOriginalFilename(pFbx.FieldReadString("OriginalFilename", ""));
  }
  pFbx.FieldReadString("Filename", "");
  KString lFileName(pVideo.GetFileName() ? pVideo.GetFileName() : "");
  KString lRelative(pFbx.FieldReadString("RelativeFilename", ""));
  if (pFbx.FieldReadBegin("Content")) {
    bool lExtracted = false;
    // Both names are passed as variables and stored on the video only further down, so a name
    // changed by extraction or conversion is the one kept.
    const bool lAvailable = pFbx.ExtractEmbeddedFile(lFileName, lRelative, "", &lExtracted);
    pFbx.FieldReadEnd();
    // Stored bytes that are a TIFF conversion go back to the original
    // format; only a file this read wrote is converted (and so removed).
    if (lAvailable && lExtracted && !pVideo.GetOriginalFormat()) {
      ConvertExtractedMedia(pManager, pVideo.GetOriginalFilename(), lFileName, lRelative);
    }
  }
  pVideo.SetFileName(lFileName.Buffer());
  pVideo.SetRelativeFileName(lRelative.Buffer());
  // False means only that no file name is known; true does not show that the file exists.
  return !lFileName.IsEmpty();
}

}  // namespace zevude_2006_11_1

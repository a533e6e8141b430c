// The FBX 6 writer's materials, textures and videos, and their "Relations"
// entries.
#include <cstring>
#include <vector>

#include "core/files/kfile.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxwritermediafields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/images/kfbximagedata.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// One compatibility property of the older material layout: its name, its
// data type and its value (one or three doubles).
struct CompatibilityValue {
  const char* mName;
  // True for three doubles, false for one. A single value sits in mValue[0], with the other two
  // slots filled with zeros.
  bool mVector;
  double mValue[3];
};

// Folds colour and factor into one vector, as the older layout has no separate factor: a colour of
// (0.8, 0.6, 0.4) with factor 0.5 gives (0.4, 0.3, 0.2).
CompatibilityValue Scaled(const char* pName, const KFbxTypedProperty<fbxDouble3>& pColor,
                          const KFbxTypedProperty<double>& pFactor) {
  const fbxDouble3 lColor = pColor.Get();
  const double lFactor = pFactor.Get();
  return {pName, true, {lColor[0] * lFactor, lColor[1] * lFactor, lColor[2] * lFactor}};
}

double Mean(const fbxDouble3& pColor) { return (pColor[0] + pColor[1] + pColor[2]) / 3.0; }

// Derives the older properties from the material's present ones without changing it. The list is
// empty for a material that is not a Lambert, and a Phong adds its own entries between and after
// the shared ones. The order here is the order in which WriteMaterial passes them on.
std::vector<CompatibilityValue> CompatibilityValues(KFbxSurfaceMaterial& pMaterial) {
  std::vector<CompatibilityValue> lValues;
  KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(&pMaterial);
  if (!lLambert) return lValues;
  KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(&pMaterial);
  lValues.push_back(Scaled("Emissive", lLambert->GetEmissiveColor(), lLambert->GetEmissiveFactor()));
  lValues.push_back(Scaled("Ambient", lLambert->GetAmbientColor(), lLambert->GetAmbientFactor()));
  lValues.push_back(Scaled("Diffuse", lLambert->GetDiffuseColor(), lLambert->GetDiffuseFactor()));
  if (lPhong) {
    lValues.push_back(Scaled("Specular", lPhong->GetSpecularColor(), lPhong->GetSpecularFactor()));
    lValues.push_back({"Shininess", false, {lPhong->GetShininessExponent().Get(), 0.0, 0.0}});
  }
  // Opacity is the complement of the averaged transparency. A transparent colour of (0.2, 0.4,
  // 0.6) has the mean 0.4; with factor 0.5 the result is 1 - 0.4 * 0.5 = 0.8.
  const double lOpacity =
      1.0 - Mean(lLambert->GetTransparentColor().Get()) * lLambert->GetTransparencyFactor().Get();
  lValues.push_back({"Opacity", false, {lOpacity, 0.0, 0.0}});
  if (lPhong) {
    const double lFactor = lPhong->GetReflectionFactor().Get();
    fbxDouble3 lColor = lPhong->GetReflectionColor().Get();
    for (int i = 0; i < 3; ++i) lColor[i] *= lFactor;
    lValues.push_back({"Reflectivity", false, {Mean(lColor) * lFactor, 0.0, 0.0}});
  }
  return lValues;
}

}  // namespace

void KFbxWriterFbx6::WriteMaterials(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetMaterialCount(); ++i) {
    KFbxSurfaceMaterial* lMaterial = pScene.GetMaterial(i);
    if (!lMaterial) continue;
    WriteObjectHeader("Material", *lMaterial);
    WriteMaterial(*lMaterial);
    EndBlockField(*mCurrent);
  }
}

void KFbxWriterFbx6::WriteMaterial(KFbxSurfaceMaterial& pMaterial) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "Version", 102);
  // Lowering works on this local string, so the file gets "phong" for "Phong" while the material
  // keeps its spelling.
  KString lModel = pMaterial.GetShadingModel().Get();
  lFile.FieldWriteStringField("ShadingModel", lModel.Lower().Buffer());
  WriteIntField(lFile, "MultiLayer", pMaterial.GetMultiLayer().Get() ? 1 : 0);

  // The compatibility properties go to the file with their own types
  // ("Vector3D", "double"): one the material has under such a name is
  // written in its place with the value for the file, the others after the
  // list. The material is not changed.
  const std::vector<CompatibilityValue> lValues = CompatibilityValues(pMaterial);
  std::vector<PropertyForFile> lForFile;
  lForFile.reserve(lValues.size());
  // The loop goes by reference because the entries are given the name and the value array held in
  // lValues. lValues therefore has to live, unchanged, until WriteObjectProperties has returned.
  for (const CompatibilityValue& lValue : lValues) {
    // The index tells WriteObjectProperties which existing property the entry replaces; the count
    // of 3 or 1 has to agree with the type name beside it.
    lForFile.push_back({pMaterial.FindPropertyIndex(lValue.mName), lValue.mName,
                        lValue.mVector ? "Vector3D" : "double", lValue.mVector ? 3 : 1,
                        lValue.mValue});
  }
  WriteObjectProperties(pMaterial, lForFile.data(), static_cast<int>(lForFile.size()));
}

void KFbxWriterFbx6::WriteTextures(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    if (KFbxTexture* lTexture = pScene.GetTexture(i)) WriteTexture(*lTexture);
  }
}

// Writes a texture with the file names that its video ended up with, so it depends on WriteVideos
// having filled mVideoNames.
void KFbxWriterFbx6::WriteTexture(KFbxTexture& pTexture) {
  KFbx& lFile = *mCurrent;
  WriteObjectHeader("Texture", pTexture);
  lFile.FieldWriteStringField("Type", pTexture.GetTextureTypeString().Buffer());
  WriteIntField(lFile, "Version", 202);
  lFile.FieldWriteStringField("TextureName", mFileNames.PrefixedNameOf(pTexture).Buffer());
  WriteObjectProperties(pTexture);
  // The media name without its own prefix, as a video name.
  const char* lMedia = pTexture.GetMediaName().Buffer();
  // Cuts at the first "::" so that the prefix is not doubled below. Both "Video::clip" and a plain
  // "clip" end up as "Video::clip".
  const char* lSeparator = std::strstr(lMedia, "::");
  if (lSeparator) lMedia = lSeparator + 2;
  KString lMediaName;
  // An empty media name stays empty instead of becoming a bare "Video::".
  if (*lMedia) {
    lMediaName = "Video::";
    lMediaName += lMedia;
  }
  lFile.FieldWriteStringField("Media", lMediaName.Buffer());
  // A video written before hands its written names to the texture it feeds.
  KString lFileName(pTexture.GetFileName());
  KString lRelativeName(pTexture.GetRelativeFileName());
  for (const WrittenVideoNames& lVideo : mVideoNames) {
    // A video counts for the first texture it feeds, the one at index 0; any other texture keeps
    // its own file names.
    if (lVideo.mVideo->GetDstObject(KFbxTexture::ClassId, 0) != &pTexture) continue;
    // Empty recorded names do not replace the texture's own. If several videos match, the last one
    // with a name wins.
    if (!lVideo.mFileName.IsEmpty()) lFileName = lVideo.mFileName;
    if (!lVideo.mRelativeFileName.IsEmpty()) lRelativeName = lVideo.mRelativeFileName;
  }
  lFile.FieldWriteStringField("FileName", lFileName.Buffer());
  lFile.FieldWriteStringField("RelativeFilename", lRelativeName.Buffer());
  WriteTextureUVFields(lFile, pTexture);
  WriteTextureAlphaSourceAndCropping(lFile, pTexture);
  EndBlockField(lFile);
}

void KFbxWriterFbx6::WriteVideos(KFbxScene& pScene) {
  const int lCount = pScene.GetVideoCount();
  if (lCount <= 0) return;
  KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(mCurrent);
  // Embedding needs the option and a binary file. With EMBEDDED set on a text file this is false,
  // and the videos are written as references only.
  const bool lEmbed = GetOption("EMBEDDED") && lFieldFile && lFieldFile->IsBinary();
  std::vector<std::pair<KString, bool>> lFiles;  // file name, converted
  lFiles.reserve(static_cast<size_t>(lCount));
  // Null videos get an empty entry too, so that index i means the same video in lFiles and in the
  // scene.
  for (int i = 0; i < lCount; ++i) {
    KFbxVideo* lVideo = pScene.GetVideo(i);
    const char* lName = lVideo ? lVideo->GetFileName() : nullptr;
    lFiles.emplace_back(KString(lName ? lName : ""), false);
  }
  for (int i = 0; i < lCount; ++i) {
    KFbxVideo* lVideo = pScene.GetVideo(i);
    if (!lVideo) continue;
    BeginBlockField(*mCurrent, "Video", mFileNames.PrefixedNameOf(*lVideo).Buffer(), "Clip");
    // Name and flag are passed by reference: WriteVideo may put in the name of a converted file
    // and mark it for removal. Its result is not used here; a failed embedding is kept in mError
    // and mEmbeddingFailed.
    WriteVideo(*lVideo, lFiles[static_cast<size_t>(i)].first, lFiles[static_cast<size_t>(i)].second,
               lEmbed);
    EndBlockField(*mCurrent);
  }
  // The temporary TIFF files made for embedding.
  for (const auto& lFile : lFiles) {
    // Only names flagged as converted are deleted, so the user's own media stay. This waits until
    // all video blocks are written, since the blocks read from these files.
    if (lFile.second) RemoveFileUtf8(lFile.first);
  }
}

// Writes the inside of a "Video" block that the caller opens and closes. When embedding is on,
// false reports that the medium could not be stored and no warning took its place.
bool KFbxWriterFbx6::WriteVideo(KFbxVideo& pVideo, KString& pFileName, bool& pConverted,
                                bool pEmbed) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", pVideo.GetTypeName().Buffer());
  KFbxImageData lImage;
  lImage.SetMode(1);
  lImage.SetFileName(pFileName.Buffer());
  pConverted = false;
  // With pEmbed false the preparation is not called at all, so the name stays as it is and
  // pConverted stays false.
  const bool lStore = pEmbed && PrepareMediumForEmbedding(mManager, pFileName, lImage, pConverted);
  const KString lRelative = MediumRelativeFileName(mCurrent, pFileName, pVideo.GetRelativeFileName());
  // Recorded after the preparation, which may have changed pFileName, so that the texture refers
  // to the same file as its video.
  mVideoNames.push_back({&pVideo, pFileName, lRelative});

  // "Path" carries the name written; a converter's new name is put in for
  // the property list only.
  const char* lOldPath = pVideo.GetFileName();
  // The old path is copied because SetFileName below replaces the string it points to.
  const KString lOld(lOldPath ? lOldPath : "");
  // The swap is made only when both names are non-empty and differ; a video without a path of its
  // own is not given one.
  const bool lSwapPath = !pFileName.IsEmpty() && lOld != pFileName && !lOld.IsEmpty();
  if (lSwapPath) pVideo.SetFileName(pFileName.Buffer());
  WriteObjectProperties(pVideo);
  // Put back straight after the property list, so that the scene keeps the user's path and not
  // that of a temporary file.
  if (lSwapPath) pVideo.SetFileName(lOld.Buffer());

  WriteIntField(lFile, "UseMipMap", pVideo.GetUseMipMap() ? 1 : 0);
  const bool lEmbedded = WriteMediumFileFields(lFile, pFileName, lRelative, lImage, lStore);
  if (!pEmbed) return true;
  // The warning is asked for only when the medium was not stored. If it returns true, the missing
  // medium counts as dealt with and the video as written.
  if (!(lStore && lEmbedded) && WarnMediumNotEmbedded(*this, pFileName)) return true;
  // Reached when the medium was embedded, or when it was not and the warning returned false. With
  // lStore set, the preparation had worked, so a failure here lies in writing the content.
  if (lStore) {
    if (!lEmbedded) {
      ReportEmbeddingFailure(mError, pFileName);
      mEmbeddingFailed = true;
    }
    return lEmbedded;
  }
  mError.SetLastErrorID(eUnidentifiedError);
  return false;
}

void KFbxWriterFbx6::WriteMaterialRelations(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetMaterialCount(); ++i) {
    if (KFbxSurfaceMaterial* lMaterial = pScene.GetMaterial(i)) WriteMaterialRelation(*lMaterial);
  }
}

// An empty block with the same header as in WriteMaterials; the name and type are what ties the
// two together.
void KFbxWriterFbx6::WriteMaterialRelation(KFbxSurfaceMaterial& pMaterial) {
  WriteObjectHeader("Material", pMaterial);
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteTextureRelations(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    if (KFbxTexture* lTexture = pScene.GetTexture(i)) WriteTextureRelation(*lTexture);
  }
}

void KFbxWriterFbx6::WriteTextureRelation(KFbxTexture& pTexture) {
  WriteObjectHeader("Texture", pTexture);
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteVideoRelations(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetVideoCount(); ++i) {
    if (KFbxVideo* lVideo = pScene.GetVideo(i)) WriteVideoRelation(*lVideo);
  }
}

void KFbxWriterFbx6::WriteVideoRelation(KFbxVideo& pVideo) {
  // Uses the fixed type "Clip", as WriteVideos does, and not the video's type name, so
  // WriteObjectHeader cannot be used here.
  BeginBlockField(*mCurrent, "Video", mFileNames.PrefixedNameOf(pVideo).Buffer(), "Clip");
  EndBlockField(*mCurrent);
}

}  // namespace zevude_2006_11_1

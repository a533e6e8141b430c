// The glTF reader's materials: metallic-roughness back to Phong (the
// inverse of the writer's mapping), or Lambert where the file says it was
// one; textures with their placement (KHR_texture_transform) and wrap
// modes; images as files (embedded ones written into the media folder beside
// the file, as the FBX readers extract embedded media).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/files/kpath.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfimages.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "io/files/kcompanionfile.h"
#include "io/files/kcompanionnames.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The numbers of array pValue (at most pCount) into pOut; false when it is
// no array of numbers.
bool NumbersOf(const tinygltf::Value& pValue, double* pOut, size_t pCount) {
  // A longer array passes and its tail is ignored; a shorter one, or a value that is no array,
  // fails before pOut is touched.
  if (!pValue.IsArray() || pValue.ArrayLen() < pCount) return false;
  for (size_t i = 0; i < pCount; ++i) {
    const tinygltf::Value& lItem = pValue.Get(static_cast<int>(i));
    // An item that is no finite number ends the copy half way with the items before it already in
    // pOut, so a caller that needs all or nothing reads into a buffer of its own.
    if (!lItem.IsNumber() || !std::isfinite(lItem.GetNumberAsDouble())) return false;
    pOut[i] = lItem.GetNumberAsDouble();
  }
  return true;
}

double NumberOf(const tinygltf::Value& pObject, const char* pKey, double pFallback) {
  if (!pObject.IsObject() || !pObject.Has(pKey) || !pObject.Get(pKey).IsNumber()) return pFallback;
  const double lValue = pObject.Get(pKey).GetNumberAsDouble();
  return std::isfinite(lValue) ? lValue : pFallback;
}

// Replaces NaN and infinity and nothing else: a value outside 0 to 1 passes through, which is why
// MaterialOf clamps metallic and alpha itself.
double Finite01(double pValue, double pFallback) { return std::isfinite(pValue) ? pValue : pFallback; }

}  // namespace

// Makes a material at its first use and hands the same object to later callers, so meshes share
// it. pMaterial must be a valid index into the model's materials.
KFbxSurfaceMaterial* GltfReaderImpl::MaterialOf(int pMaterial) {
  if (mMaterials.size() != mModel.materials.size()) {
    mMaterials.assign(mModel.materials.size(), nullptr);
    mMaterialMade.assign(mModel.materials.size(), 0);
  }
  if (mMaterialMade[static_cast<size_t>(pMaterial)]) return mMaterials[static_cast<size_t>(pMaterial)];
  // Marked before the work, so that a material that could not be created is remembered as null and
  // not tried again.
  mMaterialMade[static_cast<size_t>(pMaterial)] = 1;
  const tinygltf::Material& m = mModel.materials[static_cast<size_t>(pMaterial)];
  const tinygltf::PbrMetallicRoughness& lPbr = m.pbrMetallicRoughness;
  double lBase[4] = {1.0, 1.0, 1.0, 1.0};
  for (size_t i = 0; i < 4 && i < lPbr.baseColorFactor.size(); ++i) lBase[i] = Finite01(lPbr.baseColorFactor[i], 1.0);
  const double lMetallic = std::min(1.0, std::max(0.0, Finite01(lPbr.metallicFactor, 1.0)));
  const double lRoughness = Finite01(lPbr.roughnessFactor, 1.0);
  // The exponent the writer kept, else the inverse of its roughness.
  const double lKept = GltfOwnNumber(m.extras, kGltfExtrasShininess, -1.0);
  const auto lSpecular = m.extensions.find(kGltfSpecularExtension);
  // Lambert is left for a material with no kept exponent, no specular extension, metallic 0 and
  // roughness 1; any other needs the highlight that Phong adds.
  const bool lPhong = lKept >= 0.0 || lSpecular != m.extensions.end() || lMetallic > 0.0 || lRoughness < 1.0;
  KFbxSurfaceLambert* lMaterial = nullptr;
  KFbxSurfacePhong* lPhongMaterial = nullptr;
  if (lPhong) {
    lPhongMaterial = KFbxSurfacePhong::Create(&mManager, m.name.c_str());
    lMaterial = lPhongMaterial;
  } else {
    lMaterial = KFbxSurfaceLambert::Create(&mManager, m.name.c_str());
  }
  if (!lMaterial) return nullptr;
  // A metal's colour is its highlight's: the diffuse part dims with it.
  lMaterial->GetDiffuseColor().Set(fbxDouble3(lBase[0] * (1.0 - lMetallic), lBase[1] * (1.0 - lMetallic), lBase[2] * (1.0 - lMetallic)));
  lMaterial->GetDiffuseFactor().Set(1.0);
  // Transparency: what the alpha leaves.
  lMaterial->GetTransparentColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  // An alpha of 0.25 gives a transparency of 0.75, whatever the material's alpha mode is; the mode
  // matters later, when MakeMesh picks the transparent texture.
  lMaterial->GetTransparencyFactor().Set(1.0 - std::min(1.0, std::max(0.0, lBase[3])));
  double lEmissive[3] = {0.0, 0.0, 0.0};
  for (size_t i = 0; i < 3 && i < m.emissiveFactor.size(); ++i) lEmissive[i] = Finite01(m.emissiveFactor[i], 0.0);
  const auto lStrength = m.extensions.find(kGltfEmissiveStrengthExtension);
  // The strength may carry the colour past 1: a factor of 0.5 with a strength of 4 is set as 2.0.
  const double lScale = lStrength != m.extensions.end() ? NumberOf(lStrength->second, "emissiveStrength", 1.0) : 1.0;
  lMaterial->GetEmissiveColor().Set(fbxDouble3(lEmissive[0] * lScale, lEmissive[1] * lScale, lEmissive[2] * lScale));
  lMaterial->GetEmissiveFactor().Set(1.0);
  if (lPhongMaterial) {
    lPhongMaterial->GetShininessExponent().Set(lKept >= 0.0 ? lKept : GltfShininessFromRoughness(lRoughness));
    // The grey start is replaced on both paths below. Without the extension a base of 0.8 at
    // metallic 0.25 gives 0.2 * 0.75 + 0.8 * 0.25 = 0.35, while the diffuse colour above got 0.8 *
    // 0.75 = 0.6.
    double lColor[3] = {0.2, 0.2, 0.2};
    double lFactor = 1.0;
    if (lSpecular != m.extensions.end()) {
      // Read apart from lColor because NumbersOf can fail after filling a part; an extension
      // without a usable colour means white.
      double lOwn[3];
      if (NumbersOf(lSpecular->second.Get("specularColorFactor"), lOwn, 3)) std::copy(lOwn, lOwn + 3, lColor);
      else lColor[0] = lColor[1] = lColor[2] = 1.0;
      lFactor = NumberOf(lSpecular->second, "specularFactor", 1.0);
    } else {
      // Without the extension: a fixed grey highlight for dielectrics, the
      // base colour for metals.
      for (int i = 0; i < 3; ++i) lColor[i] = 0.2 * (1.0 - lMetallic) + lBase[i] * lMetallic;
    }
    lPhongMaterial->GetSpecularColor().Set(fbxDouble3(lColor[0], lColor[1], lColor[2]));
    lPhongMaterial->GetSpecularFactor().Set(lFactor);
  }
  if (m.occlusionTexture.index >= 0 || lPbr.metallicRoughnessTexture.index >= 0)
    Note("occlusion or metallic-roughness texture not read (Phong has none)");
  mMaterials[static_cast<size_t>(pMaterial)] = lMaterial;
  return lMaterial;
}

// The toolkit texture for one use of a glTF texture, or null. Null has two meanings: a texture
// left out with a note, or an image that could not be written, in which case mError is set and
// MakeMesh stops on it.
KFbxTexture* GltfReaderImpl::TextureOf(const tinygltf::TextureInfo& pInfo, int pIndex,
                                       const tinygltf::ExtensionMap& pExtensions) {
  const tinygltf::Texture& t = mModel.textures[static_cast<size_t>(pIndex)];
  if (t.source < 0) {
    Note("texture without an image not read");
    return nullptr;
  }
  const auto lTransform = pExtensions.find(kGltfTextureTransformExtension);
  int lTexCoord = pInfo.texCoord;
  // The extension's set replaces the one of the texture info. The clamp comes before the cast
  // because converting a double outside int's range is undefined.
  if (lTransform != pExtensions.end()) lTexCoord = static_cast<int>(std::max(-1.0, std::min(1e6, NumberOf(lTransform->second, "texCoord", lTexCoord))));
  if (lTexCoord != 0) Note("texture on a UV set other than the first read on the first (the toolkit's textures read their channel's set)");
  // One texture per glTF texture and placement.
  // One texture per glTF texture; one per use where a placement comes with it.
  const auto lKnown = mTextures.find({pIndex, 0});
  // mTextures holds textures without a placement, so a use with one goes on and gets its own
  // object; the image file is still shared through ImageFile.
  if (lKnown != mTextures.end() && lTransform == pExtensions.end()) return lKnown->second;
  std::string lPath, lRelative;
  // Asked before the texture is created, so a failure here leaves no half-made texture behind.
  if (!ImageFile(t.source, lPath, lRelative)) return nullptr;
  KFbxTexture* lTexture = KFbxTexture::Create(&mManager, t.name.c_str());
  if (!lTexture) return nullptr;
  lTexture->SetFileName(lPath.c_str());
  lTexture->SetRelativeFileName(lRelative.c_str());
  if (t.sampler >= 0) {
    const tinygltf::Sampler& s = mModel.samplers[static_cast<size_t>(t.sampler)];
    const auto Wrap = [](int pMode) {
      return pMode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? KFbxTexture::eCLAMP : KFbxTexture::eREPEAT;
    };
    lTexture->SetWrapMode(Wrap(s.wrapS), Wrap(s.wrapT));
    if (s.wrapS == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT || s.wrapT == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT)
      Note("mirrored wrap mode read as repeat (the toolkit's textures repeat or clamp)");
  }
  if (lTransform != pExtensions.end()) {
    GltfTextureTransform lGltf;
    // The results are not needed: an absent offset or scale leaves the values lGltf starts with.
    NumbersOf(lTransform->second.Get("offset"), lGltf.mOffset, 2);
    NumbersOf(lTransform->second.Get("scale"), lGltf.mScale, 2);
    lGltf.mRotation = NumberOf(lTransform->second, "rotation", 0.0);
    double lTranslation[2], lScale[2], lTurn = 0.0;
    GltfToolkitPlacementOf(lGltf, lTranslation, lScale, lTurn);
    lTexture->SetDefaultT(lTranslation[0], lTranslation[1]);
    lTexture->SetDefaultS(lScale[0], lScale[1]);
    // Radians to degrees: a turn of pi / 2 is set as 90.
    lTexture->SetDefaultR(0.0, 0.0, lTurn * 57.295779513082320876);
  } else {
    mTextures[{pIndex, 0}] = lTexture;
  }
  return lTexture;
}

// Gives the path of an image and its path relative to the document, writing an embedded image out
// at its first use. False means no path, with mError set by the call that failed.
bool GltfReaderImpl::ImageFile(int pImage, std::string& pPath, std::string& pRelative) {
  if (mImageMade.size() != mModel.images.size()) {
    mImageMade.assign(mModel.images.size(), 0);
    mImagePaths.assign(mModel.images.size(), std::string());
    mImageRelative.assign(mModel.images.size(), std::string());
  }
  const size_t i = static_cast<size_t>(pImage);
  if (mImageMade[i]) {
    pPath = mImagePaths[i];
    pRelative = mImageRelative[i];
    // An empty path is the mark of an earlier failure, which is answered again without a second
    // attempt.
    return !pPath.empty();
  }
  mImageMade[i] = 1;
  tinygltf::Image& lImage = mModel.images[i];
  if (!lImage.uri.empty() && lImage.image.empty() && lImage.bufferView < 0) {
    // A file beside the document.
    mImageRelative[i] = GltfPercentDecoded(lImage.uri);
    mImagePaths[i] = mFolder + "/" + mImageRelative[i];
    pPath = mImagePaths[i];
    pRelative = mImageRelative[i];
    return true;
  }
  // Embedded: its bytes (a data URI's, or a view of the buffer).
  const unsigned char* lBytes = lImage.image.data();
  size_t lCount = lImage.image.size();
  // A view is read in place from the buffer, so those bytes must still be there when a material
  // first asks; PlanBufferRelease pins the pages of image views for this.
  if (lImage.bufferView >= 0) {
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(lImage.bufferView)];
    lBytes = mModel.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset;
    lCount = v.byteLength;
  }
  // The extension follows from the bytes, not from the declared type or name; an unrecognised kind
  // is still written, as ".bin".
  const GltfImageKind lKind = GltfImageKindOf(lBytes, lCount, std::string());
  const char* lExtension = lKind == GltfImageKind::ePng ? ".png" : lKind == GltfImageKind::eJpeg ? ".jpg" : ".bin";
  std::string lStem = lImage.name.empty() ? "image" + std::to_string(i) : lImage.name;
  // A name, never a path.
  for (char& c : lStem) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  if (lStem == "." || lStem == "..") lStem = "image" + std::to_string(i);
  if (mMediaFolder.empty()) mMediaFolder = MediaFolderOf(mFile.c_str());
  std::string lFolder = mMediaFolder;
  // Opens the folder, creating it if it does not exist, so a document without embedded images
  // makes none. O_NOFOLLOW refuses a link in the folder's place, and the files are then written
  // relative to this descriptor.
  const int lFolderFile = [&]() {
    int lOpen = open(lFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (lOpen < 0 && errno == ENOENT && mkdir(lFolder.c_str(), 0777) == 0)
      lOpen = open(lFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    return lOpen;
  }();
  if (lFolderFile < 0) {
    mError = "The embedded image \"" + lStem + "\" cannot be written into the folder \"" + lFolder + "\"";
    return false;
  }
  std::string lName;
  bool lPlaced = false;
  // Tries "wood.png", "wood1.png", "wood2.png" and so on up to 999 until a name can be used.
  for (int n = 0; n < 1000 && !lPlaced; ++n) {
    lName = lStem + (n == 0 ? std::string() : std::to_string(n)) + lExtension;
    // A name given to another image of this document is passed over even if the bytes agree, so
    // two images called "wood" get two names.
    if (std::find(mMediaNames.begin(), mMediaNames.end(), lName) != mMediaNames.end()) continue;
    int lError = 0;
    const KCompanionWrite lWrite = WriteNewCompanionFileAt(lFolderFile, lName.c_str(), lBytes, lCount, lError);
    // A file already there with the same content counts as placed, so reading a document twice
    // does not pile up copies. A failure ends the search; any other result moves on to the next
    // number.
    if (lWrite == KCompanionWrite::eWritten || lWrite == KCompanionWrite::eFoundSame) lPlaced = true;
    if (lWrite == KCompanionWrite::eFailed) break;
  }
  close(lFolderFile);
  if (!lPlaced) {
    mError = "The embedded image \"" + lStem + "\" cannot be written into the folder \"" + lFolder + "\"";
    return false;
  }
  mMediaNames.push_back(lName);
  mImagePaths[i] = lFolder + "/" + lName;
  mImageRelative[i] = ExtractFileName(lFolder.c_str(), true).Buffer() + std::string("/") + lName;
  pPath = mImagePaths[i];
  pRelative = mImageRelative[i];
  return true;
}

}  // namespace zevude_2006_11_1

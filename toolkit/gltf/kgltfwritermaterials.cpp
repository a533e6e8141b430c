// The glTF writer's materials: Lambert, Phong and materials of other kinds
// as metallic-roughness (base colour from the diffuse colour and factor,
// alpha from the transparency, emission, roughness from the specular
// exponent, metallic 0; the specular colour through
// KHR_materials_specular), the diffuse, emissive, normal-map and
// transparency textures of the polygons with their placement
// (KHR_texture_transform) and wrap modes (samplers), and their images.
#include <algorithm>
#include <cmath>

#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfimages.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Turns a material and its four texture slots into entries of the glTF model's arrays and hands
// back indices into them. MaterialFor builds the material and calls TextureFor for each slot that
// glTF can hold; TextureFor first asks ImageFor for the image and then adds or reuses a texture
// and sampler. Each level keeps a map from its source to the index already given, so shared input
// is written once. An index of -1 means nothing was written, and callers leave the matching
// reference unset. Messages and used extensions gather in members shared with the rest of the
// writer.
constexpr const char* kSpecular = kGltfSpecularExtension;
constexpr const char* kEmissiveStrength = kGltfEmissiveStrengthExtension;
constexpr const char* kTextureTransform = kGltfTextureTransformExtension;

// A colour property times a factor property of pMaterial, found by name;
// pFallback where the colour is missing, factor 1 where the factor is.
void ColorOf(const KFbxSurfaceMaterial& pMaterial, const char* pColor, const char* pFactor, const double pFallback[3],
             double pOut[3]) {
  const KFbxProperty lColor = pMaterial.FindProperty(pColor);
  const KFbxProperty lFactor = pMaterial.FindProperty(pFactor);
  // The factor also scales the fallback: with no colour, a fallback of 0.8 and a factor of 0.5,
  // the result is 0.4.
  const double lScale = lFactor.IsValid() ? lFactor.GetDouble() : 1.0;
  const fbxDouble3 lValue = lColor.IsValid() ? lColor.GetDouble3() : fbxDouble3(pFallback[0], pFallback[1], pFallback[2]);
  for (int i = 0; i < 3; ++i) {
    pOut[i] = lValue[i] * (std::isfinite(lScale) ? lScale : 1.0);
    // A colour that is not finite, or a product that overflows, is replaced by the unscaled
    // fallback, channel by channel.
    if (!std::isfinite(pOut[i])) pOut[i] = pFallback[i];
  }
}

// The negated test is also true for NaN, so a value that is not a number becomes pLow instead of
// reaching the document.
double Clamped(double pValue, double pLow, double pHigh) {
  if (!(pValue > pLow)) return pLow;
  return pValue < pHigh ? pValue : pHigh;
}

tinygltf::Value Number(double pValue) { return tinygltf::Value(pValue); }

tinygltf::Value Numbers(std::initializer_list<double> pValues) {
  tinygltf::Value::Array lArray;
  for (double lValue : pValues) lArray.push_back(tinygltf::Value(lValue));
  return tinygltf::Value(std::move(lArray));
}

}  // namespace

// Returns the index of the glTF material for this combination, making it on first use. The slots
// are 0 diffuse, 1 emissive, 2 normal map and 3 transparency; pMaterial and each texture may be
// null. The same material with another texture or UV set is another entry, because glTF keeps both
// inside the material.
int GltfWriterImpl::MaterialFor(KFbxSurfaceMaterial* pMaterial, KFbxTexture* const pTextures[4],
                                const int pTexCoords[4]) {
  // The key is the material followed by a texture and UV set pair per slot, so slot 2 fills
  // elements 5 and 6. The UV set is an integer stored as a pointer value and must not be
  // dereferenced. It counts as 0 where the slot is empty, so that an unused number does not split
  // equal materials.
  MaterialKey lKey{pMaterial};
  for (int c = 0; c < 4; ++c) {
    lKey[static_cast<size_t>(1 + 2 * c)] = pTextures[c];
    lKey[static_cast<size_t>(2 + 2 * c)] = reinterpret_cast<const void*>(static_cast<intptr_t>(pTextures[c] ? pTexCoords[c] : 0));
  }
  if (!pMaterial && !pTextures[0] && !pTextures[1] && !pTextures[2] && !pTextures[3]) return -1;
  // The material of the primitive before, most often.
  if (mLastMaterial >= 0 && lKey == mLastMaterialKey) return mLastMaterial;
  const auto lFound = mMaterialIndex.find(lKey);
  if (lFound != mMaterialIndex.end()) {
    mLastMaterialKey = lKey;
    return mLastMaterial = lFound->second;
  }

  tinygltf::Material lMaterial;
  tinygltf::Value::Object lOwn;
  double lDiffuse[3] = {0.8, 0.8, 0.8};
  double lAlpha = 1.0;
  double lEmissive[3] = {0.0, 0.0, 0.0};
  double lShininess = 0.0;
  bool lHasSpecular = false;
  double lSpecular[3] = {0.0, 0.0, 0.0};
  double lSpecularFactor = 1.0;
  if (pMaterial) {
    lMaterial.name = Utf8OrLatin1(pMaterial->GetName());
    // The same values as the initial ones above, passed separately because ColorOf writes its
    // result into those arrays.
    static const double kGrey[3] = {0.8, 0.8, 0.8};
    static const double kBlack[3] = {0.0, 0.0, 0.0};
    ColorOf(*pMaterial, "DiffuseColor", "DiffuseFactor", kGrey, lDiffuse);
    ColorOf(*pMaterial, "EmissiveColor", "EmissiveFactor", kBlack, lEmissive);
    // Opacity: 1 - the mean of the transparent colour times its factor.
    const KFbxProperty lTransparent = pMaterial->FindProperty("TransparentColor");
    const KFbxProperty lTransparency = pMaterial->FindProperty("TransparencyFactor");
    if (lTransparent.IsValid()) {
      const fbxDouble3 lColor = lTransparent.GetDouble3();
      const double lFactor = lTransparency.IsValid() ? lTransparency.GetDouble() : 1.0;
      // For a transparent colour of (0.5, 0.5, 0.5) and a factor of 0.5 this gives 1 - 0.5 * 0.5 =
      // 0.75. Without the colour, the branch below takes the factor alone as the transparency.
      lAlpha = 1.0 - (lColor[0] + lColor[1] + lColor[2]) / 3.0 * lFactor;
    } else if (lTransparency.IsValid()) {
      lAlpha = 1.0 - lTransparency.GetDouble();
    }
    if (!std::isfinite(lAlpha)) lAlpha = 1.0;
    const KFbxProperty lExponent = pMaterial->FindProperty("ShininessExponent");
    const KString lModel = pMaterial->GetShadingModel().Get();
    // Lambert and constant materials may still carry shininess and specular properties; these are
    // ignored, which leaves the exponent at 0 for the roughness and adds no specular extension.
    const bool lLambert = lModel.CompareNoCase("lambert") == 0 || lModel.CompareNoCase("constant") == 0;
    if (lExponent.IsValid() && !lLambert) {
      lShininess = lExponent.GetDouble();
      // The exponent is kept in the extras as well, since the roughness derived from it is a
      // different quantity.
      lOwn[kGltfExtrasShininess] = Number(lShininess);
    }
    const KFbxProperty lSpecularColor = pMaterial->FindProperty("SpecularColor");
    if (lSpecularColor.IsValid() && !lLambert) {
      lHasSpecular = true;
      const fbxDouble3 lColor = lSpecularColor.GetDouble3();
      // Negative and non-finite channels become 0, but there is no upper limit here: the extension
      // lets the specular colour exceed 1, while its factor is clamped to [0, 1] when written.
      for (int i = 0; i < 3; ++i) lSpecular[i] = std::isfinite(lColor[i]) && lColor[i] > 0.0 ? lColor[i] : 0.0;
      const KFbxProperty lFactor = pMaterial->FindProperty("SpecularFactor");
      lSpecularFactor = lFactor.IsValid() ? lFactor.GetDouble() : 1.0;
    }
  } else {
    lMaterial.name = pTextures[0] ? Utf8OrLatin1(pTextures[0]->GetName()) : std::string();
    // glTF multiplies the base colour texture by this factor, so white leaves the image unchanged
    // when there is no material to tint it.
    lDiffuse[0] = lDiffuse[1] = lDiffuse[2] = 1.0;
  }
  tinygltf::PbrMetallicRoughness& lPbr = lMaterial.pbrMetallicRoughness;
  lPbr.baseColorFactor = {Clamped(lDiffuse[0], 0, 1), Clamped(lDiffuse[1], 0, 1), Clamped(lDiffuse[2], 0, 1),
                          Clamped(lAlpha, 0, 1)};
  // Must be set explicitly, because glTF takes a missing metallic factor as 1, which would make
  // the surface a full metal.
  lPbr.metallicFactor = 0.0;
  lPbr.roughnessFactor = GltfRoughnessFromShininess(lShininess);
  // Without this the mode is glTF's default, opaque, and alpha is ignored. The test uses the
  // unclamped alpha: 1.2 stays opaque, and -0.5 blends with a written alpha of 0.
  if (lAlpha < 1.0 || pTextures[3]) lMaterial.alphaMode = "BLEND";
  // Emission: a colour in [0, 1] and, above 1, a strength.
  const double lBrightest = std::max({lEmissive[0], lEmissive[1], lEmissive[2]});
  if (lBrightest > 0.0) {
    // Dividing by the brightest channel keeps the hue: (2, 1, 0) becomes the factor (1, 0.5, 0)
    // with a strength of 2. Up to 1 the colour is written as it is and the extension is not
    // needed.
    const double lStrength = lBrightest > 1.0 ? lBrightest : 1.0;
    lMaterial.emissiveFactor = {Clamped(lEmissive[0] / lStrength, 0, 1), Clamped(lEmissive[1] / lStrength, 0, 1),
                                Clamped(lEmissive[2] / lStrength, 0, 1)};
    if (lStrength > 1.0) {
      tinygltf::Value::Object lExtension;
      lExtension["emissiveStrength"] = Number(lStrength);
      lMaterial.extensions[kEmissiveStrength] = tinygltf::Value(std::move(lExtension));
      mUsedExtensions.push_back(kEmissiveStrength);
    }
  }
  if (lHasSpecular) {
    tinygltf::Value::Object lExtension;
    lExtension["specularFactor"] = Number(Clamped(lSpecularFactor, 0, 1));
    lExtension["specularColorFactor"] = Numbers({lSpecular[0], lSpecular[1], lSpecular[2]});
    lMaterial.extensions[kSpecular] = tinygltf::Value(std::move(lExtension));
    mUsedExtensions.push_back(kSpecular);
  }
  if (pTextures[0]) TextureFor(*pTextures[0], pTexCoords[0], lPbr.baseColorTexture);
  if (pTextures[1]) {
    TextureFor(*pTextures[1], pTexCoords[1], lMaterial.emissiveTexture);
    // The emissive factor multiplies the texture and defaults to black, which would hide it. White
    // is set only if the material gave no emission of its own and the texture was really written.
    if (lMaterial.emissiveFactor.empty() && lMaterial.emissiveTexture.index >= 0) lMaterial.emissiveFactor = {1.0, 1.0, 1.0};
  }
  if (pTextures[2]) {
    // The normal map reference has its own type in tinygltf, so the result is collected in a plain
    // TextureInfo and copied over. If the image fails, the index stays at its unset value.
    tinygltf::TextureInfo lInfo;
    TextureFor(*pTextures[2], pTexCoords[2], lInfo);
    lMaterial.normalTexture.index = lInfo.index;
    lMaterial.normalTexture.texCoord = lInfo.texCoord;
    lMaterial.normalTexture.extensions = lInfo.extensions;
  }
  // When the diffuse slot holds the same texture, its alpha already arrives with the base colour
  // image and there is nothing to report.
  if (pTextures[3] && pTextures[3] != pTextures[0]) Note("transparency texture not written (glTF reads alpha from the base colour texture)");
  if (!lOwn.empty()) {
    tinygltf::Value::Object lExtras;
    lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
    lMaterial.extras = tinygltf::Value(std::move(lExtras));
  }
  mModel.materials.push_back(std::move(lMaterial));
  const int lIndex = static_cast<int>(mModel.materials.size()) - 1;
  mMaterialIndex[lKey] = lIndex;
  mLastMaterialKey = lKey;
  return mLastMaterial = lIndex;
}

// Fills pInfo and returns the texture index, or returns -1 with pInfo untouched when there is no
// image. The texture entry is shared by all its uses, whereas UV set and placement belong to the
// reference and are written into pInfo on each call.
int GltfWriterImpl::TextureFor(KFbxTexture& pTexture, int pTexCoord, tinygltf::TextureInfo& pInfo) {
  const int lImage = ImageFor(pTexture);
  if (lImage < 0) return -1;
  const auto lKey = std::make_pair(static_cast<const KFbxTexture*>(&pTexture), 0);
  auto lFound = mTextureIndex.find(lKey);
  int lTexture = -1;
  if (lFound != mTextureIndex.end()) {
    lTexture = lFound->second;
  } else {
    // The sampler of the texture's wrap modes.
    const auto Wrap = [](int pMode) {
      return pMode == KFbxTexture::eCLAMP ? TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE : TINYGLTF_TEXTURE_WRAP_REPEAT;
    };
    const std::pair<int, int> lWraps(Wrap(pTexture.GetWrapModeU()), Wrap(pTexture.GetWrapModeV()));
    // Samplers differ only in their two wrap modes, so textures with the same pair share one.
    auto lSampler = mSamplerIndex.find(lWraps);
    if (lSampler == mSamplerIndex.end()) {
      tinygltf::Sampler lNew;
      lNew.wrapS = lWraps.first;
      lNew.wrapT = lWraps.second;
      lNew.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
      lNew.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
      mModel.samplers.push_back(lNew);
      lSampler = mSamplerIndex.emplace(lWraps, static_cast<int>(mModel.samplers.size()) - 1).first;
    }
    tinygltf::Texture lNew;
    lNew.name = Utf8OrLatin1(pTexture.GetName());
    lNew.source = lImage;
    lNew.sampler = lSampler->second;
    mModel.textures.push_back(std::move(lNew));
    lTexture = static_cast<int>(mModel.textures.size()) - 1;
    mTextureIndex[lKey] = lTexture;
  }
  pInfo.index = lTexture;
  pInfo.texCoord = pTexCoord;
  // The placement: the texture's UV translation and scaling (with its
  // default "Translation" and "Scaling" channels) and its turn ("Rotation"
  // W, degrees), in the toolkit's frame of v up, turned into glTF's frame
  // of v down.
  const KgeVector2 lUVOffset = pTexture.GetUVTranslation();
  const KgeVector2 lUVScale = pTexture.GetUVScaling();
  // Offsets add and scales multiply: a UV scaling of 2 with a default channel of 0.5 gives 1,
  // which counts as no scaling.
  const double lOffset[2] = {lUVOffset.u + pTexture.GetDefaultTU(), lUVOffset.v + pTexture.GetDefaultTV()};
  const double lScale[2] = {lUVScale.u * pTexture.GetDefaultSU(), lUVScale.v * pTexture.GetDefaultSV()};
  const double lTurn = pTexture.GetDefaultRW() * 0.017453292519943295;
  // An identity placement is what glTF assumes without the extension, so it is written only when
  // some part differs.
  if (lOffset[0] != 0.0 || lOffset[1] != 0.0 || lScale[0] != 1.0 || lScale[1] != 1.0 || lTurn != 0.0) {
    tinygltf::Value::Object lExtension;
    const GltfTextureTransform lTransform = GltfTextureTransformOf(lOffset, lScale, lTurn);
    lExtension["offset"] = Numbers({lTransform.mOffset[0], lTransform.mOffset[1]});
    if (lTurn != 0.0) lExtension["rotation"] = Number(lTransform.mRotation);
    lExtension["scale"] = Numbers({lTransform.mScale[0], lTransform.mScale[1]});
    pInfo.extensions[kTextureTransform] = tinygltf::Value(std::move(lExtension));
    mUsedExtensions.push_back(kTextureTransform);
  }
  return lTexture;
}

int GltfWriterImpl::ImageFor(KFbxTexture& pTexture) {
  const auto lKnown = mImageIndex.find(&pTexture);
  if (lKnown != mImageIndex.end()) return lKnown->second;
  // The entry is made as -1 before any work, so the failure returns below leave it behind. A later
  // call for the same texture then returns -1 without reading the file or adding its message
  // again.
  int& lResult = mImageIndex[&pTexture];
  lResult = -1;
  const std::string lTextureName = Utf8OrLatin1(pTexture.GetName());
  std::string lPath = pTexture.GetFileName() ? pTexture.GetFileName() : "";
  std::vector<unsigned char> lBytes;
  if (lPath.empty() || !GltfReadFile(lPath, lBytes)) {
    // The name relative to the written file's folder.
    const std::string lRelative = pTexture.GetRelativeFileName() ? pTexture.GetRelativeFileName() : "";
    // Tried when the full name is empty or unreadable. On success lPath becomes this path, so that
    // the lookup, the kind test and the copying below all refer to the file that was read.
    const std::string lBeside = lRelative.empty() ? std::string() : mFolder + "/" + lRelative;
    if (lBeside.empty() || !GltfReadFile(lBeside, lBytes)) {
      if (lPath.empty() && lRelative.empty()) {
        Note("texture without an image file name not written");
      } else {
        mMessage += (KString("image \"") + Utf8OrLatin1((lPath.empty() ? lRelative : lPath).c_str()).c_str() +
                     "\" of texture \"" + lTextureName.c_str() +
                     "\" cannot be read: the texture is not written\n");
      }
      return -1;
    }
    lPath = lBeside;
  }
  // Different textures may name one file; they share the image, provided the path strings are
  // equal. The lookup comes after the reading because only then is it known which of the two paths
  // applies.
  const auto lByFile = mImageByFile.find(lPath);
  if (lByFile != mImageByFile.end()) return lResult = lByFile->second;

  GltfImageKind lKind = GltfImageKindOf(lBytes.data(), lBytes.size(), lPath);
  std::string lMime;
  // Stays empty for PNG and JPEG sources, and the code below takes that as the sign to use the
  // original bytes or file.
  std::vector<unsigned char> lPng;
  if (lKind == GltfImageKind::ePng) {
    lMime = "image/png";
  } else if (lKind == GltfImageKind::eJpeg) {
    lMime = "image/jpeg";
  } else {
    std::string lWhy;
    // An unknown kind is rejected before any conversion is tried, so lWhy is empty then and the
    // message supplies its own reason.
    if (lKind == GltfImageKind::eUnknown || !GltfConvertToPng(lBytes, lKind, lPath, lPng, lWhy)) {
      mMessage += (KString("image \"") + Utf8OrLatin1(lPath.c_str()).c_str() + "\" of texture \"" +
                   lTextureName.c_str() + "\" cannot be read (" +
                   (lKind == GltfImageKind::eUnknown ? "not an image kind glTF can hold or the toolkit converts"
                                                     : lWhy.c_str()) +
                   "): the texture is not written\n");
      return -1;
    }
    lMime = "image/png";
    Note("image converted to PNG (glTF holds PNG and JPEG)");
  }
  tinygltf::Image lImage;
  // The image's own name, without folder and extension.
  std::string lStem = Utf8OrLatin1(ExtractFileName(lPath.c_str(), false).Buffer());
  lImage.name = lStem;
  if (mBinary) {
    // In a binary file the image lies in the buffer. glTF then requires the MIME type, since there
    // is no file name to tell the kind.
    const std::vector<unsigned char>& lData = lPng.empty() ? lBytes : lPng;
    int lView = -1;
    size_t lOffset = 0;
    unsigned char* lOut = AddData(Data::eImage, 0, lData.size(), lView, lOffset);
    std::copy(lData.begin(), lData.end(), lOut);
    lImage.bufferView = lView;
    lImage.mimeType = lMime;
  } else {
    // A file beside the document; the write gives it a free name there.
    const std::string lExtension = lMime == "image/png" ? ".png" : ".jpg";
    CompanionImage lCompanion;
    lCompanion.mName = (lStem.empty() ? std::string("image") : lStem) + lExtension;
    // The index the image will get, which holds only because the image is pushed below with no
    // other image added in between.
    lCompanion.mImage = static_cast<int>(mModel.images.size());
    if (lPng.empty()) {
      // An unconverted image is passed on by its path; a converted one exists only in memory, so
      // its bytes are handed over.
      lCompanion.mSource = lPath;
    } else {
      lCompanion.mBytes = std::move(lPng);
    }
    lImage.uri = GltfUriOf(lCompanion.mName);
    mCompanionImages.push_back(std::move(lCompanion));
    lImage.as_is = true;
  }
  mModel.images.push_back(std::move(lImage));
  lResult = static_cast<int>(mModel.images.size()) - 1;
  mImageByFile[lPath] = lResult;
  return lResult;
}

}  // namespace zevude_2006_11_1

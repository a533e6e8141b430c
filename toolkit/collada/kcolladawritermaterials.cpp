// The Collada writer's materials, effects and images, and the binding of a
// mesh's textures into the channels of its materials' effects.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "collada/internal/kcolladawriterimpl.h"
#include "core/files/kpath.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxtexturefiles.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The texture element types of the channels 0 to 5.
const int kChannelTypes[6] = {
    KFbxLayerElement::eAMBIENT_TEXTURES,     KFbxLayerElement::eDIFFUSE_TEXTURES,
    KFbxLayerElement::eEMISSIVE_TEXTURES,    KFbxLayerElement::eREFLECTION_TEXTURES,
    KFbxLayerElement::eSPECULAR_TEXTURES,    KFbxLayerElement::eTRANSPARENT_TEXTURES};

// The sids of the surface and sampler parameters an effect gets for each
// image it binds: the image's id (unique in the document, so the sids are
// unique in the effect) with these endings, which no channel's sid has.
const char kSurfaceSuffix[] = "-surface";
const char kSamplerSuffix[] = "-sampler";

// The children of each shader in the order Collada has them.
const char* const kLambertOrder[] = {"emission", "ambient", "diffuse", "reflective", "reflectivity",
                                     "transparent", "transparency", "index_of_refraction", nullptr};
// ShaderOrder also gives this list for blinn, so both shaders accept the same channels.
const char* const kPhongOrder[] = {"emission",     "ambient",     "diffuse",      "specular",
                                   "shininess",    "reflective",  "reflectivity", "transparent",
                                   "transparency", "index_of_refraction", nullptr};

// This order has no ambient, diffuse or specular, so a texture of one of those channels is turned
// away by ExportMaterialEffect with a warning when the shader is constant.
const char* const kConstantOrder[] = {"emission", "reflective", "reflectivity", "transparent", "transparency",
                                      "index_of_refraction", nullptr};

// Falls back to the phong order for every element that is neither constant nor lambert. The lists
// carry no length: OrderIndex runs until the closing nullptr, which a new list must have too.
const char* const* ShaderOrder(const xmlNode* pShader) {
  if (ColladaIsElement(pShader, "constant")) return kConstantOrder;
  return ColladaIsElement(pShader, "lambert") ? kLambertOrder : kPhongOrder;
}

// Gives -1 for a name the shader does not have. ExportMaterialEffect relies on this twice: to
// refuse a channel, and to pass over children that are not in the list, since -1 is never greater
// than a valid position.
int OrderIndex(const char* const* pOrder, const KString& pName) {
  for (int i = 0; pOrder[i]; ++i) {
    if (pName == pOrder[i]) return i;
  }
  return -1;
}

// The factor is multiplied into the colour and is not written by itself: (0.8, 0.4, 0) with factor
// 0.5 becomes (0.4, 0.2, 0). ColladaFinite is applied after the product, so it also covers a
// product that overflows.
void WriteColor(xmlNode* pShader, const char* pChannel, const fbxDouble3& pColor, double pFactor) {
  const double lColor[3] = {ColladaFinite(pColor[0] * pFactor), ColladaFinite(pColor[1] * pFactor),
                            ColladaFinite(pColor[2] * pFactor)};
  ColladaAddParamColor(pShader, pChannel, lColor);
}

void WriteFloat(xmlNode* pShader, const char* pChannel, double pValue) {
  ColladaAddParamFloat(pShader, pChannel, ColladaFinite(pValue));
}

// A property of a plain material found by name and type; pFound tells
// whether it exists.
fbxDouble3 FindColor(KFbxSurfaceMaterial* pMaterial, const char* pName, bool& pFound) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  // A property with the right name but another type counts as missing, so the value is read only
  // where GetDouble3 fits the type.
  pFound = lProperty.IsValid() && lProperty.GetPropertyDataType().GetType() == eFbxDouble3;
  return pFound ? lProperty.GetDouble3() : fbxDouble3(0.0, 0.0, 0.0);
}

double FindDouble(KFbxSurfaceMaterial* pMaterial, const char* pName, bool& pFound) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  pFound = lProperty.IsValid() && lProperty.GetPropertyDataType().GetType() == eFbxDouble;
  return pFound ? lProperty.GetDouble() : 0.0;
}

// The shader of a material of no known class, from its properties. Written
// as a phong, which reads back as a Phong material, it holds every channel
// a Phong's holds, those the material has not with the values pPhong (a
// Phong as read from a phong without them) holds, so that the material read
// back is written again alike.
void WriteUnknownMaterialShader(xmlNode* pTechnique, KFbxSurfaceMaterial* pMaterial, const KFbxSurfacePhong& pPhong) {
  KString lModel = pMaterial->GetShadingModel().Get();
  // The comparison is exact: a shading model other than "constant" or "blinn", an empty one
  // included, is written as phong.
  const char* lShaderName = lModel == "constant" ? "constant" : (lModel == "blinn" ? "blinn" : "phong");
  // Only a phong is filled up from pPhong below. A blinn or constant gets shininess, reflection
  // and transparency values only where the material has the property.
  const bool lPhong = KString(lShaderName) == "phong";
  xmlNode* lShader = xmlNewChild(pTechnique, nullptr, X(lShaderName), nullptr);
  bool lConstant = lModel == "constant";
  struct Product {
    const char* channel;
    const char* color;
    const char* factor;
  };
  // Each row names the channel to write and the two properties multiplied into it. The rows stand
  // in the order of kPhongOrder, and emission must stay first, because the loop ends after it for
  // a constant shader.
  static const Product kProducts[] = {{"emission", "EmissiveColor", "EmissiveFactor"},
                                      {"ambient", "AmbientColor", "AmbientFactor"},
                                      {"diffuse", "DiffuseColor", "DiffuseFactor"},
                                      {"specular", "SpecularColor", "SpecularFactor"}};
  for (const Product& lProduct : kProducts) {
    bool lIsEmission = KString(lProduct.channel) == "emission";
    if (lConstant && !lIsEmission) continue;
    bool lHasColor = false;
    bool lHasFactor = false;
    fbxDouble3 lColor = FindColor(pMaterial, lProduct.color, lHasColor);
    double lFactor = FindDouble(pMaterial, lProduct.factor, lHasFactor);
    // A colour without a factor is written unchanged.
    if (!lHasFactor) lFactor = 1.0;
    if (!lHasColor) {
      // Without a colour the factor stands in for it. A DiffuseFactor of 0.5 alone writes (0.5,
      // 0.5, 0.5), while an EmissiveFactor of 0.5 alone writes (0.5, 0, 0). With neither property
      // the channel is black. The factor is then set to 1 so that it is not multiplied in a second
      // time.
      double f = lHasFactor ? lFactor : 0.0;
      lColor = lIsEmission ? fbxDouble3(f, 0.0, 0.0) : fbxDouble3(f, f, f);
      lFactor = 1.0;
    }
    WriteColor(lShader, lProduct.channel, lColor, lFactor);
    if (lIsEmission && lConstant) break;
  }
  // Each lookup below overwrites this flag, so every write has to stand directly after its own
  // lookup.
  bool lFound = false;
  if (!lConstant) {
    double lShininess = FindDouble(pMaterial, "ShininessExponent", lFound);
    if (lFound || lPhong) WriteFloat(lShader, "shininess", lFound ? lShininess : pPhong.GetShininessExponent().Get());
  }
  fbxDouble3 lReflection = FindColor(pMaterial, "ReflectionColor", lFound);
  if (lFound || lPhong) WriteColor(lShader, "reflective", lFound ? lReflection : pPhong.GetReflectionColor().Get(), 1.0);
  double lReflectivity = FindDouble(pMaterial, "ReflectionFactor", lFound);
  if (lFound || lPhong) WriteFloat(lShader, "reflectivity", lFound ? lReflectivity : pPhong.GetReflectionFactor().Get());
  fbxDouble3 lTransparent = FindColor(pMaterial, "TransparentColor", lFound);
  if (lFound || lPhong) WriteColor(lShader, "transparent", lFound ? lTransparent : pPhong.GetTransparentColor().Get(), 1.0);
  double lTransparency = FindDouble(pMaterial, "TransparencyFactor", lFound);
  if (lFound || lPhong) {
    WriteFloat(lShader, "transparency", lFound ? lTransparency : pPhong.GetTransparencyFactor().Get());
  }
}

// pText with the bytes a URI cannot hold as they are written "%" and two
// hexadecimal digits (those of other scripts byte by byte, as UTF-8 has them).
// A relative name escapes its ":" too, lest its first part read as a scheme.
std::string EscapeUri(const std::string& pText, bool pRelative) {
  // For example "a b#1.png" becomes "a%20b%231.png". A "%" already in the name is escaped as well,
  // to "%25", so a file really named "a%20b" keeps its name when the URI is decoded.
  static const char kHex[] = "0123456789ABCDEF";
  std::string lEscaped;
  lEscaped.reserve(pText.size());
  for (char lChar : pText) {
    // A plain char may be signed. Without the cast a byte above 127 could turn negative, and the
    // shift below would index outside kHex.
    const unsigned char lByte = static_cast<unsigned char>(lChar);
    const bool lKept = (lByte >= 'a' && lByte <= 'z') || (lByte >= 'A' && lByte <= 'Z') ||
                       (lByte >= '0' && lByte <= '9') || std::strchr("-._~/@!$&'()*+,;=", lChar) ||
                       (lChar == ':' && !pRelative);
    // strchr also finds the terminating zero of its list, so a zero byte would pass as kept. The
    // second test sends it to the escape.
    if (lKept && lByte != 0) {
      lEscaped += lChar;
    } else {
      lEscaped += '%';
      lEscaped += kHex[lByte >> 4];
      lEscaped += kHex[lByte & 15];
    }
  }
  return lEscaped;
}

// The "init_from" of an image file: a relative name stays relative ("/"
// separators, escaped, without the leading "./" a read leaves out, so that
// it reads back as it is written); an absolute one becomes a file URI, a
// drive's "|" made ":" and a "/" put in front ("file://C:/x" would name a
// host "C:").
KString ImageUri(const char* pFileName) {
  std::string lName(pFileName ? pFileName : "");
  for (char& lChar : lName) {
    if (lChar == '\\') lChar = '/';
  }
  while (lName.size() > 2 && lName.compare(0, 2, "./") == 0) lName.erase(0, 2);
  // A drive is a single ASCII letter followed by ":" or "|". It has to be recognised before the
  // relative test, because such a name does not begin with "/" and would otherwise have its colon
  // escaped.
  const bool lDrive = lName.size() >= 2 && (lName[1] == ':' || lName[1] == '|') &&
                      ((lName[0] >= 'A' && lName[0] <= 'Z') || (lName[0] >= 'a' && lName[0] <= 'z'));
  if (!lDrive && (lName.empty() || lName[0] != '/')) return KString(EscapeUri(lName, true).c_str());
  if (lDrive) {
    lName[1] = ':';
    lName.insert(lName.begin(), '/');
  }
  return KString(("file://" + EscapeUri(lName, false)).c_str());
}

}  // namespace

// False for a null texture, a null name and an empty name alike, so callers need no test of their
// own.
bool KFbxWriterColladaImpl::HasFileName(const KFbxTexture* pTexture) {
  const char* lName = pTexture ? pTexture->GetFileName() : nullptr;
  return lName && *lName;
}

// Goes through all channels of the layer and reports the textures in those that kChannelTypes does
// not list. It changes nothing in the document; ExportLayerTextures calls it once for each layer
// of a mesh.
void KFbxWriterColladaImpl::WarnUnwrittenChannels(const KFbxLayer& pLayer) {
  for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
    const int lChannel = KFbxLayer::GetChannelType(c);
    const int* lEnd = std::end(kChannelTypes);
    if (std::find(std::begin(kChannelTypes), lEnd, lChannel) != lEnd) continue;
    const KFbxLayerElementTexture* lElement = pLayer.GetTextures(lChannel);
    for (int t = 0; lElement && t < lElement->GetDirectArray().GetCount(); ++t) {
      const KFbxTexture* lTexture = lElement->GetDirectArray().GetAt(t);
      // The insert both tests and records. A texture is reported once for this writer, under the
      // first such channel it is met in, however many layers or meshes use it.
      if (!lTexture || !mUnwrittenChannelTextures.insert(lTexture).second) continue;
      ReportWarning("Texture " + Quoted(ExactName(lTexture)) + " of channel " +
                    KString(KFbxLayer::GetChannelDataType(lChannel).GetName()) +
                    " is not written: Collada's common profile holds no such map");
    }
  }
}

KString KFbxWriterColladaImpl::ImageFileName(const char* pFileName, const char* pRelativeName) const {
  // An image on this machine is named from the document's folder, one
  // made elsewhere by the relative name it came with; with neither, its
  // own name (an absolute one becomes a file URI), which is all there is.
  const KString lFileName(pFileName);
  // Without a document folder there is nothing to be relative to, so the name is kept as given and
  // pRelativeName is not consulted.
  if (mDocumentFolder.IsEmpty()) return lFileName;
  const KString lRelative = WrittenRelativeFileName(mDocumentFolder.Buffer(), lFileName, pRelativeName);
  return lRelative.IsEmpty() ? lFileName : lRelative;
}

// Adds one image element and returns its id. It does not look for an earlier image of the same
// object: callers that may meet an object again keep the id in mImageIds and ask there first.
KString KFbxWriterColladaImpl::ExportImage(const KFbxObject& pObject, const char* pFileName,
                                           const char* pRelativeName) {
  KString lImageId = UniqueId(KString(mFileNames.NameOf(pObject)) + "-image");
  xmlNode* lImageElement = xmlNewChild(Library(eImages), nullptr, X("image"), nullptr);
  xmlNewProp(lImageElement, X("id"), X(lImageId.Buffer()));
  // WriteName collects here what has to go into extra elements. They are added only at the end,
  // because Collada wants an image's extra after its init_from.
  std::vector<std::pair<xmlNode*, KString>> lExtras;
  WriteName(lImageElement, &pObject, lImageId, &lExtras);
  xmlNewTextChild(lImageElement, nullptr, X("init_from"),
                  X(ImageUri(ImageFileName(pFileName, pRelativeName).Buffer()).Buffer()));
  // A missing file is only reported, and its image is written all the same. The insert runs only
  // when the file was not found, and limits the warning to one for each file name.
  if (!TextureFileFound(pFileName, pRelativeName, mDocumentFolder.Buffer()) &&
      mMissingImageFiles.insert(pFileName).second) {
    ReportWarning(MissingTextureFileLine(pFileName));
  }
  for (const auto& lExtra : lExtras) ColladaAddOwnExtra(lExtra.first, "name", lExtra.second.Buffer());
  return lImageId;
}

// Has to run after the textures of all meshes are exported: it judges use by mBoundImageIds,
// mImageIds and mNamelessTextures, which ExportLayerTextures and ExportMaterialEffect fill. Run
// earlier, it would take textures still to be bound for unused ones.
void KFbxWriterColladaImpl::ExportUnusedImages() {
  if (xmlNode* lImages = mLibraries[eImages]) {
    // Images no effect binds are moved behind the bound ones: A, B, C with B unbound becomes A, C,
    // B. An image ends up unbound when, for example, its channel already held another texture.
    // They are collected first because moving a node changes the next pointer the walk follows.
    std::vector<xmlNode*> lUnbound;
    for (xmlNode* lImage = ColladaNextElement(lImages->children); lImage; lImage = ColladaNextElement(lImage->next)) {
      if (!mBoundImageIds.count(ColladaGetAttribute(lImage, "id").Buffer())) lUnbound.push_back(lImage);
    }
    for (xmlNode* lImage : lUnbound) {
      xmlUnlinkNode(lImage);
      xmlAddChild(lImages, lImage);
    }
  }
  for (int i = 0; mScene && i < mScene->GetVideoCount(); ++i) {
    const KFbxVideo* lVideo = mScene->GetVideo(i);
    // A clip a texture (or a light) uses is written, or not, with it.
    bool lUsed = !lVideo;
    // Any destination other than a scene counts as a use, so a clip connected to nothing but
    // scenes is unused. The loop stops at the first real use.
    for (int d = 0; !lUsed && lVideo->GetDstObject(KFbxClassId(), d); ++d) {
      lUsed = !dynamic_cast<KFbxScene*>(lVideo->GetDstObject(KFbxClassId(), d));
    }
    if (lUsed) continue;
    const char* lFileName = lVideo->GetFileName();
    if (!lFileName || !*lFileName) {
      ReportWarning("Video clip " + Quoted(ExactName(lVideo)) + " has no file name: not written");
      continue;
    }
    // The returned id is dropped, since no effect will refer to this image.
    ExportImage(*lVideo, lFileName, lVideo->GetRelativeFileName());
  }
  // A texture no mesh layer uses has no effect to be written in: its file
  // is kept as an image, which reads back as a clip; its mapping is lost.
  for (int i = 0; mScene && i < mScene->GetTextureCount(); ++i) {
    const KFbxTexture* lTexture = mScene->GetTexture(i);
    // Textures with an image are done, and those in mNamelessTextures were already reported by
    // ExportLayerTextures. A second warning would repeat the first.
    if (!lTexture || mImageIds.count(lTexture) || mNamelessTextures.count(lTexture)) continue;
    const char* lFileName = lTexture->GetFileName();
    if (!lFileName || !*lFileName) {
      ReportWarning("Texture " + Quoted(ExactName(lTexture)) + " is used by no mesh and has no file name: not written");
      continue;
    }
    ReportWarning("Texture " + Quoted(ExactName(lTexture)) +
                  " is used by no mesh: only its file is written, as an image");
    // Recording the id keeps a texture from getting a second image if it is met again.
    mImageIds.emplace(lTexture, ExportImage(*lTexture, lFileName, lTexture->GetRelativeFileName()));
  }
}

// The names must keep the order of kChannelTypes, since ExportLayerTextures uses one index for
// both: 1 selects the diffuse textures there and the "diffuse" element here. An index outside 0 to
// 5 gives "INVALID", which no shader order contains.
void KFbxWriterColladaImpl::GetMaterialChannelName(int pChannel, KString& pName) {
  static const char* const kNames[6] = {"ambient", "diffuse", "emission", "reflective", "specular",
                                        "transparent"};
  pName = pChannel >= 0 && pChannel < 6 ? kNames[pChannel] : "INVALID";
}

// Gives the id the material was written under. For a material not exported yet it falls back to
// its name from mFileNames, which has not passed through UniqueId and may therefore differ from
// the id it gets later. The fallback dereferences pMaterial, so it must not be null.
KString KFbxWriterColladaImpl::MaterialId(KFbxSurfaceMaterial* pMaterial) const {
  auto lFound = mMaterialIds.find(pMaterial);
  return lFound != mMaterialIds.end() ? lFound->second : KString(mFileNames.NameOf(*pMaterial));
}

// Created at the first call and kept in mReadPhong, so all unknown materials share the same
// fallback values. Callers must not change it through another path, or later effects would be
// written differently.
const KFbxSurfacePhong& KFbxWriterColladaImpl::ReadPhong() {
  if (!mReadPhong) {
    mReadPhong = KFbxSurfacePhong::Create(&mManager, "");
    // What a reader gives a phong without reflectivity.
    mReadPhong->GetReflectionFactor().Set(0.0);
  }
  return *mReadPhong;
}

// One material for each name. The name is built from the texture and the channel, such as
// "wood-diffuse-Material", so the same texture on several meshes shares one material. The object
// is created with the manager and is not added to the scene here.
KFbxSurfaceMaterial* KFbxWriterColladaImpl::TextureMaterial(const KString& pName) {
  auto lFound = mTextureMaterials.find(pName.Buffer());
  if (lFound != mTextureMaterials.end()) return lFound->second;
  KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(&mManager, pName.Buffer());
  mTextureMaterials[pName.Buffer()] = lMaterial;
  return lMaterial;
}

// Writes a material and its effect at the first call and afterwards finds the same element again
// by its recorded id, so it can be called for every texture bound. A null material gives a null
// result, which ExportLayerTextures takes as failure.
xmlNode* KFbxWriterColladaImpl::ExportLibraryMaterials(KFbxSurfaceMaterial* pMaterial) {
  if (!pMaterial) return nullptr;
  auto lFound = mMaterialIds.find(pMaterial);
  if (lFound != mMaterialIds.end()) return ColladaFindChildById(mLibraries[eMaterials], lFound->second);
  KString lId = UniqueId(KString(mFileNames.NameOf(*pMaterial)));
  mMaterialIds[pMaterial] = lId;
  // The effect's id is built on the material's id: "Red" gets "Red-fx", unless UniqueId has to
  // alter it. The instance_effect URL below must carry exactly this id, as ExportMaterialEffect
  // finds the effect through it.
  KString lEffectId = UniqueId(lId + "-fx");
  xmlNode* lMaterial = xmlNewChild(Library(eMaterials), nullptr, X("material"), nullptr);
  xmlNewProp(lMaterial, X("id"), X(lId.Buffer()));
  std::vector<std::pair<xmlNode*, KString>> lExtras;
  WriteName(lMaterial, pMaterial, lId, &lExtras);
  xmlNode* lInstance = xmlNewChild(lMaterial, nullptr, X("instance_effect"), nullptr);
  xmlNewProp(lInstance, X("url"), X(("#" + lEffectId).Buffer()));
  // Added after instance_effect, because Collada places a material's extra last.
  for (const auto& lExtra : lExtras) ColladaAddOwnExtra(lExtra.first, "name", lExtra.second.Buffer());
  ExportLibraryEffects(pMaterial, lEffectId);
  return lMaterial;
}

// Writes the effect with plain colours and numbers only. Textures come later, when
// ExportMaterialEffect replaces the content of a channel. The shader follows the material's class,
// except that a Lambert or Phong whose shading model is "constant", in any letter case, becomes a
// constant shader.
xmlNode* KFbxWriterColladaImpl::ExportLibraryEffects(KFbxSurfaceMaterial* pMaterial, const KString& pEffectId) {
  if (xmlNode* lExisting = ColladaFindChildById(mLibraries[eEffects], pEffectId)) return lExisting;
  xmlNode* lEffect = xmlNewChild(Library(eEffects), nullptr, X("effect"), nullptr);
  xmlNewProp(lEffect, X("id"), X(pEffectId.Buffer()));
  xmlNewProp(lEffect, X("name"), X(ColladaNameForm(ExactName(pMaterial).Buffer()).c_str()));
  xmlNode* lProfile = xmlNewChild(lEffect, nullptr, X("profile_COMMON"), nullptr);
  xmlNode* lTechnique = xmlNewChild(lProfile, nullptr, X("technique"), nullptr);
  xmlNewProp(lTechnique, X("sid"), X("standard"));
  KFbxSurfaceLambert* lSurface = dynamic_cast<KFbxSurfaceLambert*>(pMaterial);
  if (lSurface && KString(pMaterial->GetShadingModel().Get()).CompareNoCase("constant") == 0) {
    // A constant surface shows its colour unlit: its emission, or without
    // one its diffuse colour.
    xmlNode* lShader = xmlNewChild(lTechnique, nullptr, X("constant"), nullptr);
    const fbxDouble3 lEmission = lSurface->GetEmissiveColor().Get();
    const double lEmissionFactor = lSurface->GetEmissiveFactor().Get();
    // Both the factor and at least one component must be non-zero for the emission to be used.
    // With black emission, diffuse (0.8, 0.8, 0.8) and diffuse factor 0.5, the written emission is
    // (0.4, 0.4, 0.4).
    const bool lGlows =
        lEmissionFactor != 0.0 && (lEmission[0] != 0.0 || lEmission[1] != 0.0 || lEmission[2] != 0.0);
    WriteColor(lShader, "emission", lGlows ? lEmission : lSurface->GetDiffuseColor().Get(),
               lGlows ? lEmissionFactor : lSurface->GetDiffuseFactor().Get());
    // Only a Phong has reflection values. A constant Lambert goes without the two elements, and a
    // reflection texture then gets its channel inserted by ExportMaterialEffect.
    if (KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(pMaterial)) {
      WriteColor(lShader, "reflective", lPhong->GetReflectionColor().Get(), 1.0);
      WriteFloat(lShader, "reflectivity", lPhong->GetReflectionFactor().Get());
    }
    WriteColor(lShader, "transparent", lSurface->GetTransparentColor().Get(), 1.0);
    WriteFloat(lShader, "transparency", lSurface->GetTransparencyFactor().Get());
  } else if (KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(pMaterial)) {
    // The Phong case has to come before the Lambert case: KFbxSurfacePhong derives from
    // KFbxSurfaceLambert, so in the other order every Phong would lose its specular, shininess and
    // reflection. The writes follow kPhongOrder.
    xmlNode* lShader = xmlNewChild(lTechnique, nullptr, X("phong"), nullptr);
    WriteColor(lShader, "emission", lPhong->GetEmissiveColor().Get(), lPhong->GetEmissiveFactor().Get());
    WriteColor(lShader, "ambient", lPhong->GetAmbientColor().Get(), lPhong->GetAmbientFactor().Get());
    WriteColor(lShader, "diffuse", lPhong->GetDiffuseColor().Get(), lPhong->GetDiffuseFactor().Get());
    WriteColor(lShader, "specular", lPhong->GetSpecularColor().Get(), lPhong->GetSpecularFactor().Get());
    WriteFloat(lShader, "shininess", lPhong->GetShininessExponent().Get());
    WriteColor(lShader, "reflective", lPhong->GetReflectionColor().Get(), 1.0);
    WriteFloat(lShader, "reflectivity", lPhong->GetReflectionFactor().Get());
    WriteColor(lShader, "transparent", lPhong->GetTransparentColor().Get(), 1.0);
    WriteFloat(lShader, "transparency", lPhong->GetTransparencyFactor().Get());
  } else if (KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(pMaterial)) {
    xmlNode* lShader = xmlNewChild(lTechnique, nullptr, X("lambert"), nullptr);
    WriteColor(lShader, "emission", lLambert->GetEmissiveColor().Get(), lLambert->GetEmissiveFactor().Get());
    WriteColor(lShader, "ambient", lLambert->GetAmbientColor().Get(), lLambert->GetAmbientFactor().Get());
    WriteColor(lShader, "diffuse", lLambert->GetDiffuseColor().Get(), lLambert->GetDiffuseFactor().Get());
    WriteColor(lShader, "transparent", lLambert->GetTransparentColor().Get(), 1.0);
    WriteFloat(lShader, "transparency", lLambert->GetTransparencyFactor().Get());
  } else {
    // Materials made by TextureMaterial come here too, being neither Lambert nor Phong.
    WriteUnknownMaterialShader(lTechnique, pMaterial, ReadPhong());
  }
  return lEffect;
}

// For each layer, channel and texture it writes the image once, works out which materials the
// texture lies on, and binds it into the effect of each. Textures that are missing or have no file
// are skipped with a warning; false means that export of the mesh stopped on an error.
bool KFbxWriterColladaImpl::ExportLayerTextures(KFbxMesh* pMesh) {
  KFbxNode* lNode = pMesh->GetNode();
  // " in mesh for node "<name>"." that ends a warning line, made only when
  // there is one.
  auto InNode = [&]() {
    return lNode ? " in mesh for node " + Quoted(mFileNames.NameOf(*lNode)) + "." : KString();
  };
  for (int i = 0; i < pMesh->GetLayerCount(); ++i) {
    KFbxLayer* lLayer = pMesh->GetLayer(i);
    if (!lLayer) continue;
    WarnUnwrittenChannels(*lLayer);
    for (int k = 0; k < 6; ++k) {
      KFbxLayerElementTexture* lElement = lLayer->GetTextures(kChannelTypes[k]);
      if (!lElement) continue;
      KString lChannel;
      GetMaterialChannelName(k, lChannel);
      KTypedArray<KFbxTexture*> lSceneTextures;
      // In this mode the element refers to the scene's texture list and not to its own array. The
      // loop index j is then a position in the scene list. Without a scene the list stays empty
      // and nothing is exported.
      const bool lByScene = lElement->GetReferenceMode() == KFbxLayerElement::eINDEX;
      if (lByScene && mScene) mScene->FillTextureArray(lSceneTextures);
      const int lCount = lByScene ? lSceneTextures.GetCount() : lElement->GetDirectArray().GetCount();
      for (int j = 0; j < lCount; ++j) {
        KFbxTexture* lTexture = lByScene ? lSceneTextures.GetAt(j) : lElement->GetDirectArray().GetAt(j);
        if (!lTexture) {
          ReportWarning("Could not find texture " + KString(j) + " of layer " + KString(i) + InNode());
          continue;
        }
        // An image names a file: a texture without one has nothing to write.
        if (!HasFileName(lTexture)) {
          if (mNamelessTextures.insert(lTexture).second) {
            ReportWarning("Texture " + Quoted(ExactName(lTexture)) + " has no file name: not written");
          }
          continue;
        }
        // The image.
        auto lImage = mImageIds.find(lTexture);
        // The map outlives this mesh, so a texture shared by layers, channels or meshes has one
        // image, and all its bindings use the same id.
        if (lImage == mImageIds.end()) {
          const KString lImageId = ExportImage(*lTexture, lTexture->GetFileName(), lTexture->GetRelativeFileName());
          lImage = mImageIds.emplace(lTexture, lImageId).first;
        }
        // The materials that receive it.
        std::vector<KFbxSurfaceMaterial*> lTargets;
        KString lOwnName = KString(mFileNames.NameOf(*lTexture)) + "-" + lChannel + "-Material";
        KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
        // A layer without materials of its own takes those of the lowest layer that has some,
        // searching upwards from layer 0 and stopping below the current one.
        for (int l = 0; l < i && !lMaterials; ++l) {
          if (pMesh->GetLayer(l)) lMaterials = pMesh->GetLayer(l)->GetMaterials();
        }
        // A texture binds into the material of the polygons it lies on,
        // whether or not it is modulated by it; polygons without material
        // get the material made for the texture.
        auto AddTarget = [&](KFbxSurfaceMaterial* pMaterial) {
          // A null material stands for a polygon without one. Each target is kept once, in the
          // order first met, so a thousand polygons of one material cause a single binding.
          if (!pMaterial) pMaterial = TextureMaterial(lOwnName);
          if (std::find(lTargets.begin(), lTargets.end(), pMaterial) == lTargets.end()) lTargets.push_back(pMaterial);
        };
        if (!lMaterials) {
          AddTarget(nullptr);
        } else {
          KTypedArray<KFbxSurfaceMaterial*> lSceneMaterials;
          const bool lMaterialByScene = lMaterials->GetReferenceMode() == KFbxLayerElement::eINDEX;
          if (lMaterialByScene && mScene) mScene->FillMaterialArray(lSceneMaterials);
          const auto& lDirect = lMaterials->GetDirectArray();
          const auto& lIndices = lMaterials->GetIndexArray();
          auto MaterialAt = [&](int pKey) -> KFbxSurfaceMaterial* {
            // Turns a key into a material by the reference mode. With direct references the key is
            // the index itself; otherwise it is looked up first: with indices {0, 0, 1, 1}, key 3
            // gives index 1. The index then selects from the scene's list or the element's own
            // array. Anything out of range yields null, which AddTarget replaces by the texture's
            // own material.
            int lIndex = lMaterials->GetReferenceMode() == KFbxLayerElement::eDIRECT
                             ? pKey
                             : (pKey >= 0 && pKey < lIndices.GetCount() ? lIndices.GetAt(pKey) : -1);
            if (lMaterialByScene) {
              return lIndex >= 0 && lIndex < lSceneMaterials.GetCount() ? lSceneMaterials.GetAt(lIndex) : nullptr;
            }
            return lIndex >= 0 && lIndex < lDirect.GetCount() ? lDirect.GetAt(lIndex) : nullptr;
          };
          const int lMapping = lElement->GetMappingMode();
          // The material of polygon p, by the material element's own mapping.
          const bool lMaterialByPolygon = lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON;
          // Unless materials are mapped by polygon, entry 0 is taken for the whole mesh.
          auto PolygonMaterial = [&](int pPolygon) { return MaterialAt(lMaterialByPolygon ? pPolygon : 0); };
          if (lMapping == KFbxLayerElement::eALL_SAME) {
            // On every polygon: into each polygon's material.
            for (int p = 0; p < pMesh->GetPolygonCount(); ++p) AddTarget(PolygonMaterial(p));
            // A mesh without polygons still binds the texture, through the first material entry.
            if (lTargets.empty()) AddTarget(MaterialAt(0));
          } else if (lMapping == KFbxLayerElement::eBY_POLYGON) {
            const auto& lTextureIndices = lElement->GetIndexArray();
            const bool lDirectTextures = lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT;
            for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
              // With indexed textures, only the polygons whose index equals j carry this texture:
              // for indices {0, 1, 1} and j = 1 these are polygons 1 and 2. Polygons beyond the
              // end of the index array are passed over.
              if (!lDirectTextures &&
                  !(p < lTextureIndices.GetCount() && lTextureIndices.GetAt(p) == j)) {
                continue;
              }
              AddTarget(PolygonMaterial(p));
            }
          } else {
            // No target is added for such a mapping, so the loop below binds nothing. The image
            // written above stays in the document, and the export goes on unless the material
            // element's own array is empty.
            ReportWarning("Mapping mode not supported for textures: " + KString(lMapping));
            if (lDirect.GetCount() == 0) {
              ReportError("Could not find a material to export the texture " + KString(j) + " of layer " +
                          KString(i) + (lNode ? " in mesh " + Quoted(mFileNames.NameOf(*lNode)) + "." : KString()));
              return false;
            }
          }
        }
        for (KFbxSurfaceMaterial* lMaterial : lTargets) {
          // The material and its effect must be in the libraries before the binding, which looks
          // the effect up there by id.
          xmlNode* lMaterialElement = ExportLibraryMaterials(lMaterial);
          if (!lMaterialElement) return false;
          mStatus = ExportMaterialEffect(lMaterialElement, lTexture, lImage->second, i, k);
          if (!mStatus) return false;
        }
      }
    }
  }
  return true;
}

// Follows the material's instance_effect to the effect's shader and puts the texture into the
// channel. It returns false only when the instance or the effect cannot be found. A missing
// profile, technique, shader or channel, or one already holding another texture, gives a warning
// and true, so the remaining textures are still exported.
bool KFbxWriterColladaImpl::ExportMaterialEffect(xmlNode* pMaterialElement, KFbxTexture* pTexture,
                                                 const KString& pImageId, int pLayer, int pChannel) {
  KString lChannel;
  GetMaterialChannelName(pChannel, lChannel);
  KString lTail = ". Could not export texture " + Quoted(mFileNames.NameOf(*pTexture)) + " of channel " + lChannel + ".";
  xmlNode* lInstance = ColladaFindChildByName(pMaterialElement, "instance_effect");
  if (!lInstance) {
    ReportError("could not find instance effect in material node " + Quoted(ColladaElementName(pMaterialElement)) + lTail);
    return false;
  }
  ColladaUrl lUrl = ColladaGetUrl(lInstance);
  xmlNode* lEffect = ColladaFindChildById(mLibraries[eEffects], lUrl.fragment);
  if (!lEffect) {
    ReportError("could not find library effect " + Quoted(lUrl.url) + lTail);
    return false;
  }
  xmlNode* lProfile = ColladaFindChildByName(lEffect, "profile_COMMON");
  if (!lProfile) {
    ReportWarning("Could not find common profile in library effect " + Quoted(lUrl.url) + lTail);
    return true;
  }
  xmlNode* lTechnique = ColladaFindChildByName(lProfile, "technique");
  if (!lTechnique) {
    ReportWarning("Could not find technique in library effect " + Quoted(lUrl.url) + lTail);
    return true;
  }
  xmlNode* lShader = ColladaFindChildByNames(lTechnique, {"phong", "lambert", "blinn", "constant"});
  if (!lShader) {
    ReportWarning("Could not find phong node in library effect " + Quoted(lUrl.url) + lTail);
    return true;
  }
  // The channel, where the shader has one: a new one goes to its place in
  // the shader's order.
  const char* const* lOrder = ShaderOrder(lShader);
  // Checked before anything is created, so a refused texture leaves the effect untouched: a
  // lambert, for instance, has no "specular".
  const int lPosition = OrderIndex(lOrder, lChannel);
  if (lPosition < 0) {
    ReportWarning("The " + ColladaElementName(lShader) + " shader of " + Quoted(lUrl.url) + " has no " + lChannel +
                  " channel" + lTail);
    return true;
  }
  xmlNode* lChannelElement = ColladaFindChildByName(lShader, lChannel.Buffer());
  if (!lChannelElement) {
    // Finds the first child that belongs after the new channel. For "reflective" (position 1) in a
    // constant shader holding emission, transparent and transparency, that is transparent at
    // position 3. If there is none, the channel goes to the end.
    xmlNode* lNext = nullptr;
    for (xmlNode* c = ColladaNextElement(lShader->children); c && !lNext; c = ColladaNextElement(c->next)) {
      if (OrderIndex(lOrder, ColladaElementName(c)) > lPosition) lNext = c;
    }
    lChannelElement = NewElement(lChannel.Buffer());
    if (lNext) {
      xmlAddPrevSibling(lNext, lChannelElement);
    } else {
      xmlAddChild(lShader, lChannelElement);
    }
  }
  // A channel holds one colour, parameter or texture: a second texture is
  // not written.
  const KString lSampler = SamplerSid(pImageId);
  // Sids are compared, and so images. The same texture arriving again, from another layer or mesh
  // with this material, is passed over silently, and the first binding keeps its texcoord.
  if (xmlNode* lExisting = ColladaFindChildByName(lChannelElement, "texture")) {
    const KString lHeld = ColladaGetAttribute(lExisting, "texture");
    if (lHeld != lSampler) {
      ReportWarning("The " + lChannel + " channel of " + Quoted(lUrl.url) + " holds the texture " +
                    Quoted(ImageOfSamplerSid(lHeld)) + " already: texture " + Quoted(ExactName(pTexture)) +
                    " not written");
    }
    return true;
  }
  AddSamplerParameters(lProfile, lTechnique, pImageId);
  // The texture takes the colour's place; the colour stays beside it, in
  // the toolkit's own technique, where readers that know it find it.
  KString lColour;
  // The channel is emptied completely. The next sibling is read before the node is freed, and the
  // colour's text is taken out first because it goes with the node.
  for (xmlNode* c = ColladaNextElement(lChannelElement->children); c;) {
    xmlNode* lNext = ColladaNextElement(c->next);
    if (ColladaIsElement(c, "color")) lColour = ColladaGetContent(c);
    xmlUnlinkNode(c);
    xmlFreeNode(c);
    c = lNext;
  }
  xmlNode* lTexture = ExportTexture(pTexture, pImageId, pLayer);
  // Marks the image as used, which keeps it in its place when ExportUnusedImages reorders the
  // library.
  mBoundImageIds.insert(pImageId.Buffer());
  if (!lColour.IsEmpty()) {
    // Relies on the extra element that ExportTexture always puts into the texture.
    xmlNode* lOwn = ColladaAddTechnique(ColladaFindChildByName(lTexture, "extra"), kColladaOwnProfile);
    xmlNewTextChild(lOwn, nullptr, X("color"), X(lColour.Buffer()));
  }
  xmlAddChild(lChannelElement, lTexture);
  return true;
}

// The one place that forms this sid. The newparam, the texture attribute and the test for an
// occupied channel must all agree on it: "wood-image" gives "wood-image-sampler".
KString KFbxWriterColladaImpl::SamplerSid(const KString& pImageId) { return pImageId + kSamplerSuffix; }

// Undoes SamplerSid so that a warning can name the image. A sid without the ending, or consisting
// of nothing else, is returned unchanged.
KString KFbxWriterColladaImpl::ImageOfSamplerSid(const KString& pSid) {
  const int lSuffix = static_cast<int>(std::strlen(kSamplerSuffix));
  return pSid.GetLen() > lSuffix && pSid.Right(lSuffix) == kSamplerSuffix ? pSid.Left(pSid.GetLen() - lSuffix) : pSid;
}

// Declares the pair through which a texture reaches its image: the texture names the sampler, the
// sampler's source names the surface, and the surface's init_from names the image id. The
// technique must already be a child of the profile, as both parameters are inserted in front of
// it.
void KFbxWriterColladaImpl::AddSamplerParameters(xmlNode* pProfile, xmlNode* pTechnique, const KString& pImageId) {
  const KString lSurfaceSid = pImageId + kSurfaceSuffix;
  for (xmlNode* c = ColladaNextElement(pProfile->children); c; c = ColladaNextElement(c->next)) {
    // The two parameters are always added together, so finding the surface is enough. An image
    // used in several channels of one effect shares one pair.
    if (ColladaIsElement(c, "newparam") && ColladaAttributeIs(c, "sid", lSurfaceSid.Buffer())) return;
  }
  // The parameters stand before the technique, as the profile orders its
  // children: the surface the image initialises, then the sampler of it.
  xmlNode* lSurfaceParameter = NewElement("newparam");
  xmlNewProp(lSurfaceParameter, X("sid"), X(lSurfaceSid.Buffer()));
  xmlNode* lSurface = xmlNewChild(lSurfaceParameter, nullptr, X("surface"), nullptr);
  xmlNewProp(lSurface, X("type"), X("2D"));
  xmlNewTextChild(lSurface, nullptr, X("init_from"), X(pImageId.Buffer()));
  xmlAddPrevSibling(pTechnique, lSurfaceParameter);
  xmlNode* lSamplerParameter = NewElement("newparam");
  xmlNewProp(lSamplerParameter, X("sid"), X(SamplerSid(pImageId).Buffer()));
  xmlNode* lSampler = xmlNewChild(lSamplerParameter, nullptr, X("sampler2D"), nullptr);
  xmlNewTextChild(lSampler, nullptr, X("source"), X(lSurfaceSid.Buffer()));
  xmlAddPrevSibling(pTechnique, lSamplerParameter);
}

// Returns an element not yet linked to the document; the caller has to attach it, as
// ExportMaterialEffect does once the colour is stored.
xmlNode* KFbxWriterColladaImpl::ExportTexture(KFbxTexture* pTexture, const KString& pImageId, int pLayer) {
  xmlNode* lTexture = NewElement("texture");
  // Collada names a sampler of the effect there, never an image.
  xmlNewProp(lTexture, X("texture"), X(SamplerSid(pImageId).Buffer()));
  // Layer 0 gives "CHANNEL0". In Collada this is a symbol, not a UV set itself: it is tied to one
  // where the material is bound to the geometry.
  xmlNewProp(lTexture, X("texcoord"), X(("CHANNEL" + KString(pLayer)).Buffer()));
  xmlNode* lExtra = xmlNewChild(lTexture, nullptr, X("extra"), nullptr);
  xmlNode* lMaya = ColladaAddTechnique(lExtra, "MAYA");
  // Wrap mode 1 is written as FALSE and any other value as TRUE, separately for U and V. The sids
  // carry the layer number, as in "wrapU0".
  xmlNode* lWrapU = xmlNewTextChild(lMaya, nullptr, X("wrapU"), X(pTexture->GetWrapModeU() == 1 ? "FALSE" : "TRUE"));
  xmlNewProp(lWrapU, X("sid"), X(("wrapU" + KString(pLayer)).Buffer()));
  xmlNode* lWrapV = xmlNewTextChild(lMaya, nullptr, X("wrapV"), X(pTexture->GetWrapModeV() == 1 ? "FALSE" : "TRUE"));
  xmlNewProp(lWrapV, X("sid"), X(("wrapV" + KString(pLayer)).Buffer()));
  // Only two states are kept: mode 0 becomes NONE, and every other blend mode becomes ADD.
  xmlNewTextChild(lMaya, nullptr, X("blend_mode"), X(pTexture->GetBlendMode() == 0 ? "NONE" : "ADD"));
  return lTexture;
}

}  // namespace zevude_2006_11_1

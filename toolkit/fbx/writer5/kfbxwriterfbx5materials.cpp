// The FBX 5 writer's materials and textures, the records of their animated
// channels, and the warnings for the textures the file cannot hold.
#include <cstdint>
#include <set>
#include <utility>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/internal/kfbxwritermediafields.h"
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The animated channels of a texture and of a material, bit i for entry i;
// a channel with a component name is animated when one of its X, Y, Z
// curves has keys.
struct AnimatedChannel {
  // Serves both as the name looked up with IsAnimated and as the text written to the file, so
  // changing an entry changes which curves are found as well as what is listed.
  const char* mName;
  bool mComponents;
};
// Table order fixes the flag bits, Translation 1, Rotation 2, Scaling 4, Alpha 8, and also the
// order of listing, since WriteTexture passes no order array.
constexpr AnimatedChannel kTextureChannels[] = {
    {"Translation", true}, {"Rotation", true}, {"Scaling", true}, {"Alpha", false}};
// Bits run from Ambient at 0 to Reflectivity at 6. The order array below holds these indices and
// WriteMaterial passes the count 7 as a literal, so a new or moved entry has to be followed in
// both places.
constexpr AnimatedChannel kMaterialChannels[] = {
    {"Ambient", true}, {"Diffuse", true},   {"Specular", true},     {"Emissive", true},
    {"Opacity", false}, {"Shininess", false}, {"Reflectivity", false}};
// The order a material's animated channels are listed in, as bits of the
// flags above.
constexpr int kMaterialListOrder[] = {3, 0, 1, 2, 4, 6, 5};

// Builds the bit set for one object. N comes from the table itself, so the loop covers every
// entry, and the table may hold no more entries than uintptr_t has bits. A texture with keys on
// Rotation Y and on Alpha gives 2 + 8 = 10.
template <size_t N>
uintptr_t AnimatedFlags(KFbxTakeNodeContainer& pObject, const AnimatedChannel (&pChannels)[N]) {
  uintptr_t lFlags = 0;
  for (size_t i = 0; i < N; ++i) {
    const char* lName = pChannels[i].mName;
    const bool lAnimated = pChannels[i].mComponents
                               ? pObject.IsAnimated(lName, "X") || pObject.IsAnimated(lName, "Y") ||
                                     pObject.IsAnimated(lName, "Z")
                               : pObject.IsAnimated(lName);
    if (lAnimated) lFlags |= uintptr_t{1} << i;
  }
  return lFlags;
}

// "AnimatedProperty" and "Animated", each listing the channels of pFlags
// in pOrder; nothing when no flag is set.
void WriteAnimatedLists(KFbx& pFile, uintptr_t pFlags, const AnimatedChannel* pChannels,
                        const int* pOrder, int pCount) {
  // An object without animated channels gets neither field, rather than two empty ones.
  // CollectAnimatedFlags stores no zero flags, so a zero here stands for "not recorded".
  if (pFlags == 0) return;
  for (const char* lField : {"AnimatedProperty", "Animated"}) {
    pFile.FieldWriteBegin(lField);
    for (int i = 0; i < pCount; ++i) {
      // A null pOrder means table order. With an order array the bits are visited in its sequence:
      // material flags 10 (Diffuse and Emissive) are listed as Emissive, then Diffuse, because
      // index 3 comes first in kMaterialListOrder.
      const int lBit = pOrder ? pOrder[i] : i;
      if (pFlags & (uintptr_t{1} << lBit)) pFile.FieldWriteString(pChannels[lBit].mName);
    }
    pFile.FieldWriteEnd();
  }
}

// pColor x pFactor into pOut.
void Scaled(const fbxDouble3& pColor, double pFactor, double (&pOut)[3]) {
  for (int i = 0; i < 3; ++i) pOut[i] = pColor[i] * pFactor;
}

// Reduces a colour to the single number that alpha and reflectivity have room for: (0.2, 0.4, 0.6)
// becomes 0.4.
double Mean(const fbxDouble3& pColor) { return (pColor[0] + pColor[1] + pColor[2]) / 3.0; }

// The double, or the three doubles, of property pName of pMaterial; false,
// pOut unchanged, when there is no such property.
bool FindValue(const KFbxSurfaceMaterial& pMaterial, const char* pName, double* pOut,
               bool pVector) {
  // pVector must match the buffer: true needs room for three doubles, false for one. Callers
  // preload pOut with a default and may ignore the result, relying on a missing property to leave
  // that default in place.
  const KFbxProperty lProperty = pMaterial.FindProperty(pName);
  return lProperty.IsValid() && lProperty.Get(pOut, pVector ? eFbxDouble3 : eFbxDouble);
}

// The text of pValue in pTexts, pTexts[pOther] for a value outside it.
const char* TextOf(const TextureFieldTexts& pTexts, int pValue, int pOther) {
  // Only pValue is range-checked; pOther is used as it is and must be a valid index of the table.
  return pTexts.mTexts[pValue >= 0 && pValue < pTexts.mCount ? pValue : pOther];
}

}  // namespace

// Sets every value to a default, then overwrites what the material can supply. Lambert and Phong
// go through their typed getters and return early; any other class is searched by property name.
// Colours are stored already multiplied by their factors, since the file gets one set of numbers
// for each.
void ComputeFbx5MaterialValues(KFbxSurfaceMaterial& pMaterial, Fbx5MaterialValues& pValues) {
  for (double* lColor : {pValues.mAmbient, pValues.mDiffuse, pValues.mSpecular, pValues.mEmissive}) {
    lColor[0] = lColor[1] = lColor[2] = 0.0;
  }
  pValues.mShininess = 0.0;
  // Opaque unless a transparent colour says otherwise; the other numeric defaults are zero.
  pValues.mAlpha = 1.0;
  pValues.mReflectivity = 0.0;
  pValues.mShadingModel = pMaterial.GetShadingModel().Get();

  // The class registry does not file a Phong material under the Lambert
  // class, so it is recognised first.
  KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(&pMaterial);
  KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(&pMaterial);
  if (lLambert) {
    Scaled(lLambert->GetAmbientColor().Get(), lLambert->GetAmbientFactor().Get(), pValues.mAmbient);
    Scaled(lLambert->GetDiffuseColor().Get(), lLambert->GetDiffuseFactor().Get(), pValues.mDiffuse);
    Scaled(lLambert->GetEmissiveColor().Get(), lLambert->GetEmissiveFactor().Get(),
           pValues.mEmissive);
    // Transparency is the colour's mean times the factor, and alpha is its complement: colour
    // (0.2, 0.4, 0.6) with factor 0.5 gives 1 - 0.4 * 0.5 = 0.8.
    pValues.mAlpha = 1.0 - Mean(lLambert->GetTransparentColor().Get()) *
                               lLambert->GetTransparencyFactor().Get();
    // A Lambert that is not a Phong skips this block and keeps the zeros set above for specular,
    // shininess and reflectivity.
    if (lPhong) {
      Scaled(lPhong->GetSpecularColor().Get(), lPhong->GetSpecularFactor().Get(),
             pValues.mSpecular);
      pValues.mShininess = lPhong->GetShininessExponent().Get();
      // The reader takes "Reflectivity" as the factor of a white reflection:
      // the colour's share goes into the one number.
      pValues.mReflectivity =
          Mean(lPhong->GetReflectionColor().Get()) * lPhong->GetReflectionFactor().Get();
    }
    return;
  }

  // Another material: whatever properties of those names it has.
  struct Colour {
    const char* mColor;
    const char* mFactor;
    double* mOut;
  };
  // mOut points straight into pValues, so the loop below fills the result without a copy back.
  const Colour lColours[] = {{"AmbientColor", "AmbientFactor", pValues.mAmbient},
                             {"DiffuseColor", "DiffuseFactor", pValues.mDiffuse},
                             {"SpecularColor", "SpecularFactor", pValues.mSpecular},
                             {"EmissiveColor", "EmissiveFactor", pValues.mEmissive}};
  for (const Colour& lColour : lColours) {
    double lValue[3];
    // Without the colour the factor is not even looked up, and the entry stays black.
    if (!FindValue(pMaterial, lColour.mColor, lValue, true)) continue;
    // A colour without a factor property counts at full strength.
    double lFactor = 1.0;
    FindValue(pMaterial, lColour.mFactor, &lFactor, false);
    for (int i = 0; i < 3; ++i) lColour.mOut[i] = lValue[i] * lFactor;
  }
  FindValue(pMaterial, "ShininessExponent", &pValues.mShininess, false);
  double lTransparent[3];
  double lFactor = 1.0;
  const bool lHasColor = FindValue(pMaterial, "TransparentColor", lTransparent, true);
  FindValue(pMaterial, "TransparencyFactor", &lFactor, false);
  // A TransparencyFactor alone therefore leaves alpha at 1, while a white TransparentColor without
  // a factor gives 1 - 1 * 1 = 0.
  if (lHasColor) {
    // The transparency is the colour times the factor; without a colour it
    // is a Lambert's black one: the material shows opaque, whatever its
    // factor (a Blinn read from Collada with "transparency" 1 and a black
    // "transparent" colour).
    const double lMean = (lTransparent[0] + lTransparent[1] + lTransparent[2]) / 3.0;
    pValues.mAlpha = 1.0 - lMean * lFactor;
  }
  double lReflection[3];
  double lReflectionFactor = 1.0;
  const bool lHasReflection = FindValue(pMaterial, "ReflectionColor", lReflection, true);
  const bool lHasReflectionFactor =
      FindValue(pMaterial, "ReflectionFactor", &lReflectionFactor, false);
  // Unlike transparency, either property is enough here. A factor of 0.3 alone is taken with a
  // white colour and gives 0.3; a colour (0.2, 0.4, 0.6) alone gives 0.4; with neither,
  // reflectivity stays 0.
  if (lHasReflection || lHasReflectionFactor) {
    const double lMean =
        lHasReflection ? (lReflection[0] + lReflection[1] + lReflection[2]) / 3.0 : 1.0;
    pValues.mReflectivity = lMean * lReflectionFactor;
  }
}

// Writes one "Material" block to mCurrent, which must already be set. CollectAnimatedFlags has to
// run beforehand, otherwise the block lacks its lists of animated channels.
bool KFbxWriterFbx::WriteMaterial(KFbxSurfaceMaterial& pMaterial) {
  KFbx& lFile = *mCurrent;
  Fbx5MaterialValues lValues;
  ComputeFbx5MaterialValues(pMaterial, lValues);
  BeginBlockField(lFile, "Material", mFileNames.PrefixedNameOf(pMaterial).Buffer());
  WriteIntField(lFile, "Version", 100);
  lFile.FieldWriteStringField("ShadingModel", lValues.mShadingModel.Lower().Buffer());
  WriteDoubles(lFile, "Ambient", lValues.mAmbient, 3);
  WriteDoubles(lFile, "Diffuse", lValues.mDiffuse, 3);
  WriteDoubles(lFile, "Specular", lValues.mSpecular, 3);
  WriteDoubles(lFile, "Emissive", lValues.mEmissive, 3);
  WriteDoubles(lFile, "Shininess", &lValues.mShininess, 1);
  WriteDoubles(lFile, "Alpha", &lValues.mAlpha, 1);
  WriteDoubles(lFile, "Reflectivity", &lValues.mReflectivity, 1);
  // The material's address is the key, formed exactly as in CollectAnimatedFlags; the same object
  // has to be passed to both.
  WriteAnimatedLists(lFile, mMaterialAnimatedFlags.Find(reinterpret_cast<uintptr_t>(&pMaterial)),
                     kMaterialChannels, kMaterialListOrder, 7);
  EndBlockField(lFile);
  return true;
}

// Writes one "Texture" block to mCurrent, with the same needs as WriteMaterial: an open file and
// flags collected beforehand.
bool KFbxWriterFbx::WriteTexture(KFbxTexture& pTexture) {
  KFbx& lFile = *mCurrent;
  // FBX 5 files hold the texture's names verbatim.
  const KString lName = mFileNames.PrefixedNameOf(pTexture);
  // The block is opened step by step so that its name can go out through the verbatim call;
  // EndBlockField at the end closes it and must stay paired with this.
  lFile.FieldWriteBegin("Texture");
  lFile.FieldWriteVerbatimString(lName.Buffer());
  lFile.FieldWriteBlockBegin();
  lFile.FieldWriteStringField("Type", pTexture.GetTextureTypeString().Buffer());
  WriteIntField(lFile, "Version", 202);
  lFile.FieldWriteVerbatimStringField("TextureName", lName.Buffer());
  lFile.FieldWriteStringField("Media", FileMediaName(pTexture, pTexture.GetMediaName().Buffer()));
  KgeTVector lTranslation, lRotation, lScaling;
  pTexture.GetDefaultT(lTranslation);
  pTexture.GetDefaultR(lRotation);
  pTexture.GetDefaultS(lScaling);
  // Translation and scaling are written as two numbers, dropping z, whereas rotation keeps all
  // three.
  const double lTranslationXY[2] = {lTranslation.x, lTranslation.y};
  const double lScalingXY[2] = {lScaling.x, lScaling.y};
  const double lRotationXYZ[3] = {lRotation.x, lRotation.y, lRotation.z};
  WriteDoubles(lFile, "Translation", lTranslationXY, 2);
  WriteDoubles(lFile, "Scaling", lScalingXY, 2);
  WriteTextureUVFields(lFile, pTexture);
  WriteDoubles(lFile, "Rotation", lRotationXYZ, 3);
  const double lAlpha = pTexture.GetDefaultAlpha();
  WriteDoubles(lFile, "TextureAlpha", &lAlpha, 1);
  WriteTextureAlphaSourceAndCropping(lFile, pTexture);
  // A mapping type outside the table falls back to entry 6, while the planar normal and the
  // texture use fall back to entry 0.
  lFile.FieldWriteStringField("Texture_Mapping_Type",
                              TextOf(kTextureMappingType, pTexture.GetMappingType(), 6));
  lFile.FieldWriteStringField("Texture_Planar_Mapping_Normal",
                              TextOf(kTexturePlanarNormal, pTexture.GetPlanarMappingNormal(), 0));
  WriteIntField(lFile, "SwapUV", pTexture.GetSwapUV() ? 1 : 0);
  WriteIntField(lFile, "MaterialMode", pTexture.GetMaterialUse());
  lFile.FieldWriteStringField("TextureUse", TextOf(kTextureUse, pTexture.GetTextureUse(), 0));
  WriteIntField(lFile, "WrapU", pTexture.GetWrapModeU());
  WriteIntField(lFile, "WrapV", pTexture.GetWrapModeV());
  WriteIntField(lFile, "BlendMode", pTexture.GetBlendMode());
  WriteAnimatedLists(lFile, mTextureAnimatedFlags.Find(reinterpret_cast<uintptr_t>(&pTexture)),
                     kTextureChannels, nullptr, 4);
  EndBlockField(lFile);
  return true;
}

// Walks geometries, their layers and each layer's texture channels, reporting every non-diffuse
// texture it meets. It only issues warnings and writes no fields.
void KFbxWriterFbx::WarnUnwrittenTextures(KFbxScene& pScene) {
  // Keyed by texture and channel together: a texture shared by ten meshes in one channel is
  // reported once, but one used in two channels is reported for each.
  std::set<std::pair<const KFbxTexture*, int>> lWarned;
  for (int g = 0; g < pScene.GetGeometryCount(); ++g) {
    const KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    for (int l = 0; lGeometry && l < lGeometry->GetLayerCount(); ++l) {
      const KFbxLayer* lLayer = lGeometry->GetLayer(l);
      for (int c = 0; lLayer && c < KFbxLayer::kChannelCount; ++c) {
        const int lChannel = KFbxLayer::GetChannelType(c);
        // Diffuse is turned into a null element so that the test below skips it together with
        // channels that have no textures.
        const KFbxLayerElementTexture* lElement =
            lChannel == KFbxLayerElement::eDIFFUSE_TEXTURES ? nullptr : lLayer->GetTextures(lChannel);
        if (!lElement) continue;
        const KTypedArray<KFbxTexture*>& lTextures = lElement->GetDirectArray();
        for (int t = 0; t < lTextures.GetCount(); ++t) {
          const KFbxTexture* lTexture = lTextures.GetAt(t);
          // The null test comes first, which keeps null out of the set; insert then yields false
          // for a pair already reported.
          if (!lTexture || !lWarned.insert({lTexture, lChannel}).second) continue;
          KString lText("texture \"");
          lText += mFileNames.NameOf(*lTexture);
          lText += "\" (file \"";
          lText += lTexture->GetFileName();
          lText += "\") of channel \"";
          lText += KFbxLayer::GetChannelDataType(lChannel).GetName();
          lText += "\" is not written: FBX 5 files hold diffuse textures only";
          ReportWriterWarning(*this, lText);
        }
      }
    }
  }
}

// Warns where the mean taken by ComputeFbx5MaterialValues loses colour. Materials are reached
// through the geometries, so one that no geometry uses is not reported.
void KFbxWriterFbx::WarnFlattenedMaterials(KFbxScene& pScene) {
  // Colour, factor, what the file holds of them.
  static const char* const kColours[][3] = {
      {"TransparentColor", "TransparencyFactor", "alpha"},
      {"ReflectionColor", "ReflectionFactor", "reflectivity"}};
  // A material shared by several geometries is examined once, giving at most two warnings, one for
  // each row of kColours.
  std::set<const KFbxSurfaceMaterial*> lSeen;
  for (int g = 0; g < pScene.GetGeometryCount(); ++g) {
    KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    for (int m = 0; lGeometry && m < lGeometry->GetMaterialCount(0); ++m) {
      const KFbxSurfaceMaterial* lMaterial = lGeometry->GetMaterial(m, 0);
      if (!lMaterial || !lSeen.insert(lMaterial).second) continue;
      for (const auto& lColour : kColours) {
        double lValue[3];
        double lFactor = 1.0;
        if (!FindValue(*lMaterial, lColour[0], lValue, true)) continue;
        FindValue(*lMaterial, lColour[1], &lFactor, false);
        // The mean loses nothing when the factor is zero or the components are equal: (0.5, 0.5,
        // 0.5) averages to 0.5. A red (1, 0, 0) with factor 1 is reported, as it shrinks to a
        // third.
        if (lFactor == 0.0 || (lValue[0] == lValue[1] && lValue[1] == lValue[2])) continue;
        KString lText("the ");
        lText += lColour[0];
        lText += " of material \"";
        lText += mFileNames.NameOf(*lMaterial);
        lText += "\" is written as the mean of its components: FBX 5 files hold one ";
        lText += lColour[2];
        ReportWriterWarning(*this, lText);
      }
    }
  }
}

// Records the flags that WriteTexture and WriteMaterial look up later. Keys are object addresses,
// so the textures and materials must stay alive and in place until they are written. Clearing
// first keeps entries of an earlier scene from matching.
void KFbxWriterFbx::CollectAnimatedFlags(KFbxScene& pScene) {
  ClearAnimatedFlags();
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    KFbxTexture* lTexture = pScene.GetTexture(i);
    const uintptr_t lFlags = lTexture ? AnimatedFlags(*lTexture, kTextureChannels) : 0;
    const uintptr_t lKey = reinterpret_cast<uintptr_t>(lTexture);
    // Zero flags are not stored, so a zero from Find means the key is absent. That also keeps null
    // textures out of the map and stops an object listed twice from being added again.
    if (lFlags != 0 && !mTextureAnimatedFlags.Find(lKey)) mTextureAnimatedFlags.Add(lKey, lFlags);
  }
  for (int i = 0; i < pScene.GetMaterialCount(); ++i) {
    KFbxSurfaceMaterial* lMaterial = pScene.GetMaterial(i);
    const uintptr_t lFlags = lMaterial ? AnimatedFlags(*lMaterial, kMaterialChannels) : 0;
    const uintptr_t lKey = reinterpret_cast<uintptr_t>(lMaterial);
    if (lFlags != 0 && !mMaterialAnimatedFlags.Find(lKey)) mMaterialAnimatedFlags.Add(lKey, lFlags);
  }
}

// Empties both maps. Their keys are bare addresses, which a later object could come to occupy, so
// entries should not outlive the scene they were collected from.
void KFbxWriterFbx::ClearAnimatedFlags() {
  mTextureAnimatedFlags.Clear();
  mMaterialAnimatedFlags.Clear();
}

}  // namespace zevude_2006_11_1

#ifndef ZEVUDE_FBX_INTERNAL_KFBXTEXTUREFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXTEXTUREFIELDS_H

#include <cstring>

namespace zevude_2006_11_1 {

// The texts of the texture settings an FBX 5 "Texture" block stores by
// name; a setting's value is its position in its list.
struct TextureFieldTexts {
  const char* const* mTexts;
  int mCount;
};

inline constexpr const char* kTextureAlphaSourceTexts[] = {"None", "RGB_Intensity", "Alpha_Black"};
inline constexpr const char* kTextureMappingTypeTexts[] = {
    "None", "Planar", "Spherical", "Cylindrical", "Box", "Face", "UV", "Environment"};
inline constexpr const char* kTexturePlanarNormalTexts[] = {"X", "Y", "Z"};
inline constexpr const char* kTextureUseTexts[] = {"Standard",           "ShadowMap",
                                                   "LightMap",           "SphericalReflexionMap",
                                                   "SphereReflexionMap", "BumpNormalMap"};

// "TextureMode" and "UVMode" codes of an FBX 5 "LayerTextureInfo" block.
inline constexpr int kTextureModeNone = 0;
inline constexpr int kTextureModeAllSame = 2;
inline constexpr int kTextureModeByPolygon = 6;
inline constexpr int kUVModeNone = 0;
inline constexpr int kUVModeByControlPoint = 3;
inline constexpr int kUVModeByControlPointIndexed = 4;
inline constexpr int kUVModeByPolygonVertex = 7;
inline constexpr int kUVModeByPolygonVertexIndexed = 8;

inline constexpr TextureFieldTexts kTextureAlphaSource{kTextureAlphaSourceTexts, 3};
inline constexpr TextureFieldTexts kTextureMappingType{kTextureMappingTypeTexts, 8};
inline constexpr TextureFieldTexts kTexturePlanarNormal{kTexturePlanarNormalTexts, 3};
inline constexpr TextureFieldTexts kTextureUse{kTextureUseTexts, 6};

// The value of pText in pTexts (exact comparison); 0 for a text not listed
// and for null.
inline int TextureFieldValue(const TextureFieldTexts& pTexts, const char* pText) {
  for (int i = 0; pText && i < pTexts.mCount; ++i) {
    if (std::strcmp(pTexts.mTexts[i], pText) == 0) return i;
  }
  return 0;
}

}  // namespace zevude_2006_11_1

#endif

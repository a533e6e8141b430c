#ifndef ZEVUDE_SCENE_KFBXTEXTURE_H
#define ZEVUDE_SCENE_KFBXTEXTURE_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbxTexture;
class KFbxVideo;

// The core body of a texture; its plug type "KFbxTexture_internal" sits
// under the take-node container's. It knows the texture it backs.
class KFbxTexture_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxTexture_internal(KFbxTexture* pTexture);
  ~KFbxTexture_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  KFbxTexture* GetTexture() const { return mTexture; }

 private:
  KFbxTexture* mTexture;
};

// An image laid on a surface: the image file (absolute and relative names)
// and the media (video clip) it comes from, how it is cropped, where its
// alpha comes from, how it is projected, what it is used for, how it blends
// and wraps, and how its UV space is moved, turned and scaled. The UV
// placement is animatable: every take holds the channels "Translation",
// "Rotation", "Scaling" (children "X", "Y", "Z") and "Alpha".
//
// Plain settings live in the texture; the rest are named properties of the
// texture ("Translation", "Rotation", "Scaling", "Texture alpha",
// "TextureTypeUse", "CurrentTextureBlendMode", "UseMaterial", "UseMipMap",
// "CurrentMappingType", "UVSwap", "WrapModeU", "WrapModeV",
// "TextureRotationPivot", "TextureScalingPivot", "VideoProperty"). Some
// settings are numbered one way here and another way in their property; the
// setters map them.
//
// A video clip connected as a source of the texture is kept naming the same
// file: the texture hands its file names to its first video, which hands
// them back (KFbxVideo).
class KFbxTexture : public KFbxTakeNodeContainer {
 public:
  // What the texture is used for (the public numbering).
  enum ETextureUse {
    eSTANDARD = 0,
    eSHADOW_MAP = 1,
    eLIGHT_MAP = 2,
    eSPHERICAL_REFLEXION_MAP = 3,
    eSPHERE_REFLEXION_MAP = 4,
    eBUMP_NORMAL_MAP = 5,
  };
  // The values of "TextureTypeUse".
  enum ETextureUse6 {
    eUSE6_COLOR = 0,
    eUSE6_SPHERICAL_REFLECTION_MAP = 1,
    eUSE6_SPHERE_MAP = 2,
    eUSE6_SHADOW_MAP = 3,
    eUSE6_LIGHT_MAP = 4,
    eUSE6_BUMP_NORMAL_MAP = 5,
  };
  // How the texture is projected (the public numbering).
  enum EMappingType {
    eNULL = 0,
    ePLANAR = 1,
    eSPHERICAL = 2,
    eCYLINDRICAL = 3,
    eBOX = 4,
    eFACE = 5,
    eUV = 6,
    eENVIRONMENT = 7,
  };
  // The values of "CurrentMappingType".
  enum EUnifiedMappingType {
    eUMT_UV = 0,
    eUMT_Z = 1,
    eUMT_X = 2,
    eUMT_Y = 3,
    eUMT_SPHERICAL = 4,
    eUMT_CYLINDRICAL = 5,
    eUMT_ENVIRONMENT = 6,
    eUMT_PROJECTION = 7,
    eUMT_BOX = 8,
    eUMT_FACE = 9,
    eUMT_NONE = 10,
  };
  enum EPlanarMappingNormal { ePLANAR_NORMAL_X = 0, ePLANAR_NORMAL_Y = 1, ePLANAR_NORMAL_Z = 2 };
  enum EAlphaSource { eNONE = 0, eRGB_INTENSITY = 1, eBLACK = 2 };
  enum EMaterialUse { eMODEL_MATERIAL = 0, eDEFAULT_MATERIAL = 1 };
  // The values of "CurrentTextureBlendMode".
  enum EBlendMode { eTRANSLUCENT = 0, eADDITIVE = 1, eMODULATE = 2, eMODULATE2 = 3 };
  // The values of "WrapModeU" and "WrapModeV".
  enum EWrapMode { eREPEAT = 0, eCLAMP = 1 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new texture made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxTexture* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new texture with its core body,
  // properties, the take "Default" with its channels, and the Reset values;
  // null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the texture's core body, then (once) its properties, the take
  // "Default" (current) and Reset.
  void CreateKObject() override;
  // 2 ("Texture::" in files).
  int GetObjectTypeCode() const override;
  // Clone type 2: a new texture made by the same manager under this one's
  // current name and filled by Copy; null for any other type.
  KFbxObject* Clone(int pCloneType) override;
  // A copy of the texture type string ("TextureVideoClip" unless changed).
  KString GetTypeName() const override;
  // Below pTakeNode's root: "Translation" (layer type 1), "Rotation" (2),
  // "Scaling" (3), each with children "X", "Y", "Z" holding new curves
  // (default 0, or 1.0 for scaling; colours red, green, blue), and "Alpha"
  // (data type "Number", layer type 1) with its own curve, default 1.0,
  // colour (0.75, 0, 0). Nothing for a null take node.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;

  // The names of the values of the enumerated properties; null outside each
  // list.
  static const char* GetTextureUseName(int pValue);
  static const char* GetBlendModeName(int pValue);
  static const char* GetMappingTypeName(int pValue);
  static const char* GetWrapModeNameU(int pValue);
  static const char* GetWrapModeNameV(int pValue);

  // File names and media.
  // The stored paths (never null; empty when unset).
  const char* GetFileName() const { return mFileName.Buffer(); }
  const char* GetRelativeFileName() const { return mRelativeFileName.Buffer(); }
  // False, nothing changed, for a null or empty path. Otherwise stores it
  // and, when the texture has a source video whose name differs (a video
  // without a name differs), hands it to the first such video; true.
  bool SetFileName(const char* pName);
  bool SetRelativeFileName(const char* pName);
  // The name of the video clip the texture uses (writable in place).
  KString& GetMediaName() { return mMediaName; }
  const KString& GetMediaName() const { return mMediaName; }
  // Null reads as "".
  void SetMediaName(const char* pName);
  // The type string files store (writable in place).
  KString& GetTextureTypeString() { return mTextureType; }

  // Plain settings (no range checks).
  void SetSwapUV(bool pSwapUV);  // "UVSwap"
  bool GetSwapUV() const;
  void SetAlphaSource(int pAlphaSource) { mAlphaSource = pAlphaSource; }
  int GetAlphaSource() const { return mAlphaSource; }
  // Stores pFirst in slot 0, pThird in slot 1, pSecond in slot 2 and pFourth
  // in slot 3 (the middle two cross over).
  void SetCropping(int pFirst, int pSecond, int pThird, int pFourth);
  int GetCropping0() const { return mCropping[0]; }
  int GetCropping1() const { return mCropping[1]; }
  int GetCropping2() const { return mCropping[2]; }
  int GetCropping3() const { return mCropping[3]; }
  void SetUVTranslation(double pU, double pV) { mUVTranslation.Set(pU, pV); }
  KgeVector2 GetUVTranslation() const { return mUVTranslation; }
  void SetUVScaling(double pU, double pV) { mUVScaling.Set(pU, pV); }
  KgeVector2 GetUVScaling() const { return mUVScaling; }

  // Settings mapped onto properties.
  // Stores the public type, then sets "CurrentMappingType": 0 "None" (10),
  // planar by the planar normal (X 2, Y 3, Z 1; another normal leaves it),
  // spherical 4, cylindrical 5, box 8, face 9, UV 0, environment 6, any
  // other value 10. GetMappingType gives the stored value.
  void SetMappingType(int pType);
  int GetMappingType() const { return mMappingType; }
  // Stores the normal and, while the mapping type is planar, sets
  // "CurrentMappingType" from it.
  void SetPlanarMappingNormal(int pNormal);
  int GetPlanarMappingNormal() const { return mPlanarMappingNormal; }
  // "UseMaterial" = (pUse is 0); the getter gives 0 when it is true, else 1.
  void SetMaterialUse(int pUse);
  int GetMaterialUse() const;
  // Through the use map (standard 0, shadow map 3, light map 4, spherical
  // reflection 1, sphere map 2, bump normal map 5; any other use 0), both
  // ways.
  void SetTextureUse(int pUse);
  int GetTextureUse() const;
  // "CurrentTextureBlendMode", as it is.
  void SetBlendMode(int pMode);
  int GetBlendMode() const;
  // "WrapModeU" and "WrapModeV".
  void SetWrapMode(int pWrapU, int pWrapV);
  int GetWrapModeU() const;
  int GetWrapModeV() const;

  // Default channel values, kept in the take "Default" (take 0).
  // Writes x, y, z (as floats) into the defaults of the "X", "Y", "Z" curves
  // of "Translation", "Rotation" or "Scaling" there, and the property of the
  // same name at full precision.
  void SetDefaultTVector(const KgeTVector& pVector);
  void SetDefaultRVector(const KgeTVector& pVector);
  void SetDefaultSVector(const KgeTVector& pVector);
  // (pU, pV, 0); (pU, pV, pW); (pU, pV, 1).
  void SetDefaultT(double pU, double pV);
  void SetDefaultR(double pU, double pV, double pW);
  void SetDefaultS(double pU, double pV);
  // x, y, z of pVector from those curves' defaults (w untouched; a missing
  // curve reads as 0).
  void GetDefaultT(KgeTVector& pVector) const;
  void GetDefaultR(KgeTVector& pVector) const;
  void GetDefaultS(KgeTVector& pVector) const;
  double GetDefaultTU() const;
  double GetDefaultTV() const;
  double GetDefaultRW() const;
  double GetDefaultSU() const;
  double GetDefaultSV() const;
  // The "Alpha" curve's default (as a float) and "Texture alpha"; the getter
  // reads the property.
  void SetDefaultAlpha(double pAlpha);
  double GetDefaultAlpha() const;

  // Whole-object operations.
  // The take-node container part (every take deep-copied), then through the
  // setters: the file name (an empty one is refused and the old one kept),
  // the media name, UV swap, alpha source, cropping, mapping type, planar
  // normal, material use, texture use, blend mode, wrap modes, type string,
  // UV scaling and translation. The relative file name is not copied.
  KFbxTexture& Copy(const KFbxTexture& pSource);
  // True when the current names agree once each has lost its trailing run
  // of digits and white space, and the default translation, rotation,
  // scaling and alpha, cropping, alpha source, mapping type, planar normal,
  // material use, texture use, UV swap, file name, media name, type string,
  // UV scaling and UV translation are all equal (exact). The relative file
  // name, blend mode, wrap modes and pivots are not compared.
  bool IsSameAs(const KFbxTexture& pOther) const;
  // Alpha source none, cropping 0, default translation and rotation 0,
  // scaling 1, alpha 1, mapping UV with planar normal X (the property keeps
  // its value), material use off, UV swap off, type "TextureVideoClip", UV
  // scaling (1, 1), translation (0, 0), use 0, blend mode additive, wrap
  // modes repeat.
  void Reset();

 protected:
  KFbxTexture(KZevUdeManager* pManager, const char* pName);
  ~KFbxTexture() override;

 private:
  // The first source video; null when none.
  KFbxVideo* GetFirstVideo() const;
  // Sets the three default curves of pChannel (x, y, z of pVector) and the
  // property pProperty.
  void SetDefaultVector(const char* pChannel, KFbxProperty& pProperty, const KgeTVector& pVector);
  void GetDefaultVector(const char* pChannel, KgeTVector& pVector) const;
  double GetDefaultComponent(const char* pChannel, int pComponent) const;
  // The texture's static properties (of the public layer's making):
  // "Translation" ... "VideoProperty" with the values Reset gives.
  static const KPropertyLayout& GetTextureLayout();

  // The texture's take errors ("Take node error").
  KErrorState mError;
  int mCropping[4];
  int mAlphaSource;
  int mMappingType;
  int mPlanarMappingNormal;
  KString mFileName;
  KString mRelativeFileName;
  KString mMediaName;
  KString mTextureType;
  KgeVector2 mUVScaling;
  KgeVector2 mUVTranslation;

  KFbxTypedProperty<fbxDouble3> mTranslation;
  KFbxTypedProperty<fbxDouble3> mRotation;
  KFbxTypedProperty<fbxDouble3> mScaling;
  KFbxTypedProperty<double> mTextureAlpha;
  KFbxTypedProperty<int> mTextureTypeUse;
  KFbxTypedProperty<int> mCurrentTextureBlendMode;
  KFbxTypedProperty<bool> mUseMaterial;
  KFbxTypedProperty<bool> mUseMipMap;
  KFbxTypedProperty<int> mCurrentMappingType;
  KFbxTypedProperty<bool> mUVSwap;
  KFbxTypedProperty<int> mWrapModeU;
  KFbxTypedProperty<int> mWrapModeV;
  KFbxProperty mTextureRotationPivot;
  KFbxProperty mTextureScalingPivot;
  KFbxProperty mVideoProperty;
};

}  // namespace zevude_2006_11_1

#endif

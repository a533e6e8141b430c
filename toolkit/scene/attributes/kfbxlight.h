#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXLIGHT_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXLIGHT_H

#include "core/base/kgevector.h"
#include "core/engine/kpropertylist.h"
#include "core/model/kfbxproperty.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The implementation object of a light: after the attribute's "Color"
// (white), the animatable "Intensity" (100), "Cone angle" (45) and "Fog"
// (50), made by data-type name; "LightType" (enumeration
// KFbxLight::ELightType), "CastLightOnObject", "DrawGroundProjection",
// "DrawFrontFacingVolumetricLight", "DrawVolumetricLight"; the object list
// "GoboProperty", filtered on this class; then the ten properties of the
// public layer's making, "DecayType" ... "ShadowColor".
class KFbxLight_internal : public KFbxNodeAttribute_internal {
 public:
  enum EProperty {
    kIntensity = kAttributePropertyCount,
    kConeAngle,
    kFog,
    kLightType,
    kCastLightOnObject,
    kDrawGroundProjection,
    kDrawFrontFacingVolumetricLight,
    kDrawVolumetricLight,
    kGoboProperty,
    kDecayType,
    kDecayStart,
    kEnableNearAttenuation,
    kNearAttenuationStart,
    kNearAttenuationEnd,
    kEnableFarAttenuation,
    kFarAttenuationStart,
    kFarAttenuationEnd,
    kCastShadows,
    kShadowColor,
    kLightPropertyCount
  };

  explicit KFbxLight_internal(KFbxObject* pOwner);
  ~KFbxLight_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The light's layout, built on first use.
  static const KPropertyLayout& GetLayout();

  ZEVUDE_STATIC_ACCESSORS(int32_t, LightType)
  ZEVUDE_STATIC_ACCESSORS(bool, CastLightOnObject)
  ZEVUDE_STATIC_ACCESSORS(bool, DrawVolumetricLight)
  ZEVUDE_STATIC_ACCESSORS(bool, DrawGroundProjection)
  ZEVUDE_STATIC_ACCESSORS(bool, DrawFrontFacingVolumetricLight)
};

// A point, infinite or spot light (attribute type 9). Colour, intensity,
// cone angle and fog are animated in every take of the light's node (bound
// to the properties in the take "Default"); the light also names a gobo
// image and carries the object properties "DecayType", "DecayStart",
// "EnableNearAttenuation", "NearAttenuationStart", "NearAttenuationEnd",
// "EnableFarAttenuation", "FarAttenuationStart", "FarAttenuationEnd",
// "CastShadows" and "ShadowColor". A video connected to a light names its
// gobo file.
class KFbxLight : public KFbxNodeAttribute {
 public:
  enum ELightType : int { ePOINT = 0, eDIRECTIONAL = 1, eSPOT = 2 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new light made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxLight* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object, the light's defaults and its ten
  // object properties, then ResetPropertyDefaults.
  void CreateKObject() override;
  // Clone type 2: a new light with an empty name holding every value of
  // this one (Copy); null otherwise.
  KFbxObject* Clone(int pCloneType) override;
  KString GetTypeName() const override { return KString("Light"); }
  // "Light".
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eLIGHT; }
  // Channels "Color" ("X", "Y", "Z" at 1), "Intensity" (100), "Cone angle"
  // (45) and "Fog" (50); bound to the properties in the take "Default" (any
  // letter case).
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Removes those four channels where present.
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The channels take their start values and bindings from
  // AddDefaultTakeChannels; the property values are not copied into them
  // (0).
  int BindPropertiesToTakeNode(KFbxTakeNode*) override { return 0; }

  // "Point Light", "Infinite Light", "Spot Light"; null otherwise.
  static const char* GetLightTypeName(int pType);
  void SetLightType(ELightType pType);
  ELightType GetLightType() const;
  void SetCastLightOnObject(bool pValue);
  bool GetCastLightOnObject() const;
  void SetDrawGroundProjection(bool pValue);
  bool GetDrawGroundProjection() const;
  void SetDrawVolumetricLight(bool pValue);
  bool GetDrawVolumetricLight() const;
  void SetDrawFrontFacingVolumetricLight(bool pValue);
  bool GetDrawFrontFacingVolumetricLight() const;

  // Stores the name (null reads as ""); true.
  bool SetGoboFileName(const char* pName);
  // The name; null when empty.
  const char* GetGoboFileName() const;

  // Attached: the defaults of the curves of the node's take 0; unattached:
  // the properties. pColor receives red, green, blue and 1.
  void GetDefaultColor(KgeTVector& pColor) const;
  double GetDefaultIntensity() const;
  double GetDefaultConeAngle() const;
  double GetDefaultFog() const;
  // Set the property and, attached, the curve default of take 0 (as a
  // float).
  void SetDefaultColor(const KgeTVector& pColor);
  void SetDefaultIntensity(double pIntensity);
  void SetDefaultConeAngle(double pConeAngle);
  void SetDefaultFog(double pFog);

  // Set the object property of that name when it exists.
  void SetCastShadows(bool pCastShadows);
  void SetDecayType(int pDecayType);
  void SetDecayStart(double pDecayStart);
  void SetShadowColor(const fbxDouble4& pColor);

  // Gives the ten object properties their defaults.
  virtual void ResetPropertyDefaults();

  // Every value of pOther: type, flags, gobo file name, colour, intensity,
  // cone angle, fog and the ten object properties. Returns this light.
  KFbxLight& Copy(const KFbxLight& pOther);

  KFbxLight_internal* GetLightInternal() const;

 protected:
  KFbxLight(KZevUdeManager* pManager, const char* pName);

 private:
  // The default of static property pIndex: its curve's in the take 0 of
  // the attached node (pChannel), else the property's.
  double GetDefaultChannel(int pIndex, const char* pChannel) const;
  void SetDefaultChannel(int pIndex, const char* pChannel, double pValue);

  KString mGoboFileName;
};

}  // namespace zevude_2006_11_1

#endif

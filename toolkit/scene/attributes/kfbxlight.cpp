/*
 * Gives a light its values in two places: static properties of an implementation object, laid out
 * once by BuildLightLayout, and animation curves in the takes of the node it is attached to.
 * AddDefaultTakeChannels seeds the curves from the stored properties, and binds the two together
 * only in the default take. From then on the GetDefault... methods for colour, intensity, cone
 * angle and fog read the curves, while their setters write both places. The ten object properties,
 * DecayType to ShadowColor, are reached by name instead. The gobo file name is a plain member of
 * the public object.
 */
#include "scene/attributes/kfbxlight.h"

#include <new>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/internal/kfbxnodechannels.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

using kfbxnode_internal::kAxes;
using kfbxnode_internal::kAxisColors;

namespace {

int32_t gLightInternalTypeId = 0;

// The initializer is run for its side effect, registering the implementation type while static
// objects are being set up. The constructor of KFbxLight_internal mentions the flag so that it
// counts as used.
const bool gKFbxLightRegistered = [] {
  RegisterPlugType(&KFbxLight_internal::ClassTypeInfo());
  return true;
}();

// These strings must stay the same for adding, finding and removing a channel. Intensity, cone
// angle and fog also use theirs as property name and data type name in BuildLightLayout.
const char* const kColor = "Color";
const char* const kIntensity = "Intensity";
const char* const kConeAngle = "Cone angle";
const char* const kFog = "Fog";
const float kIntensityColor[3] = {0.97f, 0.91f, 0.11f};
const float kConeAngleColor[3] = {0.82f, 0.1f, 0.71f};
const float kFogColor[3] = {0.82f, 0.38f, 0.1f};

// The ten object properties, in creation order.
const char* const kObjectPropertyNames[] = {
    "DecayType",           "DecayStart",          "EnableNearAttenuation",
    "NearAttenuationStart", "NearAttenuationEnd", "EnableFarAttenuation",
    "FarAttenuationStart", "FarAttenuationEnd",   "CastShadows",
    "ShadowColor"};

// The data types the public layer gives them.
const char* ObjectPropertyType(int pIndex) {
  // Anything not listed becomes a "Number": the decay start and the four attenuation distances. A
  // new property of another kind needs its own case.
  switch (pIndex) {
    case KFbxLight_internal::kDecayType: return "Enum";
    case KFbxLight_internal::kEnableNearAttenuation:
    case KFbxLight_internal::kEnableFarAttenuation:
    case KFbxLight_internal::kCastShadows: return "Bool";
    case KFbxLight_internal::kShadowColor: return "ColorAndAlpha";
    default: return "Number";
  }
}

// The light selects which nodes' bodies its gobo list takes.
void SetUpGoboList(KPropertyObjectList* pList) {
  pList->SetFilter(-1, KFbxLight_internal::ClassTypeInfo().GetTypeId());
}

// The order of the Add calls must follow EProperty, because the rest of the code addresses
// properties by those constants. "Intensity" is added first and lands on kAttributePropertyCount;
// "GoboProperty" is the ninth, so the loop below starts exactly at kDecayType. Inserting a
// property here without moving its constant would shift all that follow.
const KPropertyLayout* BuildLightLayout() {
  KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
  // The qualified kColor is the index of the inherited property, not the channel name declared
  // above. Colour is already in the base layout, so only its default changes.
  lBuilder.SetDefaultValue(KFbxLight_internal::kColor, KgeRGBVector(1.0, 1.0, 1.0));
  lBuilder.SetDefaultValue(lBuilder.AddNamed(kIntensity, kIntensity), 100.0);
  lBuilder.SetDefaultValue(lBuilder.AddNamed(kConeAngle, kConeAngle), 45.0);
  lBuilder.SetDefaultValue(lBuilder.AddNamed(kFog, kFog), 50.0);
  lBuilder.AddEnumMember("LightType", &KFbxLight::GetLightTypeName);
  lBuilder.SetDefaultValue(lBuilder.AddMember<bool>("CastLightOnObject"), true);
  lBuilder.SetDefaultValue(lBuilder.AddMember<bool>("DrawGroundProjection"), true);
  lBuilder.AddMember<bool>("DrawFrontFacingVolumetricLight");
  lBuilder.SetDefaultValue(lBuilder.AddMember<bool>("DrawVolumetricLight"), true);
  // A plain object list: no type code of its own.
  const int lGobo = lBuilder.AddObjectList("GoboProperty", &SetUpGoboList, 0, 0);
  lBuilder.GetDescriptor(lGobo).mTypeCode = eKTypeUnknown;
  // The name table is indexed from zero, so it must keep the order of the enum: kShadowColor lies
  // 9 after kDecayType and picks entry 9, "ShadowColor".
  for (int i = KFbxLight_internal::kDecayType; i < KFbxLight_internal::kLightPropertyCount; ++i) {
    lBuilder.AddPublic(kObjectPropertyNames[i - KFbxLight_internal::kDecayType],
                       ObjectPropertyType(i));
  }
  lBuilder.SetDefaultValue(KFbxLight_internal::kDecayStart, 1.0);
  lBuilder.SetDefaultValue(KFbxLight_internal::kShadowColor, KgeRGBAVector(0.0, 0.0, 0.0, 1.0));
  return lBuilder.Build();
}

// Sets the object property pName of pLight when it exists.
void SetObjectProperty(KFbxLight& pLight, const char* pName, const void* pValue, EFbxType pType) {
  // The untyped pointer carries no type of its own, so pType must describe what pValue really
  // points to: a bool for eFbxBool, an int for eFbxEnum.
  KFbxProperty lProperty = pLight.FindProperty(pName);
  if (lProperty.IsValid()) lProperty.Set(pValue, pType);
}

}  // namespace

// --- implementation object --------------------------------------------------------------

KPlugTypeInfo& KFbxLight_internal::ClassTypeInfo() {
  // A function-local static exists from its first use, so a static initializer may ask for the
  // record at any time, as gKFbxLightRegistered does.
  static KPlugTypeInfo sInfo(&gLightInternalTypeId, "KFbxLight_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxLight_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

const KPropertyLayout& KFbxLight_internal::GetLayout() {
  // One layout serves all lights. The static is a bare pointer that is not freed at exit, so the
  // destructor can still call GetLayout() for a light that dies late.
  static const KPropertyLayout* const sLayout = BuildLightLayout();
  return *sLayout;
}

KFbxLight_internal::KFbxLight_internal(KFbxObject* pOwner) : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxLightRegistered;
  SetPropertyLayout(&GetLayout());
}

// Disposal has to start here and not in a base destructor, since virtual calls stop reaching the
// light's overrides once this body has ended. The flag keeps an object that was already disposed
// from going through it twice; the static properties are destroyed on both paths.
KFbxLight_internal::~KFbxLight_internal() {
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

// --- light -----------------------------------------------------------------------------

KFbxLight::KFbxLight(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxLight, eFbxClassLight);

KFbxLight* KFbxLight::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxLight*>(pManager->CreateClass(ClassId, pName));
}

// Construction takes two steps because CreateKObject is virtual and must run on a finished light
// to reach the light's version. Without memory for the light the result is null.
KFbxPlug* KFbxLight::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxLight* lLight = new (std::nothrow) KFbxLight(pManager, pName);
  if (lLight) lLight->CreateKObject();
  return lLight;
}

KFbxClassId KFbxLight::GetClassId() const { return ClassId; }

void KFbxLight::CreateKObject() {
  // A body already present is kept, which makes a repeated call harmless to stored values at this
  // step. A new body that AdoptKObject refuses still belongs to this function and is deleted.
  if (!GetKObject()) {
    KFbxLight_internal* lBody = new (std::nothrow) KFbxLight_internal(this);
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  // The layout holds the ten object properties with their defaults.
  KFbxNodeAttribute::CreateKObject();
}

KFbxObject* KFbxLight::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxLight* lClone = Create(GetZevUdeManager(), "");
  // The clone has no node yet, so Copy fills its properties; attaching it later seeds the curves
  // from them.
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KStringList KFbxLight::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Light");
  return lFlags;
}

void KFbxLight::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  KFbxLight_internal* lBody = GetLightInternal();
  if (!lRoot || !lBody) return;
  // The curves start from the light's own values, so that attaching keeps
  // what was set before (in the default take the curves then drive them).
  const KgeRGBVector lRgb = lBody->Color().GetStoredValue();
  const double lColorValues[3] = {lRgb.red, lRgb.green, lRgb.blue};
  // Curves take floats while the properties are read as doubles, so the start value is narrowed
  // here.
  auto lValue = [lBody](int pIndex) {
    return static_cast<float>(lBody->GetStaticValueAs<double>(pIndex));
  };
  // Colour is a parent channel with one child curve for each of X, Y and Z, unlike the other three
  // channels, which sit directly under the root.
  KFCurveNode* lColor = lRoot->FindOrCreate(kColor, false);
  KFCurve* lAxes[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < 3; ++i) {
    lAxes[i] = AddChannel(lColor, kAxes[i], static_cast<float>(lColorValues[i]), kAxisColors[i]);
  }
  KFCurve* lIntensity =
      AddChannel(lRoot, kIntensity, lValue(KFbxLight_internal::kIntensity), kIntensityColor);
  KFCurve* lConeAngle =
      AddChannel(lRoot, kConeAngle, lValue(KFbxLight_internal::kConeAngle), kConeAngleColor);
  KFCurve* lFog = AddChannel(lRoot, kFog, lValue(KFbxLight_internal::kFog), kFogColor);
  // In other takes the work ends here: their curves hold the same start values, such as 100 for an
  // untouched intensity, but do not drive the properties.
  if (!IsDefaultTakeName(pTakeNode->GetName())) return;
  KFbxNode* lNode = GetNode();
  // The third argument picks the component: red, green and blue each follow their own curve, and
  // single-valued properties use component 0.
  for (int i = 0; i < 3; ++i) BindChannel(lNode, lBody->Color().GetProperty(), i, lAxes[i]);
  BindChannel(lNode, lBody->GetStaticProperty(KFbxLight_internal::kIntensity), 0, lIntensity);
  BindChannel(lNode, lBody->GetStaticProperty(KFbxLight_internal::kConeAngle), 0, lConeAngle);
  BindChannel(lNode, lBody->GetStaticProperty(KFbxLight_internal::kFog), 0, lFog);
}

void KFbxLight::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // Bindings are released before the channels go, so that no property is left tied to a removed
  // curve.
  UnbindProperties(GetNode(), GetKObject());
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  for (const char* lName : {kColor, kIntensity, kConeAngle, kFog}) RemoveChannel(lRoot, lName);
}

// Serves callers and also names the values of "LightType" in the layout. The results are string
// literals that nobody frees; a value such as 3 gives null.
const char* KFbxLight::GetLightTypeName(int pType) {
  switch (pType) {
    case ePOINT: return "Point Light";
    case eDIRECTIONAL: return "Infinite Light";
    case eSPOT: return "Spot Light";
    default: return nullptr;
  }
}

KFbxLight_internal* KFbxLight::GetLightInternal() const { return BodyOf<KFbxLight_internal>(*this); }

void KFbxLight::SetLightType(ELightType pType) {
  if (KFbxLight_internal* lBody = GetLightInternal()) lBody->LightType().StoreValue(pType);
}

KFbxLight::ELightType KFbxLight::GetLightType() const {
  KFbxLight_internal* lBody = GetLightInternal();
  // The stored integer is cast without a range check. With no implementation object the answer is
  // ePOINT.
  return static_cast<ELightType>(lBody ? lBody->LightType().GetStoredValue() : ePOINT);
}

// Makes one setter and getter pair per flag, where NAME must match an accessor of
// KFbxLight_internal. Without an implementation object the setter does nothing and the getter
// returns false, even for flags whose layout default is true.
#define ZEVUDE_LIGHT_FLAG(NAME)                                                          \
  void KFbxLight::Set##NAME(bool pValue) {                                                \
    if (KFbxLight_internal* lBody = GetLightInternal()) lBody->NAME().StoreValue(pValue); \
  }                                                                                       \
  bool KFbxLight::Get##NAME() const {                                                     \
    KFbxLight_internal* lBody = GetLightInternal();                                       \
    return lBody && lBody->NAME().GetStoredValue();                                       \
  }
ZEVUDE_LIGHT_FLAG(CastLightOnObject)
ZEVUDE_LIGHT_FLAG(DrawGroundProjection)
ZEVUDE_LIGHT_FLAG(DrawVolumetricLight)
ZEVUDE_LIGHT_FLAG(DrawFrontFacingVolumetricLight)
#undef ZEVUDE_LIGHT_FLAG

bool KFbxLight::SetGoboFileName(const char* pName) {
  mGoboFileName = pName ? pName : "";
  return true;
}

const char* KFbxLight::GetGoboFileName() const {
  // The pointer leads into the light's own string, so callers should not keep it past the next
  // SetGoboFileName or Copy. A name set to null and one set to "" both come back as null.
  return mGoboFileName.IsEmpty() ? nullptr : mGoboFileName.Buffer();
}

// --- default channel values ---------------------------------------------------------------

double KFbxLight::GetDefaultChannel(int pIndex, const char* pChannel) const {
  // Once attached, only the curve counts. If the "Intensity" channel is missing the result is 0,
  // even though the property may still hold 100.
  if (GetNode()) {
    KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel);
    return lCurve ? lCurve->GetValue() : 0.0;
  }
  KFbxLight_internal* lBody = GetLightInternal();
  return lBody ? lBody->GetStaticValueAs<double>(pIndex) : 0.0;
}

void KFbxLight::SetDefaultChannel(int pIndex, const char* pChannel, double pValue) {
  // The curve gets a float and the property the full double, so 0.1 set on an attached light reads
  // back as about 0.100000001.
  if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel)) {
    lCurve->SetValue(static_cast<float>(pValue));
  }
  // The value is passed by address as a double, so pIndex must name a double property, as
  // intensity, cone angle and fog are.
  if (KFbxLight_internal* lBody = GetLightInternal()) lBody->WriteStaticValue(pIndex, &pValue);
}

void KFbxLight::GetDefaultColor(KgeTVector& pColor) const {
  KFbxLight_internal* lBody = GetLightInternal();
  const KgeRGBVector lStored = lBody ? lBody->Color().GetStoredValue() : KgeRGBVector(1, 1, 1);
  double lValues[3] = {lStored.red, lStored.green, lStored.blue};
  if (GetNode()) {
    for (int i = 0; i < 3; ++i) {
      KFCurve* lCurve = DefaultTakeCurve(GetNode(), kColor, kAxes[i]);
      // Each axis is decided separately, with no return to the stored value: a stored (1, 0.5,
      // 0.25) with only the Y channel missing reads as red 1, green 0, blue 0.25 when the curves
      // match the property.
      lValues[i] = lCurve ? lCurve->GetValue() : 0.0;
    }
  }
  pColor.Set(lValues[0], lValues[1], lValues[2], 1.0);
}

double KFbxLight::GetDefaultIntensity() const {
  return GetDefaultChannel(KFbxLight_internal::kIntensity, kIntensity);
}

double KFbxLight::GetDefaultConeAngle() const {
  return GetDefaultChannel(KFbxLight_internal::kConeAngle, kConeAngle);
}

double KFbxLight::GetDefaultFog() const {
  return GetDefaultChannel(KFbxLight_internal::kFog, kFog);
}

// The fourth component of pColor is ignored, and GetDefaultColor answers 1 in its place.
void KFbxLight::SetDefaultColor(const KgeTVector& pColor) {
  const double lValues[3] = {pColor.x, pColor.y, pColor.z};
  for (int i = 0; i < 3; ++i) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kColor, kAxes[i])) {
      lCurve->SetValue(static_cast<float>(lValues[i]));
    }
  }
  if (KFbxLight_internal* lBody = GetLightInternal()) {
    lBody->Color().StoreValue(KgeRGBVector(pColor.x, pColor.y, pColor.z));
  }
}

void KFbxLight::SetDefaultIntensity(double pIntensity) {
  SetDefaultChannel(KFbxLight_internal::kIntensity, kIntensity, pIntensity);
}

void KFbxLight::SetDefaultConeAngle(double pConeAngle) {
  SetDefaultChannel(KFbxLight_internal::kConeAngle, kConeAngle, pConeAngle);
}

void KFbxLight::SetDefaultFog(double pFog) {
  SetDefaultChannel(KFbxLight_internal::kFog, kFog, pFog);
}

// --- object properties -------------------------------------------------------------------

void KFbxLight::SetCastShadows(bool pCastShadows) {
  SetObjectProperty(*this, "CastShadows", &pCastShadows, eFbxBool);
}

void KFbxLight::SetDecayType(int pDecayType) {
  SetObjectProperty(*this, "DecayType", &pDecayType, eFbxEnum);
}

void KFbxLight::SetDecayStart(double pDecayStart) {
  SetObjectProperty(*this, "DecayStart", &pDecayStart, eFbxDouble);
}

void KFbxLight::SetShadowColor(const fbxDouble4& pColor) {
  SetObjectProperty(*this, "ShadowColor", &pColor, eFbxDouble4);
}

// Repeats the defaults that BuildLightLayout gives, such as decay start 1 and opaque black shadow,
// so a changed default must be changed in both. Light type, flags, gobo name and the animated
// values are left alone.
void KFbxLight::ResetPropertyDefaults() {
  const bool lFalse = false;
  const double lZero = 0.0;
  SetDecayType(0);
  SetDecayStart(1.0);
  for (const char* lName : {"EnableNearAttenuation", "EnableFarAttenuation", "CastShadows"}) {
    SetObjectProperty(*this, lName, &lFalse, eFbxBool);
  }
  for (const char* lName : {"NearAttenuationStart", "NearAttenuationEnd", "FarAttenuationStart",
                            "FarAttenuationEnd"}) {
    SetObjectProperty(*this, lName, &lZero, eFbxDouble);
  }
  SetShadowColor(fbxDouble4(0.0, 0.0, 0.0, 1.0));
}

// Values are read through the getters, so an attached source supplies its curve defaults and an
// attached target has its own curves updated. Keys, name and node are not carried over.
KFbxLight& KFbxLight::Copy(const KFbxLight& pOther) {
  if (&pOther == this) return *this;
  SetLightType(pOther.GetLightType());
  SetCastLightOnObject(pOther.GetCastLightOnObject());
  mGoboFileName = pOther.mGoboFileName;
  SetDrawGroundProjection(pOther.GetDrawGroundProjection());
  SetDrawVolumetricLight(pOther.GetDrawVolumetricLight());
  SetDrawFrontFacingVolumetricLight(pOther.GetDrawFrontFacingVolumetricLight());
  KgeTVector lColor;
  pOther.GetDefaultColor(lColor);
  SetDefaultColor(lColor);
  SetDefaultIntensity(pOther.GetDefaultIntensity());
  SetDefaultConeAngle(pOther.GetDefaultConeAngle());
  SetDefaultFog(pOther.GetDefaultFog());
  for (const char* lName : kObjectPropertyNames) {
    KFbxProperty lFrom = pOther.FindProperty(lName);
    KFbxProperty lTo = FindProperty(lName);
    // A property missing on either side is skipped, leaving the target's value as it was.
    if (lFrom.IsValid() && lTo.IsValid()) lTo.CopyValue(lFrom);
  }
  return *this;
}

// The lookup asks for eLIGHT, which is what justifies the unchecked cast; a null result passes
// through it unchanged.
KFbxLight* KFbxNode::GetLight() {
  return static_cast<KFbxLight*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eLIGHT));
}

}  // namespace zevude_2006_11_1

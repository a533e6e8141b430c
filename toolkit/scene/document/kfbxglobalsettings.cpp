/*
 * Keeps a scene's axis system and unit scale in seven named properties. The properties carry the
 * values: setters write through to them and getters read them back, so a change made directly to a
 * property shows in the next get. The mAxisSystem member is a working copy that GetAxisSystem
 * refreshes before returning it. CreateKObject has to run after the constructor, because it adds
 * the properties that the other methods look up by name.
 */
#include "scene/document/kfbxglobalsettings.h"

#include <new>

#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// The properties of the six fields of the axis system, in field order.
const char* const kAxisPropertyNames[6] = {"UpAxis",        "UpAxisSign", "FrontAxis",
                                           "FrontAxisSign", "CoordAxis",  "CoordAxisSign"};
const char* const kUnitScaleFactor = "UnitScaleFactor";

}  // namespace

ZEVUDE_DEFINE_CLASS_ID(KFbxGlobalSettings, eFbxClassGlobalSettings);

KFbxGlobalSettings* KFbxGlobalSettings::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxGlobalSettings*>(pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxGlobalSettings::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxGlobalSettings* lObject = new (std::nothrow) KFbxGlobalSettings(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

// The system chosen here must have the same six fields as kDefaults in CreateKObject: when the
// static layout is taken, the properties are not written from mAxisSystem.
KFbxGlobalSettings::KFbxGlobalSettings(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mAxisSystem(KFbxAxisSystem::GetPredefined(4)) {}

KFbxGlobalSettings::~KFbxGlobalSettings() = default;

KFbxClassId KFbxGlobalSettings::GetClassId() const { return ClassId; }

int KFbxGlobalSettings::GetObjectTypeCode() const { return eFbxObjectTypeGlobalSettings; }

void KFbxGlobalSettings::CreateKObject() {
  KFbxObject::CreateKObject();
  // The properties of the public layer's making (KFbxProperty::Create),
  // holding the default settings: the axis system of the constructor and a
  // unit scale of 1.
  static const KPropertyLayout* const sLayout = [] {
    // Runs once, for the first object made; later objects share the layout it returns.
    KPropertyLayoutBuilder lBuilder;
    // In the order of kAxisPropertyNames: UpAxis 1, UpAxisSign 1, FrontAxis 2, FrontAxisSign 1,
    // CoordAxis 0, CoordAxisSign 1.
    const int32_t kDefaults[6] = {1, 1, 2, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
      lBuilder.SetDefaultValue(lBuilder.AddPublic(kAxisPropertyNames[i], "Integer"), kDefaults[i]);
    }
    lBuilder.SetDefaultValue(lBuilder.AddPublic(kUnitScaleFactor, "Number"), 1.0);
    // Six axis properties plus the unit scale make seven descriptors; the bound must follow any
    // property added above.
    for (int i = 0; i < 7; ++i) {
      lBuilder.GetDescriptor(i).mPublicFlags = eFbxPropertyCreatedByCreate;
    }
    return lBuilder.Build();
  }();
  // If the layout is not taken, the same defaults are written by name instead.
  if (!UseStaticLayout(*sLayout)) RestoreDefaultSettings();
}

void KFbxGlobalSettings::SetAxisSystem(const KFbxAxisSystem& pAxisSystem) {
  mAxisSystem.Copy(pAxisSystem);
  AxisSystemToProperties();
}

KFbxAxisSystem KFbxGlobalSettings::GetAxisSystem() {
  // This overwrites mAxisSystem, which is why the getter is not const.
  PropertiesToAxisSystem();
  return mAxisSystem;
}

void KFbxGlobalSettings::SetSystemUnit(const KFbxUnitScale& pUnit) {
  const double lFactor = pUnit.GetScaleFactor();
  FindProperty(kUnitScaleFactor).Set(&lFactor, eFbxDouble);
}

KFbxUnitScale KFbxGlobalSettings::GetSystemUnit() const {
  double lFactor = 1.0;
  // Assigned again so that the result does not depend on what a failed Get left in lFactor.
  if (!FindProperty(kUnitScaleFactor).Get(&lFactor, eFbxDouble)) lFactor = 1.0;
  return KFbxUnitScale(lFactor);
}

void KFbxGlobalSettings::RestoreDefaultSettings() {
  AxisSystemToProperties();
  SetSystemUnit(KFbxUnitScale(1.0));
}

void KFbxGlobalSettings::AxisSystemToProperties() {
  const int lFields[6] = {mAxisSystem.GetUpAxisIndex(),    mAxisSystem.GetUpSign(),
                          mAxisSystem.GetFrontAxisIndex(), mAxisSystem.GetFrontSign(),
                          mAxisSystem.GetCoordAxisIndex(), mAxisSystem.GetCoordSign()};
  for (int i = 0; i < 6; ++i) FindProperty(kAxisPropertyNames[i]).Set(&lFields[i], eFbxInt);
}

void KFbxGlobalSettings::PropertiesToAxisSystem() {
  // A property that cannot be read gives 0.
  int lFields[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) FindProperty(kAxisPropertyNames[i]).Get(&lFields[i], eFbxInt);
  // The fields go in the order of kAxisPropertyNames, the same order AxisSystemToProperties writes
  // them in.
  mAxisSystem.SetFields(lFields[0], lFields[1], lFields[2], lFields[3], lFields[4], lFields[5]);
}

}  // namespace zevude_2006_11_1

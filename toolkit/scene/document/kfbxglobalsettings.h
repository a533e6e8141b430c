#ifndef ZEVUDE_SCENE_KFBXGLOBALSETTINGS_H
#define ZEVUDE_SCENE_KFBXGLOBALSETTINGS_H

#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "scene/document/kfbxaxissystem.h"

namespace zevude_2006_11_1 {

class KZevUdeManager;

// The scene-wide coordinate convention and unit, kept as properties so that
// files carry them like any property: "UpAxis", "UpAxisSign", "FrontAxis",
// "FrontAxisSign", "CoordAxis", "CoordAxisSign" (the six fields of the axis
// system, "Integer") and "UnitScaleFactor" (centimetres per unit, "Number").
// A new object holds predefined axis system 4 (Y up, Z front, right-handed)
// and a unit of 1.0. Every scene owns one, named "GlobalSettings".
class KFbxGlobalSettings : public KFbxObject {
 public:
  // The class id (the built-in class variable of KFbxGlobalSettings).
  static KFbxClassId& ClassId;

  // A new object of pManager (null for a null manager or while the class
  // cannot be created).
  static KFbxGlobalSettings* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: constructs the object and runs
  // CreateKObject. Null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // The object's core body, then the seven properties, then
  // RestoreDefaultSettings.
  void CreateKObject() override;
  // 20 (no name-space prefix).
  int GetObjectTypeCode() const override;

  // Stores a copy of pAxisSystem and writes its six fields into the
  // properties.
  void SetAxisSystem(const KFbxAxisSystem& pAxisSystem);
  // Reads the six properties back into the stored system and returns a copy.
  KFbxAxisSystem GetAxisSystem();
  // "UnitScaleFactor" takes pUnit's factor.
  void SetSystemUnit(const KFbxUnitScale& pUnit);
  // A unit of "UnitScaleFactor"; 1.0 when the property cannot be read.
  KFbxUnitScale GetSystemUnit() const;
  // Writes the stored axis system into the six properties and sets
  // "UnitScaleFactor" to 1.0.
  void RestoreDefaultSettings();

 protected:
  KFbxGlobalSettings(KZevUdeManager* pManager, const char* pName);
  ~KFbxGlobalSettings() override;

 private:
  void AxisSystemToProperties();
  void PropertiesToAxisSystem();

  // The properties are looked up by name on every use, so that one removed
  // by a caller is never reached through a stale handle.
  KFbxAxisSystem mAxisSystem;
};

}  // namespace zevude_2006_11_1

#endif

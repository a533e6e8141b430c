#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXMARKER_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXMARKER_H

#include "core/base/kgevector.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The implementation object of a marker: "Look" (enumeration
// KFbxMarker::ELook), "Size", "ShowLabel" and "IKPivot"; the default colour
// is the attribute's "Color".
class KFbxMarker_internal : public KFbxNodeAttribute_internal {
 public:
  enum EProperty {
    kLook = kAttributePropertyCount,
    kSize,
    kShowLabel,
    kIKPivot,
    kMarkerPropertyCount
  };

  explicit KFbxMarker_internal(KFbxObject* pOwner);
  ~KFbxMarker_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The marker's layout, built on first use.
  static const KPropertyLayout& GetLayout();

  ZEVUDE_STATIC_ACCESSORS(int32_t, Look)
  ZEVUDE_STATIC_ACCESSORS(double, Size)
  ZEVUDE_STATIC_ACCESSORS(bool, ShowLabel)
  ZEVUDE_STATIC_ACCESSORS(KgeTVector, IKPivot)
};

// A marker (attribute type 2): plain, optical, IK effector or FK effector.
// Optical markers animate "Occlusion" in every take of their node; IK
// effectors animate "IK Reach Translation" and "IK Reach Rotation".
class KFbxMarker : public KFbxNodeAttribute {
 public:
  enum EType : int { eSTANDARD = 0, eOPTICAL = 1, eIK_EFFECTOR = 2, eFK_EFFECTOR = 3 };
  enum ELook : int { eCUBE = 0, eHARD_CROSS = 1, eLIGHT_CROSS = 2, eSPHERE = 3 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new marker made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxMarker* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object, then Reset.
  void CreateKObject() override;
  // Clone type 2: a new marker with an empty name filled by Copy; null
  // otherwise.
  KFbxObject* Clone(int pCloneType) override;
  // 1 "OpticalMarker", 2 "IKEffector", 3 "FKEffector", any other "Marker".
  KString GetTypeName() const override;
  // "Marker".
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eMARKER; }
  // The channels of the marker type (see the class comment).
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The channels take their start values and bindings from
  // AddDefaultTakeChannels; the property values are not copied into them
  // (0).
  int BindPropertiesToTakeNode(KFbxTakeNode*) override { return 0; }

  // Nothing when unchanged; otherwise stores the type and, when attached,
  // detaches from the node and attaches again so that every take trades
  // the old type's channels for the new one's.
  void SetType(EType pType);
  EType GetType() const { return mType; }

  // The look names, null for any other value.
  static const char* GetLookName(int pLook);
  void SetLook(ELook pLook);
  ELook GetLook() const;
  void SetSize(double pSize);
  double GetSize() const;
  void SetShowLabel(bool pShowLabel);
  bool GetShowLabel() const;
  // Stores red, green and blue in "Color".
  void SetDefaultColor(const KgeRGBAVector& pColor);
  // "Color" with alpha 1.
  KgeRGBAVector GetDefaultColor() const;
  // Stores x, y and z in "IKPivot".
  void SetIKPivot(const KgeTVector& pPivot);
  // "IKPivot" with w 1.
  KgeTVector GetIKPivot() const;

  // IK effectors attached to a node: the default of the channel's curve in
  // the node's take 0 (found by data type). 0 otherwise.
  double GetDefaultIKReachTranslation() const;
  double GetDefaultIKReachRotation() const;
  // IK effectors attached to a node: sets that default (as a float).
  // Nothing otherwise.
  void SetDefaultIKReachTranslation(double pValue);
  void SetDefaultIKReachRotation(double pValue);

  // Type 0, look 0, size 100, colour (1, 0, 0), no label, IK pivot 0.
  void Reset();
  // pOther's type (stored, no channel rebuild), look, size, colour and label;
  // the IK pivot too, so that a clone keeps every value. Returns this marker.
  KFbxMarker& Copy(const KFbxMarker& pOther);

  KFbxMarker_internal* GetMarkerInternal() const;

 protected:
  KFbxMarker(KZevUdeManager* pManager, const char* pName);

 private:
  EType mType;
};

// A node attribute without values of its own (attribute type 10) marking a
// node as an optical reference.
class KFbxOpticalReference_internal : public KFbxNodeAttribute_internal {
 public:
  explicit KFbxOpticalReference_internal(KFbxObject* pOwner);

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

class KFbxOpticalReference : public KFbxNodeAttribute {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new optical reference made by pManager's class factory; null for a
  // null manager or while the class cannot be created.
  static KFbxOpticalReference* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // Clone type 2: a new optical reference with an empty name; null otherwise.
  KFbxObject* Clone(int pCloneType) override;
  // "Optical".
  KString GetTypeName() const override { return KString("Optical"); }
  // "Marker".
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eOPTICAL_REFERENCE; }

 protected:
  KFbxOpticalReference(KZevUdeManager* pManager, const char* pName);
};

}  // namespace zevude_2006_11_1

#endif

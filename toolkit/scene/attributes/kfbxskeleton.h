#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXSKELETON_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXSKELETON_H

#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The implementation object of a skeleton: "Size" (100) and "LimbLength" (1);
// the limb colour is the attribute's "Color".
class KFbxSkeleton_internal : public KFbxNodeAttribute_internal {
 public:
  enum EProperty { kSize = kAttributePropertyCount, kLimbLength, kSkeletonPropertyCount };

  explicit KFbxSkeleton_internal(KFbxObject* pOwner);
  ~KFbxSkeleton_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The skeleton's layout, built on first use.
  static const KPropertyLayout& GetLayout();

  ZEVUDE_STATIC_ACCESSORS(double, Size)
  ZEVUDE_STATIC_ACCESSORS(double, LimbLength)
};

// One element of a skeleton (attribute type 3): a root, a limb or a limb
// node, with a display size, a limb length (limbs only) and a colour (limbs
// and limb nodes only). No animation channels. The public set flags record
// which values were given explicitly; they travel with Copy.
class KFbxSkeleton : public KFbxNodeAttribute {
 public:
  enum ESkeletonType : int { eROOT = 0, eLIMB = 1, eLIMB_NODE = 2, eEFFECTOR = 3 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new skeleton made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxSkeleton* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object, then Reset.
  void CreateKObject() override;
  // Clone type 2: a new skeleton with an empty name filled by Copy; null
  // otherwise.
  KFbxObject* Clone(int pCloneType) override;
  // Types 0 and 3 "Root", 1 "Limb", 2 "LimbNode", any other "".
  KString GetTypeName() const override;
  // Types 0 and 3: "Null", "Skeleton", "Root"; 1 and 2: "Skeleton"; any
  // other: none.
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eSKELETON; }

  // Stores the type and sets the type-set flag; "Color" carries property
  // flag 16 (passed over by the property reader) for every type but limbs
  // and limb nodes.
  void SetSkeletonType(ESkeletonType pType);
  ESkeletonType GetSkeletonType() const { return mSkeletonType; }
  bool IsSkeletonTypeSet() const { return mSkeletonTypeIsSet; }
  // Limbs only: stores the length, sets its flag, true; else false, nothing
  // changed.
  bool SetLimbLength(double pLength);
  double GetLimbLength() const;
  bool IsLimbLengthSet() const { return mLimbLengthIsSet; }
  static double GetDefaultLimbLength() { return 1.0; }
  // Stores "Size", sets its flag; true.
  bool SetSize(double pSize);
  double GetSize() const;
  bool IsSizeSet() const { return mSizeIsSet; }
  static double GetDefaultSize() { return 100.0; }
  // Limbs and limb nodes only: stores red, green and blue in "Color", sets
  // its flag, true; else false.
  bool SetLimbNodeColor(const KgeRGBAVector& pColor);
  // "Color" with alpha 1.
  KgeRGBAVector GetLimbNodeColor() const;
  bool IsLimbNodeColorSet() const { return mLimbNodeColorIsSet; }
  static KgeRGBAVector GetDefaultLimbNodeColor() { return KgeRGBAVector(0.8, 0.8, 0.8, 1.0); }
  // Type 0, colour (0.8, 0.8, 0.8), size 100, limb length 1, no flag set.
  void Reset();
  // Reset, then pOther's type, size, limb length (limbs), colour (limbs and
  // limb nodes) through the setters, then its four set flags.
  KFbxSkeleton& Copy(const KFbxSkeleton& pOther);

  KFbxSkeleton_internal* GetSkeletonInternal() const;

  bool mLimbLengthIsSet;
  bool mSizeIsSet;
  bool mLimbNodeColorIsSet;
  bool mSkeletonTypeIsSet;

 protected:
  KFbxSkeleton(KZevUdeManager* pManager, const char* pName);

 private:
  void StoreSkeletonType(ESkeletonType pType);

  ESkeletonType mSkeletonType;
};

}  // namespace zevude_2006_11_1

#endif

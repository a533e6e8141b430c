#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXNULL_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXNULL_H

#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The implementation object of a null: "Size" (100) and "Look" (enumeration
// KFbxNull::ELook, 1 "Cross").
class KFbxNull_internal : public KFbxNodeAttribute_internal {
 public:
  enum EProperty { kSize = kAttributePropertyCount, kLook, kNullPropertyCount };

  explicit KFbxNull_internal(KFbxObject* pOwner);
  ~KFbxNull_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The null's layout, built on first use.
  static const KPropertyLayout& GetLayout();

  ZEVUDE_STATIC_ACCESSORS(double, Size)
  ZEVUDE_STATIC_ACCESSORS(int32_t, Look)
};

// A node shown as nothing or as a cross of a given size (attribute type 1).
// No animation channels. mSizeIsSet records whether a size was given.
class KFbxNull : public KFbxNodeAttribute {
 public:
  enum ELook : int { eNONE = 0, eCROSS = 1 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new null made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxNull* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class (constructs, then CreateKObject).
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object, then Reset.
  void CreateKObject() override;
  // Clone type 2: a new null of this one's current name filled by Copy; null
  // otherwise.
  KFbxObject* Clone(int pCloneType) override;
  KString GetTypeName() const override { return KString("Null"); }
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eNULL; }

  // "None" for 0, "Cross" for 1, null otherwise.
  static const char* GetLookName(int pLook);
  void SetLook(ELook pLook);
  ELook GetLook() const;
  // Stores "Size" and sets the size-set flag.
  void SetSize(double pSize);
  double GetSize() const;
  bool IsSizeSet() const { return mSizeIsSet; }
  static double GetDefaultSize() { return 100.0; }
  // "Size" 100, size not set, "Look" 1.
  void Reset();
  // Reset, then pOther's look and size (through SetSize), then its size-set
  // flag. Returns this null.
  KFbxNull& Copy(const KFbxNull& pOther);

  KFbxNull_internal* GetNullInternal() const;

  // Whether SetSize was called (travels with Copy).
  bool mSizeIsSet;

 protected:
  KFbxNull(KZevUdeManager* pManager, const char* pName);
};

}  // namespace zevude_2006_11_1

#endif

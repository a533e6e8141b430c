#ifndef ZEVUDE_IO_KFBXSTREAMOPTIONS_H
#define ZEVUDE_IO_KFBXSTREAMOPTIONS_H

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"

namespace zevude_2006_11_1 {

class KZevUdeManager;

// One option of a set: its key, its label and its data type.
struct KFbxStreamOptionDef {
  const char* mKey;
  const char* mLabel;
  const KFbxTypeHandle* mDataType;  // one of the static data-type handles
};

// The core body of an option set; it adds only its plug type
// ("KFbxStreamOptions_internal", under "KFbxObject_internal"). The options
// are its core properties.
class KFbxStreamOptions_internal : public KFbxObject_internal {
 public:
  explicit KFbxStreamOptions_internal(KFbxObject* pOptions);
  ~KFbxStreamOptions_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// The settings of one reader or writer: a toolkit object whose options are
// its properties, each named by an upper-case key ("MATERIAL", "PASSWORD")
// with a data type, a label and a value. Readers and writers ask an option by
// key at the moment they need it.
//
// Sets are made through the manager (Create, or KZevUdeManager::CreateClass)
// and released with Destroy.
class KFbxStreamOptions : public KFbxObject {
 public:
  static KFbxClassId& ClassId;

  // A new set made by pManager; null for a null manager or when it cannot be
  // made.
  static KFbxStreamOptions* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes a KFbxStreamOptions_internal body unless the set has one, then as
  // KFbxObject.
  void CreateKObject() override;

  // The first option whose name is pKey exactly (case-sensitive); an invalid
  // handle when none (or for null).
  KFbxProperty GetOption(const char* pKey) const;
  // Sets the bool option pKey to pValue; false, nothing changed, when pKey
  // names no option or the option is not a bool.
  bool SetBoolOption(const char* pKey, bool pValue);

  // Gives every option of type Bool, Integer, Number, Float, KString or Time
  // its reset value (false, 0, 0.0, 0.0, empty, 0); others stay.
  virtual void Reset();
  // Type 2: a new set of the same class and name whose options take this
  // set's values by index; null for any other type (or when it cannot be
  // made).
  KFbxObject* Clone(int pCloneType) override;

  // Copies the value of pSource into pTarget's option at pIndex when both
  // hold the same one of bool, int, double, float, KString or KTime; false,
  // nothing changed, otherwise (also when pTarget has no option there).
  static bool CopyOptionProperty(KFbxStreamOptions* pTarget, int pIndex,
                                 const KFbxProperty& pSource);

 protected:
  KFbxStreamOptions(KZevUdeManager* pManager, const char* pName);
  ~KFbxStreamOptions() override;

  // Creates the options of pDefs (pCount entries) in order, each reusing an
  // option of the same key. Sets call it once their core body exists.
  void CreateOptions(const KFbxStreamOptionDef* pDefs, int pCount);
  // Sets the option pKey of type bool, int, double or KString; nothing when
  // it is absent or of another type.
  void SetOptionValue(const char* pKey, bool pValue);
  void SetOptionValue(const char* pKey, int pValue);
  void SetOptionValue(const char* pKey, double pValue);

  // The class factory pattern of the option sets: allocate T, make its core
  // body, then let it create its options (T::Construct).
  template <typename T>
  static KFbxPlug* MakeInstance(KZevUdeManager* pManager, const char* pName) {
    T* lObject = new (std::nothrow) T(pManager, pName);
    if (!lObject) return nullptr;
    lObject->CreateKObject();
    lObject->Construct();
    return lObject;
  }
  // Creates the set's options and gives them their first values; nothing in
  // the base set, which has none.
  virtual void Construct();
  // Copies what a clone carries besides the option values; nothing here.
  virtual void CopyExtraTo(KFbxStreamOptions& pClone) const;
};

// The value of pProperty read as bool, KString or KTime; false, empty or 0
// when it holds another type (or is invalid).
bool GetPropertyBool(const KFbxProperty& pProperty);
KString GetPropertyString(const KFbxProperty& pProperty);
KTime GetPropertyTime(const KFbxProperty& pProperty);
// The value read as int; 0 when it holds another type.
int GetPropertyInt(const KFbxProperty& pProperty);

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_CORE_KFBXCLASSID_H
#define ZEVUDE_CORE_KFBXCLASSID_H

#include <atomic>
#include <cstdint>

#include "core/engine/kplugtype.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxClassId;
class KFbxClassIdInfo;
class KFbxPlug;
class KPlug;
class KZevUdeManager;

// Creates, constructs and initialises an instance of a public class for
// pManager, named pName; null on failure. The caller owns the result.
typedef KFbxPlug* (*kFbxPlugCreateFunction)(KZevUdeManager* pManager, const char* pName);

// Tells whether the public plug behind the core plug pPlug is of class
// pClassId or one of its subclasses (false when pPlug backs no public plug).
// The public object layer installs it (SetFbxClassTest); until then no plug
// passes.
typedef bool (*KFbxClassTest)(KPlug* pPlug, const KFbxClassId& pClassId);
void SetFbxClassTest(KFbxClassTest pTest);
KFbxClassTest GetFbxClassTest();

// The plug filter of one class: accepts the core plugs whose public plug is
// of the class or a subclass (through the installed class test). Each filter
// equals only itself, so a plug keeps one sub-list per class.
class KClassIdInfoFilter : public KPlugFilter {
 public:
  // pOwner: the class record the filter belongs to (must outlive it).
  explicit KClassIdInfoFilter(KFbxClassIdInfo* pOwner);
  ~KClassIdInfoFilter() override;

  bool Accepts(KPlug* pPlug) const override;
  // False.
  bool AcceptsTypeId(int32_t pId) const override;
  // True only for this very filter.
  bool IsEqual(const KPlugFilter* pOther) const override;

  KFbxClassIdInfo* GetClassIdInfo() const { return mOwner; }

 private:
  KFbxClassIdInfo* mOwner;
};

// The record of one public class: its name, its parent's record (null for the
// root class, fixed at construction), the function that creates instances,
// the class filter and the names under which files name objects of the class.
// Records are made by KFbxClassId::Create and live until the end of the run.
class KFbxClassIdInfo {
 public:
  KFbxClassIdInfo(const char* pName, KFbxClassIdInfo* pParent, kFbxPlugCreateFunction pCreate);

  KFbxClassIdInfo(const KFbxClassIdInfo&) = delete;
  KFbxClassIdInfo& operator=(const KFbxClassIdInfo&) = delete;

  // True when pOther is this record or one of its ancestors. Inline: every
  // class query and class filter asks it for each plug it meets.
  bool IsOrDerivesFrom(const KFbxClassIdInfo* pOther) const {
    if (!pOther) return false;
    if (pOther->mNumber < kNumberedRecords) {
      return (mLineage[pOther->mNumber / 64] >> (pOther->mNumber % 64)) & 1;
    }
    return WalksToAncestor(pOther);
  }

  KString mName;
  KFbxClassIdInfo* mParent;
  // Handed over while other threads create objects: read and written whole.
  std::atomic<kFbxPlugCreateFunction> mCreate;
  KClassIdInfoFilter mFilter;
  KString mObjectTypeName;
  KString mObjectSubTypeName;

 private:
  // The first records made are numbered and carry the numbers of their
  // ancestors and their own as bits, so that a class test (asked for every
  // connection a filtered sub-list sees) is one bit test; later records
  // walk their parents.
  static constexpr uint32_t kNumberedRecords = 256;
  // IsOrDerivesFrom for a record without number: a walk of the parents.
  bool WalksToAncestor(const KFbxClassIdInfo* pOther) const;
  uint32_t mNumber;
  uint64_t mLineage[kNumberedRecords / 64];
};

// The identity of a public class: a handle on its class record; null means
// "no class". Copied by value. Every public class has one static class id,
// null until the SDK manager registers the class.
class KFbxClassId {
 public:
  // Constant, like the data-type handles: class-id variables are null before
  // any initialiser runs.
  constexpr KFbxClassId() : mInfo(nullptr) {}
  constexpr explicit KFbxClassId(KFbxClassIdInfo* pInfo) : mInfo(pInfo) {}

  // Makes a new record (pName, null reading as ""; pParent's record;
  // pCreate, which may be null) and points this id at it. When memory runs
  // out the id becomes null.
  void Create(const char* pName, const KFbxClassId& pParent, kFbxPlugCreateFunction pCreate);

  // The class name; "" for a null id.
  const char* GetName() const;
  // An instance made by this class's own create function; null for a null
  // id and for a class registered without one (no ancestor stands in).
  KFbxPlug* CreateObject(KZevUdeManager* pManager, const char* pName) const;
  // True when this class is pOther's class or derives from it; false for a
  // null id.
  bool Is(const KFbxClassId& pOther) const {
    return mInfo && mInfo->IsOrDerivesFrom(pOther.mInfo);
  }
  // Store the file type names; false for a null id, else true.
  bool SetObjectTypeName(const char* pName);
  bool SetObjectSubTypeName(const char* pName);
  // "" for a null id.
  const char* GetObjectTypeName() const;
  const char* GetObjectSubTypeName() const;
  // The class's filter; null for a null id.
  KClassIdInfoFilter* GetClassIdInfoFilter() const;

  KFbxClassIdInfo* GetClassIdInfo() const { return mInfo; }
  KFbxClassId GetParent() const { return KFbxClassId(mInfo ? mInfo->mParent : nullptr); }
  bool IsValid() const { return mInfo != nullptr; }
  bool operator==(const KFbxClassId& pOther) const { return mInfo == pOther.mInfo; }
  bool operator!=(const KFbxClassId& pOther) const { return mInfo != pOther.mInfo; }

 private:
  KFbxClassIdInfo* mInfo;
};

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_IO_KFBXSTREAMOPTIONSFBX_H
#define ZEVUDE_IO_KFBXSTREAMOPTIONSFBX_H

#include "core/base/kitemarray.h"
#include "io/kfbxstreamoptions.h"

namespace zevude_2006_11_1 {

class KFbxSceneInfo;
class KFbxTakeInfo;

// What the two FBX option sets carry beside their options: the take list
// (owned records) and the scene information (not owned: the manager owns it).
class KFbxStreamOptionsFbx : public KFbxStreamOptions {
 public:
  // The take records, owned by the set; Reset and destruction delete them.
  KTypedArray<KFbxTakeInfo*> mTakeInfo;
  // The scene information read from a file, or null; not owned.
  KFbxSceneInfo* mSceneInfo;

  // Appends a copy of pTakeInfo; false when it cannot be stored.
  bool AddTakeInfo(const KFbxTakeInfo& pTakeInfo);
  // Deletes every take record (last first) and empties the list.
  void ClearTakeInfo();

  // The take records are deleted, the scene information forgotten, every
  // option takes its reset value, then every bool option becomes true but
  // those the set keeps off.
  void Reset() override;

 protected:
  KFbxStreamOptionsFbx(KZevUdeManager* pManager, const char* pName);
  ~KFbxStreamOptionsFbx() override;
  // The keys of the bools that Reset keeps false (null-terminated).
  virtual const char* const* GetOffBoolKeys() const = 0;
  // A clone also gets copies of the take records and the same scene
  // information.
  void CopyExtraTo(KFbxStreamOptions& pClone) const override;
};

// The options of the FBX readers (23 options; see the source file for keys,
// labels and defaults).
class KFbxStreamOptionsFbxReader : public KFbxStreamOptionsFbx {
 public:
  static KFbxClassId& ClassId;
  static KFbxStreamOptionsFbxReader* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

 protected:
  KFbxStreamOptionsFbxReader(KZevUdeManager* pManager, const char* pName);
  void Construct() override;
  const char* const* GetOffBoolKeys() const override;
  friend class KFbxStreamOptions;
};

// The options of the FBX writers (23 options).
class KFbxStreamOptionsFbxWriter : public KFbxStreamOptionsFbx {
 public:
  static KFbxClassId& ClassId;
  static KFbxStreamOptionsFbxWriter* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

 protected:
  KFbxStreamOptionsFbxWriter(KZevUdeManager* pManager, const char* pName);
  void Construct() override;
  const char* const* GetOffBoolKeys() const override;
  friend class KFbxStreamOptions;
};

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_IO_KFBXSTREAMOPTIONSFBX_H
#define ZEVUDE_IO_KFBXSTREAMOPTIONSFBX_H

#include "core/base/kitemarray.h"
#include "io/options/kfbxstreamoptions.h"

namespace zevude_2006_11_1 {

class KFbxSceneInfo;
class KFbxTakeInfo;

// What the two FBX option sets carry beside their options: the take list
// and the scene information, both owned by the set.
class KFbxStreamOptionsFbx : public KFbxStreamOptions {
 public:
  // The take records, owned by the set; Reset and destruction delete them.
  KTypedArray<KFbxTakeInfo*> mTakeInfo;
  // The scene information read from a file, or null. Owned by the set:
  // Reset and the set's destruction destroy it, and whoever puts another
  // in its place destroys the one held before (SetSceneInfo does). Give the
  // set only an object nobody else destroys. It may be older than the set:
  // the set destroys it only while the manager still lists it, so a
  // manager destroying all its objects in any order destroys it once.
  KFbxSceneInfo* mSceneInfo;

  // Destroys the scene information held (see mSceneInfo) unless it is
  // pSceneInfo, then keeps pSceneInfo (null allowed).
  void SetSceneInfo(KFbxSceneInfo* pSceneInfo);

  // Appends a copy of pTakeInfo; false when it cannot be stored.
  bool AddTakeInfo(const KFbxTakeInfo& pTakeInfo);
  // Deletes every take record (last first) and empties the list.
  void ClearTakeInfo();

  // The take records are deleted, the scene information destroyed, every
  // option takes its reset value, then every bool option becomes true but
  // those the set keeps off.
  void Reset() override;

 protected:
  KFbxStreamOptionsFbx(KZevUdeManager* pManager, const char* pName);
  ~KFbxStreamOptionsFbx() override;
  // Destroys the scene information, then the base behaviour.
  void Destruct(bool pRecursive, bool pDependents) override;
  // The keys of the bools that Reset keeps false (null-terminated).
  virtual const char* const* GetOffBoolKeys() const = 0;
  // A clone also gets copies of the take records and a copy of the scene
  // information of its own (none when it cannot be made or the manager no
  // longer lists the set's).
  void CopyExtraTo(KFbxStreamOptions& pClone) const override;

 private:
  void DestroySceneInfo();
  // mSceneInfo when the manager still lists it (compared by address, so a
  // destroyed object is never read); null otherwise.
  KFbxSceneInfo* GetListedSceneInfo() const;
};

// The options of the FBX readers (23 options), by key. Bools, true after
// Reset unless said: "MODEL", "TEXTURE", "MATERIAL", "MEDIA", "LINK",
// "SHAPE", "GOBO", "ANIMATION", "CHARACTER", "GLOBAL SETTINGS", "PIVOT",
// "CONSTRAINT" (what the read takes from the file), "MERGE LAYER AND
// TIMEWARP" and "TEMPLATE" (false), "PASSWORD ENABLE"; the string
// "PASSWORD" (the password of a protected file; empty); the counts the file
// declares, filled by a read of the options ("MODEL COUNT", "DEVICE COUNT",
// "CHARACTER COUNT", "ACTOR COUNT", "CONSTRAINT_COUNT" as spelled, "MEDIA
// COUNT"); the string "CURRENT TAKE NAME".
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

// The options of the FBX writers (23 options), by key: the reader's bools
// (without "MERGE LAYER AND TIMEWARP") and "EMBEDDED" (false: binary files
// store the media inside the file when true), "PASSWORD ENABLE" with the
// string "PASSWORD" (a binary file written with both is protected by that
// password), the counts and "CURRENT TAKE NAME". KFbxExporter's header says
// how a caller chooses the output.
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

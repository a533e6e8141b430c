#ifndef ZEVUDE_FBX_IFBXOBJECT_H
#define ZEVUDE_FBX_IFBXOBJECT_H

#include <memory>
#include <unordered_set>

#include "core/base/kinterfaces.h"
#include "core/base/kstring.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "scene/kowningpointer.h"

namespace zevude_2006_11_1 {

class KFbxObject;
class KItemArray;
class KObject;
class KProperty;
class KSortedPointerMap;
class KSortedStringMap;

// The holder part of the file object: what the readers and writers find
// through QueryInterface(51).
class IFBObjectHolder : public IKObject {
 public:
  // The holder's owning pointer (nothing fills it here).
  virtual KOwningPointer& GetOwningPointer() = 0;

 protected:
  ~IFBObjectHolder() override = default;
};

// The file object every FBX reader and writer owns: the field file, a map
// from the names found in the file to the objects created for them, the
// shared bookkeeping of the readers and writers, the FBX 5 layout flag and
// the reading of an object's property block.
// The interface part (ICallback and IKObject) comes through the holder part.
class IFbxObject : public ICallback, public KFbxFieldFile, public IFBObjectHolder {
 public:
  // Interface ids.
  enum { eIFbxObjectId = 1002, eIFBObjectHolderId = 51 };

  // A new file object; null when memory runs out. Destroy it with Destroy.
  static IFbxObject* Create();

  IFbxObject();
  // Destroys every value of the owned map, frees the maps and the item
  // array, releases the owning pointer, then the field file goes.
  ~IFbxObject() override;

  IFbxObject(const IFbxObject&) = delete;
  IFbxObject& operator=(const IFbxObject&) = delete;

  // Ids 0 and 1002 give the object (as IFbxObject*), 51 its holder part
  // (as IFBObjectHolder*); null for any other id.
  void* QueryInterface(uint32_t pId) override;
  // Deletes the object.
  void Destroy(int pLocal = 0) override;
  KOwningPointer& GetOwningPointer() override { return mOwningPointer; }

  // Name map ------------------------------------------------------------------
  //
  // Names are compared exactly (letter case counts). A name holding "::"
  // and ending in a five-character suffix "&xxx&" stands for the name
  // without that suffix.

  // Registers pObject under pName. A name with "::" and such a suffix is
  // registered without it; the object's full name is then registered for it
  // too when it is not empty, shorter than pName and not taken. Nothing for
  // a null name.
  void AddObject(const char* pName, KFbxObject* pObject);
  // The object registered under pName (without its suffix), or null.
  KFbxObject* FindObject(const char* pName);
  // Removes one entry named pName; true when there was one.
  bool RemoveObject(const char* pName);
  // Removes every entry whose object is pObject (an object about to be
  // destroyed); the number removed.
  int RemoveObjectEntries(const KFbxObject* pObject);
  // Removes, in one pass over the map, every entry whose object is in
  // pObjects (objects about to be destroyed); the number removed.
  int RemoveObjectEntries(const std::unordered_set<const KFbxObject*>& pObjects);
  // Puts pMap in place of the name map (a new empty case-sensitive map when
  // pMap is null) and hands the previous map back; null when memory runs
  // out (the map is then unchanged).
  std::unique_ptr<KSortedStringMap> ExchangeNameMap(std::unique_ptr<KSortedStringMap> pMap);
  // A run of many look-ups (a file's connections): FindObject answers from
  // a hash of the names, made here once, until EndNameLookups frees it. The
  // answers are the map's own; any change to the name map drops the hash
  // (FindObject then searches the map again). Without memory for the hash,
  // or for a map that ignores letter case, nothing is made.
  void BeginNameLookups();
  void EndNameLookups();

  // Shared bookkeeping of the readers and writers --------------------------------

  // A map whose values the holder owns: each is destroyed (IKObject::Destroy)
  // with the holder. Keys compare exactly.
  KSortedStringMap& GetOwnedMap() { return *mOwnedMap; }
  KSortedPointerMap& GetPointerMap() { return *mPointerMap; }
  // An item array the holder frees (null at first); a new one replaces and
  // frees the old.
  KItemArray* GetItemArray() const { return mItemArray.get(); }
  void SetItemArray(KItemArray* pArray);

  // The FBX 5 layout flag: the "Properties" block instead of "Properties60".
  void SetFbx5Layout(bool pFbx5Layout) { mFbx5Layout = pFbx5Layout; }
  bool IsFbx5Layout() const { return mFbx5Layout; }

  // Property blocks -------------------------------------------------------------

  // Reads the property block of the object block now current: "Properties"
  // (FBX 5 layout, version 100 or more) or "Properties60". Each entry is
  // looked up by exact name in pProperties' properties, then in pAlso's (may
  // be null; a node's attribute, whose properties follow the node's in its
  // "Properties60"); one that is missing from both is created on pCreateOn
  // (may be null: the entry is skipped). Flags 'A' animatable, '+' animated,
  // 'U' user-defined; user-defined entries carry their limits (only when two
  // values remain; limits both equal to the value read as unset) or their
  // enum names. True.
  bool ReadProperties(KObject* pProperties, KObject* pCreateOn, KObject* pAlso = nullptr);
  // Reads the FBX 5 field named like pProperty by its type code, its
  // current value the default. False (nothing read) for a property with
  // flag 16, a user-defined one, a missing field or an unsupported type
  // (which leaves "FieldReadProperty(): (%s) Unsupported property type: %d"
  // as the property message).
  bool FieldReadProperty(KProperty* pProperty);
  // The last message of FieldReadProperty ("" when none), for the reader.
  const KString& GetPropertyMessage() const { return mPropertyMessage; }

  // As KFbxFieldFile::ExtractEmbeddedFile; a success also hands the media's
  // path and the extracted flag to the temporary-file manager.
  bool ExtractEmbeddedFile(KString& pFileName, KString& pRelativeName, const char* pFolder,
                           bool* pExtracted) override;

 private:
  struct NameHash;

  void RegisterName(const char* pName, KFbxObject* pObject);
  void ReadPropertyEntry(const char* pName, KObject* pProperties, KObject* pCreateOn,
                         KObject* pAlso);

  KOwningPointer mOwningPointer;
  std::unique_ptr<KSortedStringMap> mNameMap;
  std::unique_ptr<KSortedStringMap> mOwnedMap;
  std::unique_ptr<KSortedPointerMap> mPointerMap;
  std::unique_ptr<KItemArray> mItemArray;
  // The hash of BeginNameLookups (null outside a run of look-ups).
  NameHash* mNameHash = nullptr;
  bool mFbx5Layout;
  KString mPropertyMessage;
};

}  // namespace zevude_2006_11_1

#endif

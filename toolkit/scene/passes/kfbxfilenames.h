#ifndef ZEVUDE_SCENE_KFBXFILENAMES_H
#define ZEVUDE_SCENE_KFBXFILENAMES_H

#include <unordered_map>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxObject;

// The names the objects of a scene take in one file, kept apart from the
// scene: a write fills its own table (its renaming, a format's name rules)
// and reads every object's name through it, so the scene's objects keep
// their names and name spaces throughout, and another thread reading the
// scene meanwhile sees them as they are. An object the table holds nothing
// for is named in the file as in the scene.
class KFbxFileNames {
 public:
  KFbxFileNames() = default;
  KFbxFileNames(const KFbxFileNames&) = delete;
  KFbxFileNames& operator=(const KFbxFileNames&) = delete;

  // The name pObject takes in the file: the one given, else its own.
  const char* NameOf(const KFbxObject& pObject) const;
  // Its name space in the file: the one given, else its own.
  const char* NameSpaceOf(const KFbxObject& pObject) const;
  // The prefix of pObject's type ("Model::", "Material::" ...) followed by
  // NameOf, as GetNameWithNameSpacePrefix gives the object's own name.
  KString PrefixedNameOf(const KFbxObject& pObject) const;

  // Gives pObject the name pName (null reads as "") in the file.
  void SetName(KFbxObject& pObject, const char* pName);
  // Gives pObject the name space pNameSpace (null reads as "") in the file.
  void SetNameSpace(KFbxObject& pObject, const char* pNameSpace);
  // Whether a name is given to pObject.
  bool HasName(const KFbxObject& pObject) const;
  // Forgets the name given to pObject (its name space stays as given).
  void ForgetName(const KFbxObject& pObject);

  // Whether no name or name space is given.
  bool IsEmpty() const { return mEntries.empty(); }
  // Forgets every name and name space given.
  void Clear() { mEntries.clear(); }
  // Gives each object the table holds its name and name space for the file
  // as its own (for a caller that asks the scene itself to be renamed).
  // The objects must still exist.
  void ApplyToObjects() const;

 private:
  struct Entry {
    KString mName;
    KString mNameSpace;
    bool mHasName = false;
    bool mHasNameSpace = false;
  };
  const Entry* Find(const KFbxObject& pObject) const;

  std::unordered_map<KFbxObject*, Entry> mEntries;
};

}  // namespace zevude_2006_11_1

#endif

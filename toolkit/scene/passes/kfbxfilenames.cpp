/*
 * Keeps replacement names and name spaces for objects, keyed by their address, and answers with
 * them or else with the object's own. The two are given independently, so an entry has a flag for
 * each, and a given empty string still counts as given. The objects are not changed until
 * ApplyToObjects writes the table into them.
 */
#include "scene/passes/kfbxfilenames.h"

#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

const KFbxFileNames::Entry* KFbxFileNames::Find(const KFbxObject& pObject) const {
  if (mEntries.empty()) return nullptr;
  // The key is only compared: the object is not reached through it here.
  const auto lFound = mEntries.find(const_cast<KFbxObject*>(&pObject));
  return lFound != mEntries.end() ? &lFound->second : nullptr;
}

const char* KFbxFileNames::NameOf(const KFbxObject& pObject) const {
  const Entry* lEntry = Find(pObject);
  // The text belongs to the entry or to the object, so the pointer must not be used after that
  // name is set again, forgotten or cleared.
  return lEntry && lEntry->mHasName ? lEntry->mName.Buffer() : pObject.GetName();
}

const char* KFbxFileNames::NameSpaceOf(const KFbxObject& pObject) const {
  const Entry* lEntry = Find(pObject);
  return lEntry && lEntry->mHasNameSpace ? lEntry->mNameSpace.Buffer() : pObject.GetNameSpace();
}

KString KFbxFileNames::PrefixedNameOf(const KFbxObject& pObject) const {
  const Entry* lEntry = Find(pObject);
  if (!lEntry || !lEntry->mHasName) return pObject.GetNameWithNameSpacePrefix();
  return pObject.GetNameSpacePrefix() + lEntry->mName;
}

void KFbxFileNames::SetName(KFbxObject& pObject, const char* pName) {
  // The first use creates the entry; a name space given earlier is kept.
  Entry& lEntry = mEntries[&pObject];
  lEntry.mName = pName ? pName : "";
  lEntry.mHasName = true;
}

void KFbxFileNames::SetNameSpace(KFbxObject& pObject, const char* pNameSpace) {
  Entry& lEntry = mEntries[&pObject];
  lEntry.mNameSpace = pNameSpace ? pNameSpace : "";
  lEntry.mHasNameSpace = true;
}

bool KFbxFileNames::HasName(const KFbxObject& pObject) const {
  const Entry* lEntry = Find(pObject);
  return lEntry && lEntry->mHasName;
}

void KFbxFileNames::ForgetName(const KFbxObject& pObject) {
  const auto lFound = mEntries.find(const_cast<KFbxObject*>(&pObject));
  if (lFound == mEntries.end()) return;
  // IsEmpty looks only at the number of entries, so an entry with nothing given must not stay
  // behind; one that still has a name space only loses its name.
  if (lFound->second.mHasNameSpace) {
    lFound->second.mHasName = false;
    lFound->second.mName = "";
  } else {
    mEntries.erase(lFound);
  }
}

void KFbxFileNames::ApplyToObjects() const {
  for (const auto& lEntry : mEntries) {
    if (lEntry.second.mHasName) lEntry.first->SetName(lEntry.second.mName.Buffer());
    if (lEntry.second.mHasNameSpace) lEntry.first->SetNameSpace(lEntry.second.mNameSpace);
  }
}

}  // namespace zevude_2006_11_1

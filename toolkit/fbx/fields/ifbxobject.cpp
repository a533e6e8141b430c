#include "fbx/fields/ifbxobject.h"

#include <cstring>
#include <new>

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"
#include "core/engine/kobject.h"
#include "core/files/ktemporaryfilemanager.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

namespace {

// Growth step of the name map.
constexpr int kNameMapStep = 20;

// The length of pName without a five-character suffix "&xxx&" when it holds
// "::" and ends with one; its whole length otherwise.
size_t LengthWithoutSuffix(const char* pName) {
  const size_t lLength = std::strlen(pName);
  if (std::strstr(pName, "::") && lLength > 4 && pName[lLength - 1] == '&' &&
      pName[lLength - 5] == '&') {
    return lLength - 5;
  }
  return lLength;
}

}  // namespace

IFbxObject* IFbxObject::Create() { return new (std::nothrow) IFbxObject; }

IFbxObject::IFbxObject()
    : mNameMap(new KSortedStringMap(kNameMapStep)),
      mOwnedMap(new KSortedStringMap(20)),
      mPointerMap(new KSortedPointerMap(20)),
      mFbx5Layout(false) {
  mNameMap->SetCaseSensitive(true);
  mOwnedMap->SetCaseSensitive(true);
}

IFbxObject::~IFbxObject() {
  for (int i = 0; i < mOwnedMap->GetCount(); ++i) {
    IKObject* lValue = reinterpret_cast<IKObject*>(mOwnedMap->GetAt(i));
    if (lValue) lValue->Destroy(0);
  }
  mOwnedMap.reset();
  mNameMap.reset();
  mPointerMap.reset();
  mItemArray.reset();
  mOwningPointer.Release();
}

void* IFbxObject::QueryInterface(uint32_t pId) {
  if (pId == eIKObjectId || pId == eIFbxObjectId) return this;
  if (pId == eIFBObjectHolderId) return static_cast<IFBObjectHolder*>(this);
  return nullptr;
}

void IFbxObject::Destroy(int /*pLocal*/) { delete this; }

void IFbxObject::SetItemArray(KItemArray* pArray) {
  if (pArray != mItemArray.get()) mItemArray.reset(pArray);
}

// Name map ----------------------------------------------------------------------------------

void IFbxObject::RegisterName(const char* pName, KFbxObject* pObject) {
  mNameMap->Add(pName, reinterpret_cast<uintptr_t>(pObject));
}

void IFbxObject::AddObject(const char* pName, KFbxObject* pObject) {
  if (!pName) return;
  const size_t lLength = std::strlen(pName);
  if (!std::strstr(pName, "::")) {
    RegisterName(pName, pObject);
    return;
  }
  const size_t lKept = LengthWithoutSuffix(pName);
  if (lKept == lLength) {
    RegisterName(pName, pObject);
  } else {
    RegisterName(KString(pName, static_cast<int>(lKept)).Buffer(), pObject);
  }
  // The object is found under its own full name too.
  KObject* lBody = pObject ? pObject->GetKObject() : nullptr;
  const char* lFullName = lBody ? lBody->GetFullName() : "";
  if (lFullName && *lFullName && std::strlen(lFullName) < lLength) {
    int lIndex = -1;
    mNameMap->Find(lFullName, &lIndex);
    if (lIndex < 0) RegisterName(lFullName, pObject);
  }
}

KFbxObject* IFbxObject::FindObject(const char* pName) {
  if (!pName) return nullptr;
  // A name without the suffix is looked up as it is, without a copy.
  const size_t lLength = LengthWithoutSuffix(pName);
  if (pName[lLength] == '\0') return reinterpret_cast<KFbxObject*>(mNameMap->Find(pName));
  const KString lKey(pName, static_cast<int>(lLength));
  return reinterpret_cast<KFbxObject*>(mNameMap->Find(lKey.Buffer()));
}

bool IFbxObject::RemoveObject(const char* pName) {
  int lIndex = -1;
  mNameMap->Find(pName, &lIndex);
  return lIndex >= 0 && mNameMap->RemoveAt(lIndex);
}

std::unique_ptr<KSortedStringMap> IFbxObject::ExchangeNameMap(
    std::unique_ptr<KSortedStringMap> pMap) {
  if (!pMap) {
    pMap.reset(new (std::nothrow) KSortedStringMap(kNameMapStep));
    if (!pMap) return nullptr;
    pMap->SetCaseSensitive(true);
  }
  mNameMap.swap(pMap);
  return pMap;
}

int IFbxObject::RemoveObjectEntries(const KFbxObject* pObject) {
  int lRemoved = 0;
  for (int i = mNameMap->GetCount(); i-- > 0;) {
    if (mNameMap->GetAt(i) == reinterpret_cast<uintptr_t>(pObject) && mNameMap->RemoveAt(i)) {
      ++lRemoved;
    }
  }
  return lRemoved;
}

int IFbxObject::RemoveObjectEntries(const std::unordered_set<const KFbxObject*>& pObjects) {
  if (pObjects.empty()) return 0;
  return mNameMap->RemoveIfValue([&pObjects](uintptr_t pValue) {
    return pObjects.count(reinterpret_cast<const KFbxObject*>(pValue)) > 0;
  });
}

// Media ---------------------------------------------------------------------------------------

bool IFbxObject::ExtractEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                     const char* pFolder, bool* pExtracted) {
  bool lExtracted = false;
  if (!KFbxFieldFile::ExtractEmbeddedFile(pFileName, pRelativeName, pFolder, &lExtracted)) {
    if (pExtracted) *pExtracted = false;
    return false;
  }
  if (KTemporaryFileManager* lManager = GetTemporaryFileManager()) {
    lManager->Add(pFileName, lExtracted);
  }
  if (pExtracted) *pExtracted = lExtracted;
  return true;
}

}  // namespace zevude_2006_11_1

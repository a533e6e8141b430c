#include "fbx/fields/ifbxobject.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/base/kalloc.h"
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
  // The cheap tests of the suffix first: most names have none.
  if (lLength > 4 && pName[lLength - 1] == '&' && pName[lLength - 5] == '&' &&
      std::strstr(pName, "::")) {
    return lLength - 5;
  }
  return lLength;
}

// A hash of pName's first pLength bytes, eight at a time: a last part
// shorter than eight is read as the last eight bytes when there are as many.
uint32_t HashName(const char* pName, size_t pLength) {
  uint64_t lHash = 0x9E3779B97F4A7C15ull ^ pLength;
  auto lMix = [&lHash](uint64_t pWord) {
    lHash = (lHash ^ pWord) * 0xFF51AFD7ED558CCDull;
    lHash ^= lHash >> 32;
  };
  uint64_t lWord = 0;
  size_t lAt = 0;
  for (; lAt + 8 <= pLength; lAt += 8) {
    std::memcpy(&lWord, pName + lAt, 8);
    lMix(lWord);
  }
  if (lAt < pLength) {
    lWord = 0;
    if (pLength >= 8) {
      std::memcpy(&lWord, pName + pLength - 8, 8);
    } else {
      std::memcpy(&lWord, pName, pLength);
    }
    lMix(lWord);
  }
  // The high half of a product depends on every bit of the hash.
  return static_cast<uint32_t>((lHash * 0xC4CEB9FE1A85EC53ull) >> 32);
}

// Below this many names the map's own search is as quick.
constexpr int kHashedNames = 64;

}  // namespace

// Open addressing over the map's pair positions: a slot holds a name's hash
// and its position plus one (0: empty). Equal names keep the first position,
// the one the map's search finds.
struct IFbxObject::NameHash {
  struct Slot {
    uint32_t mHash;
    uint32_t mPosition;
  };
  Slot* mSlots;
  uint32_t mMask;

  // The value registered under pName's first pLength bytes, 0 when none.
  uintptr_t Find(KSortedStringMap& pMap, const char* pName, size_t pLength) const {
    const uint32_t lHash = HashName(pName, pLength);
    for (uint32_t i = lHash & mMask;; i = (i + 1) & mMask) {
      const Slot& lSlot = mSlots[i];
      if (lSlot.mPosition == 0) return 0;
      if (lSlot.mHash != lHash) continue;
      // The pairs stay sorted while the hash lives: no change has been made.
      const KSortedMapBase::Pair& lPair = pMap.GetPairs()[lSlot.mPosition - 1];
      const char* lKey = reinterpret_cast<const char*>(lPair.mKey);
      if (std::strncmp(lKey, pName, pLength) == 0 && lKey[pLength] == '\0') return lPair.mValue;
    }
  }
};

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
  EndNameLookups();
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
  EndNameLookups();
  // Sorted in at the next look-up: a file's objects sort once, not one
  // insertion each.
  mNameMap->Append(pName, reinterpret_cast<uintptr_t>(pObject));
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
  if (mNameHash) return reinterpret_cast<KFbxObject*>(mNameHash->Find(*mNameMap, pName, lLength));
  if (pName[lLength] == '\0') return reinterpret_cast<KFbxObject*>(mNameMap->Find(pName));
  const KString lKey(pName, static_cast<int>(lLength));
  return reinterpret_cast<KFbxObject*>(mNameMap->Find(lKey.Buffer()));
}

bool IFbxObject::RemoveObject(const char* pName) {
  EndNameLookups();
  int lIndex = -1;
  mNameMap->Find(pName, &lIndex);
  return lIndex >= 0 && mNameMap->RemoveAt(lIndex);
}

std::unique_ptr<KSortedStringMap> IFbxObject::ExchangeNameMap(
    std::unique_ptr<KSortedStringMap> pMap) {
  EndNameLookups();
  mNameMap->Sort();
  if (!pMap) {
    pMap.reset(new (std::nothrow) KSortedStringMap(kNameMapStep));
    if (!pMap) return nullptr;
    pMap->SetCaseSensitive(true);
  }
  mNameMap.swap(pMap);
  return pMap;
}

int IFbxObject::RemoveObjectEntries(const KFbxObject* pObject) {
  EndNameLookups();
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
  EndNameLookups();
  return mNameMap->RemoveIfValue([&pObjects](uintptr_t pValue) {
    return pObjects.count(reinterpret_cast<const KFbxObject*>(pValue)) > 0;
  });
}

void IFbxObject::BeginNameLookups() {
  EndNameLookups();
  KSortedStringMap& lMap = *mNameMap;
  const int lCount = lMap.GetCount();
  // Past 2^29 names the table's size would not fit its 32-bit positions.
  if (lCount < kHashedNames || lCount > (1 << 29) || !lMap.IsCaseSensitive()) return;
  // Half the slots stay empty at most full.
  uint32_t lSize = 1;
  while (lSize < static_cast<uint32_t>(lCount) * 2) lSize <<= 1;
  NameHash::Slot* lSlots =
      static_cast<NameHash::Slot*>(KMalloc(sizeof(NameHash::Slot) * static_cast<size_t>(lSize)));
  NameHash* lHash = lSlots ? new (std::nothrow) NameHash{lSlots, lSize - 1} : nullptr;
  if (!lHash) {
    KFree(lSlots);
    return;
  }
  std::memset(lSlots, 0, sizeof(NameHash::Slot) * static_cast<size_t>(lSize));
  for (int lPosition = 0; lPosition < lCount; ++lPosition) {
    const char* lKey = nullptr;
    lMap.GetAt(lPosition, &lKey);
    const size_t lLength = std::strlen(lKey);
    const uint32_t lKeyHash = HashName(lKey, lLength);
    for (uint32_t i = lKeyHash & lHash->mMask;; i = (i + 1) & lHash->mMask) {
      NameHash::Slot& lSlot = lSlots[i];
      if (lSlot.mPosition == 0) {
        lSlot = {lKeyHash, static_cast<uint32_t>(lPosition) + 1};
        break;
      }
      if (lSlot.mHash != lKeyHash) continue;
      const char* lOther = nullptr;
      lMap.GetAt(static_cast<int>(lSlot.mPosition - 1), &lOther);
      if (std::strcmp(lOther, lKey) == 0) break;
    }
  }
  mNameHash = lHash;
}

void IFbxObject::EndNameLookups() {
  if (!mNameHash) return;
  KFree(mNameHash->mSlots);
  delete mNameHash;
  mNameHash = nullptr;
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

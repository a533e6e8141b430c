/*
 * Describes the property values of a class once, so that each object needs only a block of memory
 * holding the values at fixed offsets. A builder starts from the descriptors of an optional base
 * layout, collects new ones with their defaults, and Build turns them into offsets, a default
 * block, a name table and a disposal order. Objects then get their blocks from NewBlock, which
 * copies the default block, and give them back through FreeBlock. Members must be added before
 * their defaults are set, and all of that must precede Build. A layout refers to its base by
 * pointer, so the base has to outlive it.
 */
#include "core/engine/kpropertylayout.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/base/kobjectarena.h"
#include "core/engine/kdatatype.h"
#include "core/engine/internal/kstaticvalue.h"

namespace zevude_2006_11_1 {

namespace {

// The 32-bit FNV-1a hash, relying on unsigned wraparound. Bytes are read as unsigned so that
// characters above 127 hash alike whether or not char is signed.
uint32_t HashName(const char* pName, size_t pLength) {
  uint32_t lHash = 2166136261u;
  const unsigned char* lBytes = reinterpret_cast<const unsigned char*>(pName);
  for (size_t i = 0; i < pLength; ++i) lHash = (lHash ^ lBytes[i]) * 16777619u;
  return lHash;
}

uint32_t HashName(const char* pName) { return HashName(pName, std::strlen(pName)); }

// Rounds up to a multiple of pAlign, which must not be zero: 13 with 8 gives 20 / 8 * 8 = 16, and
// 16 stays 16.
size_t AlignUp(size_t pValue, size_t pAlign) { return (pValue + pAlign - 1) / pAlign * pAlign; }

}  // namespace

size_t GetStaticStorageSize(EKValueStorage pStorage) { return kstaticvalue::SizeOf(pStorage); }

// Codes not listed, eKTypeReference and eKTypeEvent among them, give eStorageNone: such a property
// has a descriptor but no bytes in the block.
EKValueStorage GetStorageOfType(int32_t pTypeCode) {
  switch (pTypeCode) {
    case eKTypeInt:
    case eKTypeEnum:
      return eStorageInt;
    case eKTypeBool:
    case eKTypeAction:
      return eStorageBool;
    case eKTypeDouble:
      return eStorageDouble;
    case eKTypeCharPtr:
      return eStorageText;
    case eKTypeTime:
      return eStorageTime;
    case eKTypeString:
      return eStorageString;
    case eKTypeObject:
      return eStorageObject;
    case eKTypeVector4D:
    case eKTypeVector3D:
      return eStorageVector;
    case eKTypeColorRGB:
      return eStorageColorRGB;
    case eKTypeColorRGBA:
      return eStorageColorRGBA;
    case eKTypeMatrix4x4:
      return eStorageMatrix;
    default:
      return eStorageNone;
  }
}

// --- layout -----------------------------------------------------------------------

KPropertyLayout::~KPropertyLayout() {
  // Needs mNonTrivial and the descriptors, which are still alive in the destructor's body. A null
  // block is accepted.
  FreeBlock(mDefaultBlock);
  if (mFreeModelData) mFreeModelData(mModelData);
}

int KPropertyLayout::Find(const char* pName) const {
  return pName ? Find(pName, std::strlen(pName)) : -1;
}

// Returns the index of the first property of that name, or -1; later ones of the same name are
// reached through mNextSameName.
int KPropertyLayout::Find(const char* pName, size_t pLength) const {
  if (!pName || mHash.empty()) return -1;
  // The mask replaces a modulo and works only because Build makes the table size a power of two.
  const size_t lMask = mHash.size() - 1;
  // Linear probing with wraparound. It ends because the table has at least twice as many slots as
  // there are properties, so an empty one is always met.
  for (size_t i = HashName(pName, pLength) & lMask;; i = (i + 1) & lMask) {
    const int32_t lEntry = mHash[i];
    // Slots hold the index plus one, which leaves zero to mean empty: property 0 is stored as 1.
    if (lEntry == 0) return -1;
    if (NameIs(lEntry - 1, pName, pLength)) return lEntry - 1;
  }
}

// Walks up the chain of bases by pointer identity. A layout extends itself, and a null pBase,
// which the loop can't match, counts as extended.
bool KPropertyLayout::Extends(const KPropertyLayout* pBase) const {
  for (const KPropertyLayout* lLayout = this; lLayout; lLayout = lLayout->mBase) {
    if (lLayout == pBase) return true;
  }
  return pBase == nullptr;
}

uint8_t* KPropertyLayout::NewBlock() const {
  // From the arena of the manager making the object, when there is one.
  uint8_t* lBlock = static_cast<uint8_t*>(
      KObjectArena::AllocateTagged(KObjectArena::GetCurrent(), mBlockSize ? mBlockSize : 1));
  if (!lBlock) return nullptr;
  std::memcpy(lBlock, mDefaultBlock, mBlockSize);
  // After the plain copy, values that own memory still refer to the default block's memory. They
  // are constructed anew over those bytes; otherwise two blocks would share the memory and
  // FreeBlock would release it twice.
  for (int32_t lIndex : mNonTrivial) {
    const KPropertyDescriptor& lDescriptor = Get(lIndex);
    kstaticvalue::CopyConstruct(lDescriptor.mStorage, lBlock + lDescriptor.mOffset,
                                mDefaultBlock + lDescriptor.mOffset);
  }
  return lBlock;
}

// Call it on the layout the block was laid out with: the indices and offsets come from this
// layout, so a base's layout would not destroy the strings its derived class added.
void KPropertyLayout::FreeBlock(uint8_t* pBlock) const {
  if (!pBlock) return;
  for (int32_t lIndex : mNonTrivial) {
    const KPropertyDescriptor& lDescriptor = Get(lIndex);
    kstaticvalue::Destroy(lDescriptor.mStorage, pBlock + lDescriptor.mOffset);
  }
  KObjectArena::FreeTagged(pBlock);
}

// Only the call that does the making uses its pMake and pFree; later calls return the same data
// whatever functions they pass.
const void* KPropertyLayout::MakeModelData(void* (*pMake)(const KPropertyLayout&),
                                           void (*pFree)(void*)) const {
  // Layouts are shared by every manager and thread: the data is made once and
  // published whole (call_once orders the making before every return, the
  // release store before every read of mModelDataReady that sees it).
  std::call_once(mModelDataMade, [&] {
    mModelData = pMake(*this);
    // Set only after pMake has returned. Should pMake throw, call_once lets a later call try
    // again, and the destructor has nothing to free meanwhile.
    mFreeModelData = pFree;
    mModelDataReady.store(mModelData, std::memory_order_release);
  });
  return mModelData;
}

// --- builder ----------------------------------------------------------------------

KPropertyLayoutBuilder::KPropertyLayoutBuilder(const KPropertyLayout* pBase)
    : mLayout(new KPropertyLayout()) {
  mLayout->mBase = pBase;
  if (!pBase) return;
  // Inherited properties keep their indices, so an index known for the base is valid here too. The
  // copied descriptors share the base's name pointers.
  mLayout->mDescriptors = pBase->mDescriptors;
  for (int i = 0; i < pBase->GetCount(); ++i) {
    const KPropertyDescriptor& lDescriptor = pBase->Get(i);
    const size_t lSize = kstaticvalue::SizeOf(lDescriptor.mStorage);
    // Taken before the resize, so mDefaultAt[i] is where property i's staged bytes begin. These
    // positions are packed in index order and are unrelated to the final offsets.
    mDefaultAt.push_back(mDefaults.size());
    mDefaults.resize(mDefaults.size() + lSize);
    // Values that own memory can't be staged as bytes; Build transfers them from the base's
    // default block instead.
    if (lSize && !kstaticvalue::OwnsMemory(lDescriptor.mStorage)) {
      std::memcpy(&mDefaults[mDefaultAt.back()], pBase->mDefaultBlock + lDescriptor.mOffset,
                  lSize);
    }
  }
}

// Deletes a layout that was never built; after Build the pointer is null and this does nothing.
KPropertyLayoutBuilder::~KPropertyLayoutBuilder() { delete mLayout; }

int KPropertyLayoutBuilder::AddMember(const char* pName, int32_t pTypeCode) {
  Add(pName, GetStorageOfType(pTypeCode), pTypeCode);
  return GetLastIndex();
}

int KPropertyLayoutBuilder::AddEnumMember(const char* pName, KEnumNameCallback pNames) {
  KPropertyDescriptor& lDescriptor = Add(pName, eStorageInt, eKTypeEnum);
  lDescriptor.mEnumNames = pNames;
  lDescriptor.mDataFlags = pNames ? uint32_t{kPropertyEnumCallback} : 0u;
  return GetLastIndex();
}

// An unknown data type adds nothing and returns -1, so check the result before using it as an
// index.
int KPropertyLayoutBuilder::AddNamed(const char* pName, const char* pDataTypeName) {
  KDataType* lType = FindDataTypeByName(pDataTypeName);
  if (!lType) return -1;
  const int32_t lCode = GetKTypeOfDataType(lType);
  KPropertyDescriptor& lDescriptor = Add(pName, GetStorageOfType(lCode), lCode);
  lDescriptor.mKind = eStaticCreated;
  lDescriptor.mDataType = lType;
  lDescriptor.mDataFlags = kPropertyCreatedByObject | kPropertyAnimatable | kPropertyOwnsName;
  lDescriptor.mKFlags = 8;
  lDescriptor.mPublicFlags = 1 | 8;
  return GetLastIndex();
}

// Unlike AddNamed, this adds a property even if no data type has that name: the code then comes
// from GetKTypeFromName and mDataType stays null.
int KPropertyLayoutBuilder::AddPublic(const char* pName, const char* pPublicType) {
  KDataType* lType = FindDataTypeByName(pPublicType);
  int32_t lCode = lType ? GetKTypeOfDataType(lType) : GetKTypeFromName(pPublicType);
  // Changed before the storage is chosen, so the value is held as eStorageString and not as
  // eStorageText.
  if (lCode == eKTypeCharPtr) lCode = eKTypeString;
  KPropertyDescriptor& lDescriptor = Add(pName, GetStorageOfType(lCode), lCode);
  lDescriptor.mKind = eStaticCreated;
  lDescriptor.mDataType = lType;
  lDescriptor.mDataFlags = kPropertyCreatedByObject | kPropertyOwnsName;
  lDescriptor.mLabel = pName;
  lDescriptor.mPublicType = pPublicType;
  lDescriptor.mPublicMin = -HUGE_VAL;
  lDescriptor.mPublicMax = HUGE_VAL;
  // Keeps the property out of mPublicAnimatable, which Build fills only with announced ones.
  lDescriptor.mAnnounced = false;
  return GetLastIndex();
}

int KPropertyLayoutBuilder::AddObjectList(const char* pName,
                                          void (*pSetUp)(KPropertyObjectList* pList),
                                          uint32_t pDataFlags, uint32_t pKFlags) {
  // The list has no storage, so it takes no room in the block and has no default value.
  KPropertyDescriptor& lDescriptor = Add(pName, eStorageNone, eKTypeObject);
  lDescriptor.mKind = eStaticObjectList;
  lDescriptor.mDataFlags = kPropertyList | kPropertyObjectList | pDataFlags;
  lDescriptor.mKFlags = pKFlags;
  lDescriptor.mSetUpList = pSetUp;
  return GetLastIndex();
}

// The returned reference points into the descriptor list, which the next Add may move, so finish
// with it first.
KPropertyDescriptor& KPropertyLayoutBuilder::Add(const char* pName, EKValueStorage pStorage,
                                                 int32_t pTypeCode) {
  KPropertyDescriptor lDescriptor;
  // Only the pointer is kept. A name that may not live as long as the layout should go through
  // KeepName first.
  lDescriptor.mName = pName ? pName : "";
  lDescriptor.mStorage = pStorage;
  lDescriptor.mTypeCode = pTypeCode;
  mLayout->mDescriptors.push_back(lDescriptor);
  const size_t lSize = kstaticvalue::SizeOf(pStorage);
  mDefaultAt.push_back(mDefaults.size());
  mDefaults.resize(mDefaults.size() + lSize);
  if (lSize && !kstaticvalue::OwnsMemory(pStorage)) {
    // The storage's first value, staged as bytes.
    alignas(16) uint8_t lFirst[sizeof(double) * 16];
    // Constructed in an aligned buffer because the staging bytes have no alignment of their own.
    // Its 16 doubles must be enough for the largest storage that owns no memory.
    kstaticvalue::Construct(pStorage, lFirst);
    std::memcpy(&mDefaults[mDefaultAt.back()], lFirst, lSize);
  }
  return mLayout->mDescriptors.back();
}

// pValue must point to a value of the property's own storage, as that many bytes are read from it.
void KPropertyLayoutBuilder::SetDefault(int pIndex, const void* pValue) {
  const KPropertyDescriptor& lDescriptor = GetDescriptor(pIndex);
  // Texts and strings start empty: a class sets them on its objects.
  if (kstaticvalue::OwnsMemory(lDescriptor.mStorage)) return;
  std::memcpy(&mDefaults[mDefaultAt[static_cast<size_t>(pIndex)]], pValue,
              kstaticvalue::SizeOf(lDescriptor.mStorage));
}

// Only noted here, since the slot doesn't exist until Build. With several texts for one index the
// last one wins.
void KPropertyLayoutBuilder::SetDefaultText(int pIndex, const char* pText) {
  mDefaultTexts.emplace_back(pIndex, pText);
}

const char* KPropertyLayoutBuilder::KeepName(const char* pName) {
  if (!pName) pName = "";
  // The extra byte takes in the terminating zero.
  mLayout->mNames.emplace_back(pName, pName + std::strlen(pName) + 1);
  return mLayout->mNames.back().data();
}

void KPropertyLayoutBuilder::SetEnumNamesFrom(int pIndex, KEnumNameCallback pNames) {
  std::vector<const char*> lNames;
  // Asks for 0, 1, 2 and so on until the callback returns null, so it must do so at some point.
  // Names for 0 and 1 and null for 2 give a count of 2.
  for (int i = 0; const char* lName = pNames(i); ++i) lNames.push_back(lName);
  mLayout->mEnumLists.push_back(std::move(lNames));
  KPropertyDescriptor& lDescriptor = GetDescriptor(pIndex);
  // Later additions to mEnumLists may move the inner vectors but not their buffers, so this
  // pointer stays valid.
  lDescriptor.mEnumList = mLayout->mEnumLists.back().data();
  lDescriptor.mEnumCount = static_cast<int32_t>(mLayout->mEnumLists.back().size());
}

// Call in declaration order. Once one member is declared Build no longer collects them itself, so
// an undeclared one would be absent from the disposal order.
void KPropertyLayoutBuilder::DeclareMember(int pIndex) { mOwnMembers.push_back(pIndex); }

// Can be called once per builder, and the caller owns the result. Offsets come first because the
// default block is filled through them.
const KPropertyLayout* KPropertyLayoutBuilder::Build() {
  KPropertyLayout* lLayout = mLayout;
  const int lCount = lLayout->GetCount();
  const int lBaseCount = lLayout->mBase ? lLayout->mBase->GetCount() : 0;
  // Offsets: a base's values keep theirs (an object's block grows when its
  // derived class's layout replaces the base's); the new ones follow, the
  // widest alignments first to keep the block tight.
  size_t lOffset = lLayout->mBase ? lLayout->mBase->mBlockSize : 0;
  // With no base and members bool, double, int32_t, the double goes to 0, the integer to 8 and the
  // bool to 12; the size 13 is rounded up to 16. In list order they would take 24.
  for (size_t lAlign : {alignof(double), sizeof(int32_t), sizeof(bool)}) {
    for (int i = lBaseCount; i < lCount; ++i) {
      KPropertyDescriptor& lDescriptor = lLayout->mDescriptors[static_cast<size_t>(i)];
      const size_t lSize = kstaticvalue::SizeOf(lDescriptor.mStorage);
      // A storage's alignment must be one of the three in the outer loop, or it would be given no
      // offset.
      if (lSize == 0 || kstaticvalue::AlignOf(lDescriptor.mStorage) != lAlign) continue;
      lOffset = AlignUp(lOffset, lAlign);
      lDescriptor.mOffset = static_cast<uint32_t>(lOffset);
      lOffset += lSize;
    }
  }
  // Rounding up lets a derived layout start its first double right at the end of this block.
  lLayout->mBlockSize = AlignUp(lOffset, alignof(double));
  // Tagged like the blocks of objects (never from an arena: layouts are
  // shared by every manager), so that FreeBlock frees it too.
  const size_t lDefaultSize = lLayout->mBlockSize ? lLayout->mBlockSize : 1;
  lLayout->mDefaultBlock = static_cast<uint8_t*>(KObjectArena::AllocateTagged(nullptr, lDefaultSize));
  // There is no error return, and a layout without a default block could not serve NewBlock.
  if (!lLayout->mDefaultBlock) std::abort();
  std::memset(lLayout->mDefaultBlock, 0, lDefaultSize);
  for (int i = 0; i < lCount; ++i) {
    const KPropertyDescriptor& lDescriptor = lLayout->Get(i);
    const size_t lSize = kstaticvalue::SizeOf(lDescriptor.mStorage);
    if (lSize == 0) continue;
    uint8_t* lSlot = lLayout->mDefaultBlock + lDescriptor.mOffset;
    if (kstaticvalue::OwnsMemory(lDescriptor.mStorage)) {
      // Construct first: the transfer and store below write to an existing string, not to raw
      // bytes.
      kstaticvalue::Construct(lDescriptor.mStorage, lSlot);
      lLayout->mNonTrivial.push_back(i);
      // A base's text comes with it unless the derived class sets its own.
      if (i < lBaseCount) {
        kstaticvalue::Transfer(lDescriptor.mStorage, lSlot,
                               lLayout->mBase->mDefaultBlock + lDescriptor.mOffset);
      }
    } else {
      std::memcpy(lSlot, &mDefaults[mDefaultAt[static_cast<size_t>(i)]], lSize);
    }
  }

  // Runs after the base's texts were transferred, so a text set on this builder replaces the
  // inherited one. Indices whose storage owns no memory are skipped.
  for (const auto& lText : mDefaultTexts) {
    const KPropertyDescriptor& lDescriptor = lLayout->Get(lText.first);
    if (kstaticvalue::OwnsMemory(lDescriptor.mStorage)) {
      kstaticvalue::Store(eStorageText, lLayout->mDefaultBlock + lDescriptor.mOffset, &lText.second);
    }
  }

  // Names: open addressing, the first of each name; the others chained.
  size_t lTable = 8;
  while (lTable < static_cast<size_t>(lCount) * 2) lTable *= 2;
  // Five properties ask for at least 10 slots and get 16; four or fewer get 8.
  lLayout->mHash.assign(lTable, 0);
  // A separate pass, because the next one calls Find while the table fills. It also clears the
  // links copied from the base, which are chained again below.
  for (int i = 0; i < lCount; ++i) {
    KPropertyDescriptor& lDescriptor = lLayout->mDescriptors[static_cast<size_t>(i)];
    lDescriptor.mNextSameName = -1;
    lDescriptor.mNameLength = static_cast<uint32_t>(std::strlen(lDescriptor.mName));
  }
  for (int i = 0; i < lCount; ++i) {
    KPropertyDescriptor& lDescriptor = lLayout->mDescriptors[static_cast<size_t>(i)];
    const int lFirst = lLayout->Find(lDescriptor.mName);
    if (lFirst >= 0) {
      int lLast = lFirst;
      while (lLayout->Get(lLast).mNextSameName >= 0) lLast = lLayout->Get(lLast).mNextSameName;
      // Appended at the end, so the chain runs in index order with base properties first: for 2, 5
      // and 7 of one name, Find gives 2, which links to 5, then 7.
      lLayout->mDescriptors[static_cast<size_t>(lLast)].mNextSameName = i;
      continue;
    }
    const size_t lMask = lTable - 1;
    size_t lAt = HashName(lDescriptor.mName) & lMask;
    while (lLayout->mHash[lAt] != 0) lAt = (lAt + 1) & lMask;
    lLayout->mHash[lAt] = i + 1;
  }

  // The body's members go in reverse declaration order (without
  // declarations: the reverse of the list), the derived class's before its
  // base's.
  if (mOwnMembers.empty()) {
    // Walking backwards and inserting at the front leaves the list in ascending order, as
    // declarations would. Properties flagged as created by the object are left out.
    for (int i = lCount - 1; i >= lBaseCount; --i) {
      if (!(lLayout->Get(i).mDataFlags & kPropertyCreatedByObject)) {
        mOwnMembers.insert(mOwnMembers.begin(), i);
      }
    }
  }
  // With own members 3 and 4 and a base order of 2, 1, 0, the result is 4, 3, 2, 1, 0.
  for (auto lAt = mOwnMembers.rbegin(); lAt != mOwnMembers.rend(); ++lAt) {
    lLayout->mDisposeOrder.push_back(*lAt);
  }
  if (lLayout->mBase) {
    for (int32_t lIndex : lLayout->mBase->mDisposeOrder) lLayout->mDisposeOrder.push_back(lIndex);
  }
  for (int i = 0; i < lCount; ++i) {
    const KPropertyDescriptor& lDescriptor = lLayout->Get(i);
    // Both conditions count: a public animatable property that is not announced is left out of
    // this list but can still enter mAnimatable.
    if ((lDescriptor.mPublicFlags & 1u) && lDescriptor.mAnnounced) {
      lLayout->mPublicAnimatable.push_back(i);
    }
    if (lDescriptor.mDataFlags & kPropertyAnimatable) lLayout->mAnimatable.push_back(i);
    if (lDescriptor.mMadeAtOnce) lLayout->mMadeAtOnce.push_back(i);
  }
  // Gives up ownership so that the builder's destructor doesn't delete the layout just returned.
  mLayout = nullptr;
  return lLayout;
}

}  // namespace zevude_2006_11_1

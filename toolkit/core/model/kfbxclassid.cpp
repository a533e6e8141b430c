/*
 * Makes class records and the handles that point at them. Create links a new record to its
 * parent's and gives it to a store that lasts for the run; the handle's other methods go through
 * mInfo and answer null, false or "" when it is null. Each record embeds a filter that passes
 * plugs to the installed class test.
 */
#include "core/model/kfbxclassid.h"

#include <atomic>
#include <memory>
#include <new>
#include <utility>

#include "core/model/internal/krunrecords.h"

namespace zevude_2006_11_1 {

namespace {

// The type id a class filter reports: 0, no plug type.
const int32_t kClassFilterTypeId = 0;

// Installed again by every object made, on whatever thread makes it.
std::atomic<KFbxClassTest> gClassTest{nullptr};

// The number the next class record takes.
std::atomic<uint32_t> gRecordNumbers{0};

// Every class record made, freed at the end of the run.
KRunRecords<KFbxClassIdInfo>& Records() {
  static KRunRecords<KFbxClassIdInfo> sRecords;
  return sRecords;
}

}  // namespace

void SetFbxClassTest(KFbxClassTest pTest) { gClassTest = pTest; }

KFbxClassTest GetFbxClassTest() { return gClassTest; }

KClassIdInfoFilter::KClassIdInfoFilter(KFbxClassIdInfo* pOwner)
    : KPlugFilter(&kClassFilterTypeId), mOwner(pOwner) {}

KClassIdInfoFilter::~KClassIdInfoFilter() = default;

bool KClassIdInfoFilter::Accepts(KPlug* pPlug) const {
  // Read once, so the null check and the call use the same function even if another thread
  // installs one in between.
  const KFbxClassTest lTest = gClassTest;
  return pPlug && lTest && lTest(pPlug, KFbxClassId(mOwner));
}

// A type id alone cannot tell class records apart, so matching is left to Accepts.
bool KClassIdInfoFilter::AcceptsTypeId(int32_t) const { return false; }

bool KClassIdInfoFilter::IsEqual(const KPlugFilter* pOther) const { return pOther == this; }

KFbxClassIdInfo::KFbxClassIdInfo(const char* pName, KFbxClassIdInfo* pParent,
                                 kFbxPlugCreateFunction pCreate)
    : mName(pName ? pName : ""),
      mParent(pParent),
      mCreate(pCreate),
      mFilter(this),
      mNumber(gRecordNumbers.fetch_add(1)),
      mLineage{} {
  // Starting from the parent's bits gives the record the numbers of its whole ancestry without a
  // walk.
  if (mParent) {
    for (size_t i = 0; i < sizeof mLineage / sizeof mLineage[0]; ++i) {
      mLineage[i] = mParent->mLineage[i];
    }
  }
  // Number 70 would set bit 6 of word 1. Records numbered at or past the limit get no bit of their
  // own, while WalksToAncestor works for them too.
  if (mNumber < kNumberedRecords) mLineage[mNumber / 64] |= uint64_t{1} << (mNumber % 64);
}

bool KFbxClassIdInfo::WalksToAncestor(const KFbxClassIdInfo* pOther) const {
  // Starts at the record itself, so a record counts as its own ancestor; a null pOther gives
  // false.
  for (const KFbxClassIdInfo* lInfo = this; lInfo; lInfo = lInfo->mParent) {
    if (lInfo == pOther) return true;
  }
  return false;
}

void KFbxClassId::Create(const char* pName, const KFbxClassId& pParent,
                         kFbxPlugCreateFunction pCreate) {
  // Cleared before pParent is read, so pParent must be a different handle. If memory runs out, the
  // handle stays null.
  mInfo = nullptr;
  std::unique_ptr<KFbxClassIdInfo> lInfo(new (std::nothrow)
                                             KFbxClassIdInfo(pName, pParent.mInfo, pCreate));
  mInfo = Records().Keep(std::move(lInfo));
}

const char* KFbxClassId::GetName() const { return mInfo ? mInfo->mName.Buffer() : ""; }

KFbxPlug* KFbxClassId::CreateObject(KZevUdeManager* pManager, const char* pName) const {
  const kFbxPlugCreateFunction lCreate = mInfo ? mInfo->mCreate.load() : nullptr;
  return lCreate ? lCreate(pManager, pName) : nullptr;
}

bool KFbxClassId::SetObjectTypeName(const char* pName) {
  if (!mInfo) return false;
  // Written to the shared record, so every handle pointing at it sees the new name.
  mInfo->mObjectTypeName = pName ? pName : "";
  return true;
}

bool KFbxClassId::SetObjectSubTypeName(const char* pName) {
  if (!mInfo) return false;
  mInfo->mObjectSubTypeName = pName ? pName : "";
  return true;
}

const char* KFbxClassId::GetObjectTypeName() const {
  return mInfo ? mInfo->mObjectTypeName.Buffer() : "";
}

const char* KFbxClassId::GetObjectSubTypeName() const {
  return mInfo ? mInfo->mObjectSubTypeName.Buffer() : "";
}

KClassIdInfoFilter* KFbxClassId::GetClassIdInfoFilter() const {
  // The filter is part of the record and lives as long as it does; callers must not delete it.
  return mInfo ? &mInfo->mFilter : nullptr;
}

}  // namespace zevude_2006_11_1

#include "core/model/kfbxclassid.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace zevude_2006_11_1 {

namespace {

// The type id a class filter reports: 0, no plug type.
const int32_t kClassFilterTypeId = 0;

// Installed again by every object made, on whatever thread makes it.
std::atomic<KFbxClassTest> gClassTest{nullptr};

// Every class record made, freed at the end of the run.
std::vector<std::unique_ptr<KFbxClassIdInfo>>& Records() {
  static std::vector<std::unique_ptr<KFbxClassIdInfo>> sRecords;
  return sRecords;
}

}  // namespace

void SetFbxClassTest(KFbxClassTest pTest) { gClassTest = pTest; }

KFbxClassTest GetFbxClassTest() { return gClassTest; }

KClassIdInfoFilter::KClassIdInfoFilter(KFbxClassIdInfo* pOwner)
    : KPlugFilter(&kClassFilterTypeId), mOwner(pOwner) {}

KClassIdInfoFilter::~KClassIdInfoFilter() = default;

bool KClassIdInfoFilter::Accepts(KPlug* pPlug) const {
  const KFbxClassTest lTest = gClassTest;
  return pPlug && lTest && lTest(pPlug, KFbxClassId(mOwner));
}

bool KClassIdInfoFilter::AcceptsTypeId(int32_t) const { return false; }

bool KClassIdInfoFilter::IsEqual(const KPlugFilter* pOther) const { return pOther == this; }

KFbxClassIdInfo::KFbxClassIdInfo(const char* pName, KFbxClassIdInfo* pParent,
                                 kFbxPlugCreateFunction pCreate)
    : mName(pName ? pName : ""), mParent(pParent), mCreate(pCreate), mFilter(this) {}

void KFbxClassId::Create(const char* pName, const KFbxClassId& pParent,
                         kFbxPlugCreateFunction pCreate) {
  mInfo = nullptr;
  std::unique_ptr<KFbxClassIdInfo> lInfo(new (std::nothrow)
                                             KFbxClassIdInfo(pName, pParent.mInfo, pCreate));
  if (!lInfo) return;
  try {
    Records().push_back(std::move(lInfo));
  } catch (const std::bad_alloc&) {
    return;
  }
  mInfo = Records().back().get();
}

const char* KFbxClassId::GetName() const { return mInfo ? mInfo->mName.Buffer() : ""; }

KFbxPlug* KFbxClassId::CreateObject(KZevUdeManager* pManager, const char* pName) const {
  return mInfo && mInfo->mCreate ? mInfo->mCreate(pManager, pName) : nullptr;
}

bool KFbxClassId::Is(const KFbxClassId& pOther) const {
  for (const KFbxClassIdInfo* lInfo = mInfo; lInfo; lInfo = lInfo->mParent) {
    if (lInfo == pOther.mInfo) return true;
  }
  return false;
}

bool KFbxClassId::SetObjectTypeName(const char* pName) {
  if (!mInfo) return false;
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
  return mInfo ? &mInfo->mFilter : nullptr;
}

}  // namespace zevude_2006_11_1

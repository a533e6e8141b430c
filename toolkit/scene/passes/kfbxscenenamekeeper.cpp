#include "scene/passes/kfbxscenenamekeeper.h"

#include <algorithm>
#include <cstring>

#include "core/model/kfbxobject.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

bool ByObject(const KFbxObject* pFirst, const KFbxObject* pSecond) {
  return std::less<const KFbxObject*>()(pFirst, pSecond);
}

}  // namespace

KFbxSceneNameKeeper::KFbxSceneNameKeeper(KFbxScene* pScene) : mScene(pScene) {
  if (!mScene) return;
  const int lCount = mScene->GetSrcObjectCount();
  mKept.reserve(static_cast<size_t>(lCount > 0 ? lCount : 0) + 1);
  auto lKeep = [this](KFbxObject* pObject) {
    if (pObject) {
      mKept.push_back(Kept{pObject, pObject->GetClassId(), KString(pObject->GetName()),
                           KString(pObject->GetNameSpace())});
    }
  };
  lKeep(mScene->GetRootNode());
  for (int i = 0; i < lCount; ++i) lKeep(dynamic_cast<KFbxObject*>(mScene->GetSrcObject(KFbxClassId(), i)));
  std::sort(mKept.begin(), mKept.end(),
            [](const Kept& pFirst, const Kept& pSecond) { return ByObject(pFirst.mObject, pSecond.mObject); });
}

KFbxSceneNameKeeper::~KFbxSceneNameKeeper() { Restore(); }

void KFbxSceneNameKeeper::Restore() {
  if (!mScene || mKept.empty()) return;
  // Only objects the scene holds now are reached: one that left it during
  // the step may be gone.
  auto lRestore = [this](KFbxObject* pObject) {
    if (!pObject) return;
    auto lFound = std::lower_bound(
        mKept.begin(), mKept.end(), pObject,
        [](const Kept& pKept, const KFbxObject* pWanted) { return ByObject(pKept.mObject, pWanted); });
    if (lFound == mKept.end() || lFound->mObject != pObject ||
        !(lFound->mClassId == pObject->GetClassId()))
      return;
    if (std::strcmp(pObject->GetNameSpace(), lFound->mNameSpace.Buffer()) != 0)
      pObject->SetNameSpace(lFound->mNameSpace);
    if (std::strcmp(pObject->GetName(), lFound->mName.Buffer()) != 0)
      pObject->SetName(lFound->mName.Buffer());
  };
  lRestore(mScene->GetRootNode());
  const int lCount = mScene->GetSrcObjectCount();
  for (int i = 0; i < lCount; ++i) lRestore(dynamic_cast<KFbxObject*>(mScene->GetSrcObject(KFbxClassId(), i)));
}

}  // namespace zevude_2006_11_1

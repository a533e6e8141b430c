#include "scene/passes/kfbxscenenamekeeper.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// The objects pScene holds now, its root node first, then its sources that
// are objects (those GetSrcObject lists), in one pass over its sources.
template <typename Visit>
void VisitSceneObjects(KFbxScene& pScene, Visit pVisit) {
  if (KFbxNode* lRoot = pScene.GetRootNode()) pVisit(lRoot);
  const int lCount = pScene.GetSrcPlugCount();
  const KFbxClassId lObjectClass = KFbxObject::ClassId;
  for (int i = 0; i < lCount; ++i) {
    KFbxPlug* lObject = pScene.GetSrcPlugAt(i);
    if (lObject && lObject->IsRuntime(lObjectClass)) pVisit(static_cast<KFbxObject*>(lObject));
  }
}

}  // namespace

KFbxSceneNameKeeper::KFbxSceneNameKeeper(KFbxScene& pScene) : mScene(pScene) {
  std::vector<KFbxObject*> lObjects;
  lObjects.reserve(static_cast<size_t>(pScene.GetSrcPlugCount()) + 1);
  VisitSceneObjects(pScene, [&lObjects](KFbxObject* pObject) { lObjects.push_back(pObject); });
  // An object the scene holds twice is recorded once, where it comes first:
  // the positions in address order, equal addresses in visiting order.
  std::vector<size_t> lOrder(lObjects.size());
  for (size_t i = 0; i < lOrder.size(); ++i) lOrder[i] = i;
  std::sort(lOrder.begin(), lOrder.end(), [&lObjects](size_t pA, size_t pB) {
    return lObjects[pA] != lObjects[pB] ? std::less<const KFbxObject*>()(lObjects[pA], lObjects[pB])
                                        : pA < pB;
  });
  for (size_t i = 1, lFirst = 0; i < lOrder.size(); ++i) {
    if (lObjects[lOrder[i]] == lObjects[lOrder[lFirst]]) {
      lObjects[lOrder[i]] = nullptr;
    } else {
      lFirst = i;
    }
  }
  mEntries.reserve(lObjects.size());
  mText.reserve(lObjects.size() * 24);
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  for (KFbxObject* lObject : lObjects) {
    if (!lObject) continue;
    const Text lName = Keep(lObject->GetName());
    mEntries.push_back({lObject, lObject->GetClassId(), lName, Keep(lObject->GetNameSpace())});
    if (lObject->Is(lNodeClass)) {
      KFbxNode* lNode = static_cast<KFbxNode*>(lObject);
      mAttributes.push_back({lNode, lNode->GetNodeAttribute()});
    }
  }
}

KFbxSceneNameKeeper::~KFbxSceneNameKeeper() { Restore(); }

KFbxSceneNameKeeper::Text KFbxSceneNameKeeper::Keep(const char* pText) {
  const Text lText{mText.size(), pText ? std::strlen(pText) : 0};
  if (lText.mLength > 0) mText.append(pText, lText.mLength);
  return lText;
}

bool KFbxSceneNameKeeper::Holds(const Text& pKept, const char* pText) const {
  const char* lText = pText ? pText : "";
  return std::strncmp(lText, mText.data() + pKept.mAt, pKept.mLength) == 0 &&
         lText[pKept.mLength] == '\0';
}

std::vector<KFbxSceneNameKeeper::Held> KFbxSceneNameKeeper::Alive() const {
  std::vector<Held> lAlive;
  lAlive.reserve(static_cast<size_t>(mScene.GetSrcPlugCount()) + 1);
  VisitSceneObjects(mScene, [&lAlive](KFbxObject* pObject) {
    lAlive.push_back({pObject, pObject->GetClassId()});
  });
  // Objects held twice have one class: which of the two is found is alike.
  std::sort(lAlive.begin(), lAlive.end(), [](const Held& pA, const Held& pB) {
    return std::less<const KFbxObject*>()(pA.mObject, pB.mObject);
  });
  return lAlive;
}

bool KFbxSceneNameKeeper::IsAlive(const std::vector<Held>& pAlive, const KFbxObject* pObject,
                                  const KFbxClassId& pClass) {
  const auto lFound = std::lower_bound(
      pAlive.begin(), pAlive.end(), pObject, [](const Held& pHeld, const KFbxObject* pSought) {
        return std::less<const KFbxObject*>()(pHeld.mObject, pSought);
      });
  return lFound != pAlive.end() && lFound->mObject == pObject && lFound->mClass == pClass;
}

void KFbxSceneNameKeeper::Forget() {
  const std::vector<Held> lAlive = Alive();
  // The recorded objects that went, in address order, with their entries.
  std::vector<std::pair<const KFbxObject*, size_t>> lGone;
  std::vector<Entry> lKept;
  lKept.reserve(mEntries.size());
  for (size_t i = 0; i < mEntries.size(); ++i) {
    const Entry& lEntry = mEntries[i];
    if (IsAlive(lAlive, lEntry.mObject, lEntry.mClass)) {
      lKept.push_back(lEntry);
    } else {
      lGone.emplace_back(lEntry.mObject, i);
    }
  }
  std::sort(lGone.begin(), lGone.end());
  std::vector<const KFbxObject*> lKeptObjects;
  lKeptObjects.reserve(lKept.size());
  for (const Entry& lEntry : lKept) lKeptObjects.push_back(lEntry.mObject);
  std::sort(lKeptObjects.begin(), lKeptObjects.end(), std::less<const KFbxObject*>());
  // New attributes given a name here; few, when any.
  std::unordered_set<const KFbxObject*> lNamed;
  // A node whose attribute went and holds a new one: the new one takes the
  // old one's name.
  for (const NodeAttribute& lRecord : mAttributes) {
    const auto lOld = std::lower_bound(lGone.begin(), lGone.end(),
                                       std::pair<const KFbxObject*, size_t>(lRecord.mAttribute, 0));
    if (lOld == lGone.end() || lOld->first != lRecord.mAttribute ||
        !IsAlive(lAlive, lRecord.mNode, KFbxNode::ClassId)) {
      continue;
    }
    KFbxNodeAttribute* lNew = lRecord.mNode->GetNodeAttribute();
    if (!lNew || std::binary_search(lKeptObjects.begin(), lKeptObjects.end(), lNew,
                                    std::less<const KFbxObject*>()) ||
        !lNamed.insert(lNew).second) {
      continue;
    }
    const Entry& lOldEntry = mEntries[lOld->second];
    lKept.push_back({lNew, lNew->GetClassId(), lOldEntry.mName, lOldEntry.mNameSpace});
  }
  mEntries.swap(lKept);
  mAttributes.clear();
}

void KFbxSceneNameKeeper::Restore() {
  if (mEntries.empty()) return;
  // Objects that left the scene may be gone: only those it holds are
  // reached.
  const std::vector<Held> lAlive = Alive();
  for (const Entry& lEntry : mEntries) {
    if (!IsAlive(lAlive, lEntry.mObject, lEntry.mClass)) continue;
    KFbxObject* lObject = lEntry.mObject;
    if (!Holds(lEntry.mNameSpace, lObject->GetNameSpace())) {
      lObject->SetNameSpace(KString(mText.substr(lEntry.mNameSpace.mAt, lEntry.mNameSpace.mLength).c_str()));
    }
    if (!Holds(lEntry.mName, lObject->GetName())) {
      lObject->SetName(mText.substr(lEntry.mName.mAt, lEntry.mName.mLength).c_str());
    }
  }
}

}  // namespace zevude_2006_11_1

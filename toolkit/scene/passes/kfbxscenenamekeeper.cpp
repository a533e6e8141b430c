#include "scene/passes/kfbxscenenamekeeper.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// The objects pScene holds now, its root node first, then its sources.
template <typename Visit>
void VisitSceneObjects(KFbxScene& pScene, Visit pVisit) {
  if (KFbxNode* lRoot = pScene.GetRootNode()) pVisit(lRoot);
  const int lCount = pScene.GetSrcObjectCount();
  for (int i = 0; i < lCount; ++i) {
    if (KFbxPlug* lObject = pScene.GetSrcObject(KFbxClassId(), i)) {
      pVisit(static_cast<KFbxObject*>(lObject));
    }
  }
}

// The objects pScene holds now, by address, with their class.
std::unordered_map<const KFbxPlug*, KFbxClassId> AliveObjects(KFbxScene& pScene) {
  std::unordered_map<const KFbxPlug*, KFbxClassId> lAlive;
  VisitSceneObjects(pScene, [&lAlive](KFbxObject* pObject) {
    lAlive.emplace(pObject, pObject->GetClassId());
  });
  return lAlive;
}

}  // namespace

KFbxSceneNameKeeper::KFbxSceneNameKeeper(KFbxScene& pScene) : mScene(pScene) {
  const int lCount = pScene.GetSrcObjectCount();
  mEntries.reserve(static_cast<size_t>(lCount > 0 ? lCount : 0) + 1);
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  std::unordered_set<const KFbxObject*> lSeen;
  VisitSceneObjects(pScene, [&](KFbxObject* pObject) {
    if (!lSeen.insert(pObject).second) return;
    mEntries.push_back({pObject, pObject->GetClassId(), KString(pObject->GetName()),
                        KString(pObject->GetNameSpace())});
    if (pObject->Is(lNodeClass)) {
      KFbxNode* lNode = static_cast<KFbxNode*>(pObject);
      mAttributes.push_back({lNode, lNode->GetNodeAttribute()});
    }
  });
}

KFbxSceneNameKeeper::~KFbxSceneNameKeeper() { Restore(); }

void KFbxSceneNameKeeper::Forget() {
  const std::unordered_map<const KFbxPlug*, KFbxClassId> lAlive = AliveObjects(mScene);
  const auto lIsAlive = [&lAlive](const KFbxObject* pObject, const KFbxClassId& pClass) {
    const auto lFound = lAlive.find(pObject);
    return lFound != lAlive.end() && lFound->second == pClass;
  };
  std::unordered_map<const KFbxObject*, const Entry*> lGone;
  std::unordered_set<const KFbxObject*> lKeptObjects;
  std::vector<Entry> lKept;
  lKept.reserve(mEntries.size());
  for (const Entry& lEntry : mEntries) {
    if (lIsAlive(lEntry.mObject, lEntry.mClass)) {
      lKept.push_back(lEntry);
      lKeptObjects.insert(lEntry.mObject);
    } else {
      lGone.emplace(lEntry.mObject, &lEntry);
    }
  }
  // A node whose attribute went and holds a new one: the new one takes the
  // old one's name.
  for (const NodeAttribute& lRecord : mAttributes) {
    const auto lOld = lGone.find(lRecord.mAttribute);
    if (lOld == lGone.end() || !lIsAlive(lRecord.mNode, KFbxNode::ClassId)) continue;
    KFbxNodeAttribute* lNew = lRecord.mNode->GetNodeAttribute();
    if (lNew && lKeptObjects.insert(lNew).second) {
      lKept.push_back(
          {lNew, lNew->GetClassId(), lOld->second->mName, lOld->second->mNameSpace});
    }
  }
  mEntries.swap(lKept);
  mAttributes.clear();
}

void KFbxSceneNameKeeper::Restore() {
  if (mEntries.empty()) return;
  // Objects that left the scene may be gone: only those it holds are
  // reached.
  const std::unordered_map<const KFbxPlug*, KFbxClassId> lAlive = AliveObjects(mScene);
  for (const Entry& lEntry : mEntries) {
    const auto lFound = lAlive.find(lEntry.mObject);
    if (lFound == lAlive.end() || !(lFound->second == lEntry.mClass)) continue;
    KFbxObject* lObject = lEntry.mObject;
    if (std::strcmp(lObject->GetNameSpace(), lEntry.mNameSpace.Buffer()) != 0) {
      lObject->SetNameSpace(lEntry.mNameSpace);
    }
    if (std::strcmp(lObject->GetName(), lEntry.mName.Buffer()) != 0) {
      lObject->SetName(lEntry.mName.Buffer());
    }
  }
}

}  // namespace zevude_2006_11_1

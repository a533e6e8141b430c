/*
 * Takes a snapshot of object names and writes it back later, working from raw pointers that it
 * does not own. The constructor fills two lists, one of objects with class and name, one pairing
 * each node with its attribute. Forget compares both with the scene's present sources and rebuilds
 * the first list, which Restore then walks. Restore dereferences each listed pointer, so Forget
 * has to run between the destruction of any recorded object and Restore.
 */
#include "fbx/internal/kfbxscenenamekeeper.h"

#include <unordered_map>
#include <unordered_set>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

KFbxSceneNameKeeper::KFbxSceneNameKeeper(KFbxScene& pScene) : mScene(pScene) {
  const int lCount = pScene.GetSrcObjectCount();
  mEntries.reserve(static_cast<size_t>(lCount > 0 ? lCount : 0));
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i));
    if (!lObject) continue;
    mEntries.push_back({lObject, lObject->GetClassId(), KString(lObject->GetName())});
    if (lObject->Is(lNodeClass)) {
      KFbxNode* lNode = static_cast<KFbxNode*>(lObject);
      mAttributes.push_back({lNode, lNode->GetNodeAttribute()});
    }
  }
}

void KFbxSceneNameKeeper::Forget() {
  // The objects still in the scene, by address, with their class: an object
  // made at the address of a destroyed one is told apart by its class.
  std::unordered_map<const KFbxPlug*, KFbxClassId> lAlive;
  const int lCount = mScene.GetSrcObjectCount();
  lAlive.reserve(static_cast<size_t>(lCount > 0 ? lCount : 0));
  for (int i = 0; i < lCount; ++i) {
    if (KFbxPlug* lObject = mScene.GetSrcObject(KFbxClassId(), i)) {
      lAlive.emplace(lObject, lObject->GetClassId());
    }
  }
  const auto lIsAlive = [&lAlive](const KFbxObject* pObject, const KFbxClassId& pClass) {
    const auto lFound = lAlive.find(pObject);
    return lFound != lAlive.end() && lFound->second == pClass;
  };
  // The values point into mEntries, so that vector must stay unchanged until the swap at the end.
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
    // The recorded attribute serves purely as a lookup key here, since it may already be
    // destroyed. A null one finds nothing, because the constructor records no null objects.
    const auto lOld = lGone.find(lRecord.mAttribute);
    if (lOld == lGone.end()) continue;
    KFbxNodeAttribute* lNew = lRecord.mNode->GetNodeAttribute();
    // The insert fails for an attribute that kept its own entry, or that an earlier node already
    // brought in, so one shared by two nodes is listed once, under the first name found.
    if (lNew && lKeptObjects.insert(lNew).second) {
      lKept.push_back({lNew, lNew->GetClassId(), lOld->second->mName});
    }
  }
  mEntries.swap(lKept);
  mAttributes.clear();
}

void KFbxSceneNameKeeper::Restore() {
  for (const Entry& lEntry : mEntries) lEntry.mObject->SetName(lEntry.mName.Buffer());
}

}  // namespace zevude_2006_11_1

/*
 * Keeps a copy of a character and its nodes in a scene that belongs to the pose. The constructor
 * creates the scene and ResetScene puts an empty character in it. Copy then works in two steps: it
 * clones the source's node hierarchy under the pose's root, and afterwards copies the character,
 * looking up each bound node by name among those clones. Node names are therefore the only tie
 * between source and copy, and the nodes must be in place before the character is copied.
 */
#include "character/characters/kfbxcharacterpose.h"

#include <new>

#include "character/characters/kfbxcharacter.h"
#include "core/engine/kplugtype.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gPoseInternalTypeId = 0;

// The node named like pNode under pRoot (whole hierarchy, current names);
// null for a null node or when none.
KFbxNode* Namesake(KFbxNode* pRoot, KFbxNode* pNode) {
  // pRoot is used unchecked; CopyCharacter returns early for a null root before it calls this.
  return pNode ? pRoot->FindChild(pNode->GetName(), true, false) : nullptr;
}

}  // namespace

// The pose's body: no data and no properties of its own.
class KFbxCharacterPose_internal : public KFbxObject_internal {
 public:
  explicit KFbxCharacterPose_internal(KFbxObject* pFbxObject) : KFbxObject_internal(pFbxObject) {}
  static KPlugTypeInfo& ClassTypeInfo() {
    static KPlugTypeInfo sInfo(&gPoseInternalTypeId, "KFbxCharacterPose_internal",
                               &KFbxObject_internal::ClassTypeInfo());
    return sInfo;
  }
  const KPlugTypeInfo* GetPlugTypeInfo() const override { return &ClassTypeInfo(); }
};

namespace {
// The initializer runs for its side effect, registering the body's type; the bool only gives that
// call a place to run.
const bool gKFbxCharacterPoseRegistered = [] {
  RegisterPlugType(&KFbxCharacterPose_internal::ClassTypeInfo());
  return true;
}();
}  // namespace

KFbxCharacterPose::KFbxCharacterPose(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mScene(KFbxScene::Create(pManager, "")) {
  (void)gKFbxCharacterPoseRegistered;
  auto* lBody = new (std::nothrow) KFbxCharacterPose_internal(this);
  // When the body is not adopted, nothing else holds it, so it is destroyed here.
  if (lBody && !AdoptKObject(lBody)) lBody->Destroy();
  ResetScene();
}

KFbxCharacterPose::~KFbxCharacterPose() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxCharacterPose, eFbxClassCharacterPose);

KFbxCharacterPose* KFbxCharacterPose::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxCharacterPose*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxCharacterPose::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxCharacterPose* lPose = new (std::nothrow) KFbxCharacterPose(pManager, pName);
  if (lPose) lPose->CreateKObject();
  return lPose;
}

KFbxClassId KFbxCharacterPose::GetClassId() const { return ClassId; }

int KFbxCharacterPose::GetObjectTypeCode() const { return eFbxObjectTypeCharacterPose; }

void KFbxCharacterPose::ResetScene() {
  // The scene pointer may be null, as it is after Destruct; GetRootNode and GetCharacter make the
  // same test.
  if (!mScene) return;
  mScene->Clear();
  mScene->CreateCharacter("PoseCharacter");
}

KFbxNode* KFbxCharacterPose::GetRootNode() const {
  return mScene ? mScene->GetRootNode() : nullptr;
}

KFbxCharacter* KFbxCharacterPose::GetCharacter() const {
  return mScene ? mScene->GetCharacter(0) : nullptr;
}

KFbxObject* KFbxCharacterPose::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxCharacterPose* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

void KFbxCharacterPose::Destruct(bool pRecursive, bool pDependents) {
  // The manager's tear-down destroys every scene before the other objects,
  // the pose's own included: destroy it only while the manager still has it.
  KZevUdeManager* lManager = GetZevUdeManager();
  // The search compares addresses only, so mScene is not dereferenced until the manager's list has
  // shown that the scene still exists.
  bool lAlive = false;
  if (mScene && lManager) {
    const KFbxClassId& lSceneClass = KFbxScene::ClassId;
    for (int i = 0; i < lManager->GetSrcObjectCount(lSceneClass) && !lAlive; ++i) {
      lAlive = lManager->GetSrcObject(lSceneClass, i) == mScene;
    }
  }
  if (lAlive) mScene->Destroy(true, true);
  // Cleared whether or not the scene was destroyed here, so that the accessors give null instead
  // of a stale pointer.
  mScene = nullptr;
  KFbxObject::Destruct(pRecursive, pDependents);
}

KFbxCharacterPose& KFbxCharacterPose::Copy(const KFbxCharacterPose& pSource) {
  // Without this test the hierarchy would be cloned into itself, and the child list being walked
  // would grow with each clone added.
  if (&pSource == this) return *this;
  KFbxObject::operator=(pSource);
  CopyNodeHierarchy(pSource.GetRootNode(), GetRootNode());
  CopyCharacter(pSource.GetCharacter(), GetCharacter(), GetRootNode());
  return *this;
}

void KFbxCharacterPose::CopyNodeHierarchy(KFbxNode* pSource, KFbxNode* pDestination) {
  if (!pSource || !pDestination) return;
  for (int i = 0; i < pSource->GetChildCount(); ++i) {
    KFbxNode* lChild = pSource->GetChild(i);
    KFbxObject* lClone = lChild ? lChild->Clone(2) : nullptr;
    // A child that cannot be cloned is left out together with everything below it.
    if (!lClone) continue;
    KFbxNode* lCloneNode = static_cast<KFbxNode*>(lClone);
    pDestination->AddChild(lCloneNode);
    CopyNodeHierarchy(lChild, lCloneNode);
  }
}

void KFbxCharacterPose::CopyCharacter(KFbxCharacter* pSource, KFbxCharacter* pDestination,
                                      KFbxNode* pRoot) {
  if (!pSource || !pDestination || !pRoot || pSource == pDestination) return;
  // The input is passed on as the same object; unlike the bound nodes it is not replaced by a
  // namesake under pRoot.
  pDestination->SetInput(pSource->GetInputType(), pSource->GetInputObject());
  KFbxCharacterLink lLink;
  for (int i = 0; i < KFbxCharacter::kLinkCount; ++i) {
    // A link that has only a template name counts as set, but it is skipped here because it has no
    // node to look up.
    if (!pSource->GetCharacterLink(i, &lLink) || !lLink.mNode) continue;
    KFbxNode* lNode = Namesake(pRoot, lLink.mNode);
    if (!lNode) continue;
    lLink.mNode = lNode;
    // Passing true makes the link property's source follow the new node as well.
    pDestination->SetCharacterLink(i, lLink, true);
  }
  const KFbxCharacterParameters& lFromParameters = pSource->GetParameters();
  KFbxCharacterParameters& lToParameters = pDestination->GetParameters();
  for (int j = 0; j < kFbxCharacterParameterCount; ++j) {
    lToParameters.SetMode(j, lFromParameters.GetMode(j));
    lToParameters.SetValue(j, lFromParameters.GetValue(j));
  }
  KFbxControlSet& lFrom = pSource->GetControlSet();
  KFbxControlSet& lTo = pDestination->GetControlSet();
  lTo.SetType(lFrom.GetType());
  lTo.SetLockTransform(lFrom.GetLockTransform());
  lTo.SetLock3DPick(lFrom.GetLock3DPick());
  KFbxControlSetLink lSetLink;
  for (int i = 0; i < KFbxControlSet::kLinkCount; ++i) {
    if (!lFrom.GetControlSetLink(i, &lSetLink)) continue;
    // Only the node is replaced, so the link's other data is kept even when the lookup gives null.
    if (lSetLink.mNode) lSetLink.mNode = Namesake(pRoot, lSetLink.mNode);
    lTo.SetControlSetLink(i, lSetLink);
  }
  KFbxEffector lEffector;
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
    if (lFrom.GetEffector(i, &lEffector)) {
      lEffector.mNode = Namesake(pRoot, lEffector.mNode);
      // An effector is stored only with a node: a null node or one without a namesake leaves the
      // destination's slot as it was.
      if (lEffector.mNode) lTo.SetEffector(i, lEffector);
    }
    // Auxiliary effectors are numbered from 1 up to and including kAuxCount. They are copied even
    // when the main effector of the same id was not.
    for (int j = 1; j <= KFbxControlSet::kAuxCount; ++j) {
      KFbxNode* lAux = nullptr;
      if (!lFrom.GetEffectorAux(i, &lAux, j)) continue;
      if (KFbxNode* lNode = Namesake(pRoot, lAux)) lTo.SetEffectorAux(i, lNode, j);
    }
  }
}

}  // namespace zevude_2006_11_1

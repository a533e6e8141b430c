/*
 * Stores node matrices as heap entries that the pose owns, while the nodes are just pointed at.
 * Add compares a new entry with the other bind poses in the manager's scenes and then with this
 * pose, so agreement is checked at insertion. The static functions search the other way, from a
 * node to the poses holding it, and RemoveNodeFromAllPoses uses them to drop a node's entries.
 * Accessors answer a bad index with a neutral value instead of an error.
 */
#include "scene/document/kfbxpose.h"

#include <cmath>
#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxPoseInternalTypeId = 0;

// Registers the plug type during static initialisation. ClassTypeInfo keeps its object in a
// function-local static, so it is ready here whatever order the files initialise in.
const bool gKFbxPoseRegistered = [] {
  RegisterPlugType(&KFbxPose_internal::ClassTypeInfo());
  return true;
}();

const char* const kPoseErrors[] = {"Error",
                                   "This object is not a BindPose.",
                                   "The pRoot pointer is NULL.",
                                   "Not all the parents are stored in this BindPose.",
                                   "Not all the deformers are stored in this BindPose.",
                                   "Not all the deformers parents are stored in this BindPose.",
                                   "The relative matrices do not match."};

constexpr char kBindPose = 'b';
constexpr char kRestPose = 'r';

// Every one of the sixteen elements within 1e-6.
bool MatricesEqual(const KgeMatrix& pA, const KgeMatrix& pB) {
  for (int i = 0; i < 16; ++i) {
    // The negated comparison makes a NaN difference count as unequal; a plain test for greater
    // than would let it pass. Elements 1.0 and 1.0000005 match, 1.0 and 1.00001 do not.
    if (!(std::fabs(pA.m[i] - pB.m[i]) <= 1e-6)) return false;
  }
  return true;
}

const KgeMatrix& SharedIdentity() {
  // Static, so that the reference GetMatrix returns for a bad index outlives the call.
  static const KgeMatrix sIdentity;
  return sIdentity;
}

}  // namespace

KPlugTypeInfo& KFbxPose_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxPoseInternalTypeId, "KFbxPose_internal",
                             &KFbxObject_internal::ClassTypeInfo());
  return sInfo;
}

KFbxPose_internal::KFbxPose_internal(KFbxObject* pPose) : KFbxObject_internal(pPose) {
  (void)gKFbxPoseRegistered;
}

KFbxPose_internal::~KFbxPose_internal() = default;

const KPlugTypeInfo* KFbxPose_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

ZEVUDE_DEFINE_CLASS_ID(KFbxPose, eFbxClassPose);

KFbxPose* KFbxPose::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxPose*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxPose::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxPose* lObject = new (std::nothrow) KFbxPose(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxPose::KFbxPose(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName),
      mError(kPoseErrors, static_cast<int>(sizeof(kPoseErrors) / sizeof(kPoseErrors[0]))),
      mType(kRestPose),
      mEntries(16) {}

KFbxPose::~KFbxPose() { DeleteEntries(); }

KFbxClassId KFbxPose::GetClassId() const { return ClassId; }

void KFbxPose::CreateKObject() {
  // Adopted before the base call, so that the base set-up finds the pose's own kind of body in
  // place.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxPose_internal(this));
  KFbxObject::CreateKObject();
}

void KFbxPose::Destruct(bool pRecursive, bool pDependents) {
  // The destructor calls DeleteEntries again; the list is cleared here, so that second pass finds
  // nothing to delete.
  DeleteEntries();
  KFbxObject::Destruct(pRecursive, pDependents);
}

int KFbxPose::GetObjectTypeCode() const { return eFbxObjectTypePose; }

KFbxObject* KFbxPose::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxPose* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) lClone->mType = mType;
  return lClone;
}

KString KFbxPose::GetTypeName() const { return KString(mType == kRestPose ? "RestPose" : "BindPose"); }

// Changes the kind without comparing the entries already held. Set the kind before adding nodes,
// since Add consults it to decide whether other bind poses are checked.
void KFbxPose::SetIsBindPose(bool pIsBindPose) { mType = pIsBindPose ? kBindPose : kRestPose; }

int KFbxPose::GetCount() const { return mEntries.GetCount(); }

int KFbxPose::Add(KFbxNode* pNode, const KgeMatrix& pMatrix, bool pLocalMatrix) {
  if (!pNode) return -1;
  int lIndex = -1;
  // A false result means a conflict whatever lIndex holds, because CanAdd sets the index even when
  // the matrices differ. It therefore has to be tested before lIndex.
  if (!CheckAgainstBindPoses(pNode, pMatrix, lIndex)) return -1;
  // Already held with an equal matrix: no second entry is made, which keeps Add to one entry per
  // node.
  if (lIndex != -1) return lIndex;
  KFbxPoseEntry* lEntry = new (std::nothrow) KFbxPoseEntry;
  if (!lEntry) return -1;
  lEntry->mMatrix = pMatrix;
  lEntry->mLocalMatrix = pLocalMatrix;
  lEntry->mNode = pNode;
  const int lAdded = mEntries.Add(lEntry);
  // An entry that did not get into the list has no other owner.
  if (lAdded < 0) delete lEntry;
  return lAdded;
}

void KFbxPose::Remove(int pIndex) {
  if (pIndex < 0 || pIndex >= GetCount()) return;
  KFbxPoseEntry* lEntry = mEntries.GetAt(pIndex);
  // Taken out of the list before it is deleted, so the list never holds a dangling pointer.
  mEntries.RemoveAt(pIndex);
  delete lEntry;
}

int KFbxPose::Find(const KFbxNode* pNode) const {
  // Without this test, null would match an entry whose mNode is null.
  if (!pNode) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (mEntries.GetAt(i)->mNode == pNode) return i;
  }
  return -1;
}

KFbxNode* KFbxPose::GetNode(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) return nullptr;
  return mEntries.GetAt(pIndex)->mNode;
}

const KgeMatrix& KFbxPose::GetMatrix(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) return SharedIdentity();
  // Refers into the entry itself, so the reference is dead once the entry is removed or the pose
  // is torn down.
  return mEntries.GetAt(pIndex)->mMatrix;
}

bool KFbxPose::IsLocalMatrix(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) return false;
  return mEntries.GetAt(pIndex)->mLocalMatrix;
}

KObjectName KFbxPose::GetNodeName(int pIndex) const {
  // One named result: copying a KObjectName drops its name space, so the
  // result is built in place (a single return lets the copy be elided).
  KObjectName lName("");
  if (const KFbxNode* lNode = GetNode(pIndex)) {
    lName.SetName(lNode->GetInitialName());
    lName.SetCurrentName(lNode->GetName());
    lName.SetNameSpace(lNode->GetNameSpace());
  }
  return lName;
}

bool KFbxPose::CanAdd(const KFbxNode* pNode, const KgeMatrix& pMatrix, int& pIndex) const {
  pIndex = -1;
  if (GetCount() == 0) return true;
  const int lFound = Find(pNode);
  if (lFound < 0) return true;
  pIndex = lFound;
  // Compares the matrices alone, not the local flags. If entry 2 holds the node with another
  // matrix, the result is false and pIndex is 2.
  return MatricesEqual(mEntries.GetAt(lFound)->mMatrix, pMatrix);
}

bool KFbxPose::CheckAgainstBindPoses(const KFbxNode* pNode, const KgeMatrix& pMatrix,
                                     int& pIndex) const {
  KZevUdeManager* lManager = GetZevUdeManager();
  // A rest pose, or a pose without a manager, is checked against itself alone.
  if (IsBindPose() && lManager) {
    const int lSceneCount = lManager->GetSrcObjectCount(KFbxScene::ClassId);
    for (int s = 0; s < lSceneCount; ++s) {
      KFbxScene* lScene = static_cast<KFbxScene*>(lManager->GetSrcObject(KFbxScene::ClassId, s));
      const int lPoseCount = lScene ? lScene->GetPoseCount() : 0;
      for (int p = 0; p < lPoseCount; ++p) {
        const KFbxPose* lPose = lScene->GetPose(p);
        // This pose is left to the last call, which also has to report the entry's index.
        if (!lPose || lPose == this || !lPose->IsBindPose()) continue;
        int lIgnored = -1;
        // One conflict refuses the node at once; pIndex then keeps the value the caller gave it.
        if (!lPose->CanAdd(pNode, pMatrix, lIgnored)) return false;
      }
    }
  }
  return CanAdd(pNode, pMatrix, pIndex);
}

bool KFbxPose::FindPosesOfNodeInScene(int pFilter, KFbxScene* pScene, const KFbxNode* pNode,
                                      KTypedArray<KFbxPose*>& pPoses,
                                      KTypedArray<int>& pIndices) {
  if (!pScene || !pNode) return false;
  bool lFound = false;
  const int lPoseCount = pScene->GetPoseCount();
  for (int p = 0; p < lPoseCount; ++p) {
    KFbxPose* lPose = pScene->GetPose(p);
    if (!lPose) continue;
    bool lPasses = false;
    switch (pFilter) {
      case eAnyPose:
        lPasses = true;
        break;
      case eBindPoses:
        lPasses = lPose->IsBindPose();
        break;
      case eRestPoses:
        lPasses = !lPose->IsBindPose();
        break;
      default:
        break;
    }
    if (!lPasses) continue;
    const int lIndex = lPose->Find(pNode);
    if (lIndex < 0) continue;
    // Both arrays grow together, so the index at a position belongs to the pose at the same
    // position.
    pPoses.Add(lPose);
    pIndices.Add(lIndex);
    lFound = true;
  }
  return lFound;
}

bool KFbxPose::FindPosesOfNode(KZevUdeManager* pManager, const KFbxNode* pNode,
                               KTypedArray<KFbxPose*>& pPoses, KTypedArray<int>& pIndices) {
  if (!pManager) return false;
  bool lFound = false;
  const int lSceneCount = pManager->GetSrcObjectCount(KFbxScene::ClassId);
  for (int s = 0; s < lSceneCount; ++s) {
    KFbxScene* lScene = static_cast<KFbxScene*>(pManager->GetSrcObject(KFbxScene::ClassId, s));
    // A null scene gives false inside the call and needs no test here. The arrays gather the
    // results of all scenes.
    if (FindPosesOfNodeInScene(eAnyPose, lScene, pNode, pPoses, pIndices)) lFound = true;
  }
  return lFound;
}

void KFbxPose::RemoveNodeFromAllPoses(KFbxNode* pNode) {
  if (!pNode) return;
  KTypedArray<KFbxPose*> lPoses;
  KTypedArray<int> lIndices;
  // The poses are collected before any entry is removed, so the search never runs over lists that
  // are changing.
  if (!FindPosesOfNode(pNode->GetZevUdeManager(), pNode, lPoses, lIndices)) return;
  for (int i = 0; i < lPoses.GetCount(); ++i) {
    KFbxPose* lPose = lPoses.GetAt(i);
    // The index is looked up again because a pose listed twice has already lost the entry by its
    // second turn; Find then gives -1, which Remove ignores.
    lPose->Remove(lPose->Find(pNode));
  }
}

void KFbxPose::DeleteEntries() {
  for (int i = GetCount() - 1; i >= 0; --i) delete mEntries.GetAt(i);
  mEntries.Clear();
}

}  // namespace zevude_2006_11_1

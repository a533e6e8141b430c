#ifndef ZEVUDE_SCENE_KFBXPOSE_H
#define ZEVUDE_SCENE_KFBXPOSE_H

#include "core/base/kerror.h"
#include "core/base/kgematrix.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectname.h"
#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxScene;
class KZevUdeManager;

// The core body of a pose; it adds only its plug type ("KFbxPose_internal").
class KFbxPose_internal : public KFbxObject_internal {
 public:
  explicit KFbxPose_internal(KFbxObject* pPose);
  ~KFbxPose_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// One node of a pose with its matrix.
struct KFbxPoseEntry {
  KgeMatrix mMatrix;
  // True for a local transform, false for a global one.
  bool mLocalMatrix = false;
  // Not owned: a destroyed node removes itself from every pose first.
  KFbxNode* mNode = nullptr;
};

// The transform matrices of a set of nodes at one moment: a bind pose (the
// nodes' transforms when a skin was bound to them) or a rest pose. Within one
// SDK manager all bind poses agree: a node has at most one bind matrix,
// whatever bind pose or scene holds it (Add enforces it). Two matrices are
// equal when each of their 16 elements differs by at most 1e-6.
class KFbxPose : public KFbxObject {
 public:
  // The class id (the built-in class variable of KFbxPose).
  static KFbxClassId& ClassId;

  // A new rest pose without entries.
  static KFbxPose* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the pose's core body (KFbxPose_internal) when it has none.
  void CreateKObject() override;
  // Deletes every entry (not the nodes), then the object's tear-down.
  void Destruct(bool pRecursive, bool pDependents) override;
  // 11 ("Pose::").
  int GetObjectTypeCode() const override;
  // For clone type 2 a new pose of the same manager with this pose's current
  // name and kind and no entries; null for any other type.
  KFbxObject* Clone(int pCloneType) override;
  // "RestPose" for a rest pose, "BindPose" otherwise.
  KString GetTypeName() const override;

  // Kind 'b' (bind pose) for true, 'r' (rest pose) for false.
  void SetIsBindPose(bool pIsBindPose);
  bool IsBindPose() const { return mType != 'r'; }
  // The number of entries.
  int GetCount() const;

  // Adds pNode with a copy of pMatrix. -1 for a null node or when the node
  // is held with another matrix here or, for a bind pose, in another bind
  // pose of a scene of the manager. When the node is held here with an equal
  // matrix, that entry's index (its local flag unchanged); else the index of
  // the new entry.
  int Add(KFbxNode* pNode, const KgeMatrix& pMatrix, bool pLocalMatrix = false);
  // Takes the entry at pIndex out and deletes it; nothing outside
  // 0 .. count - 1.
  void Remove(int pIndex);
  // The index of the first entry of pNode; -1 when none (or for null).
  int Find(const KFbxNode* pNode) const;
  // The entry's node; null for a bad index.
  KFbxNode* GetNode(int pIndex) const;
  // The entry's matrix; an identity matrix shared by all poses (which callers
  // cannot change) for a bad index.
  const KgeMatrix& GetMatrix(int pIndex) const;
  // The entry's local flag; false for a bad index.
  bool IsLocalMatrix(int pIndex) const;
  // The initial name, current name and name space of the entry's node; an
  // empty name for a bad index or an entry without node.
  KObjectName GetNodeName(int pIndex) const;
  // Whether pNode with pMatrix fits this pose alone: pIndex becomes the index
  // of pNode's first entry (-1 when none). True for a pose without entries,
  // for a node not held, and for a held node whose matrix equals pMatrix.
  bool CanAdd(const KFbxNode* pNode, const KgeMatrix& pMatrix, int& pIndex) const;

  // The filter of FindPosesOfNodeInScene.
  enum EPoseFilter { eAnyPose = 0, eBindPoses = 1, eRestPoses = 2 };
  // For every pose of pScene, in list order, whose kind passes pFilter and
  // which holds pNode, appends the pose to pPoses and pNode's entry index to
  // pIndices (the arrays are not emptied first). A filter other than 0, 1,
  // 2 passes no pose. True when something was appended; false for a null
  // scene or node.
  static bool FindPosesOfNodeInScene(int pFilter, KFbxScene* pScene, const KFbxNode* pNode,
                                     KTypedArray<KFbxPose*>& pPoses,
                                     KTypedArray<int>& pIndices);
  // FindPosesOfNodeInScene with any kind for every scene of pManager, in the
  // manager's order; true when any scene gave something.
  static bool FindPosesOfNode(KZevUdeManager* pManager, const KFbxNode* pNode,
                              KTypedArray<KFbxPose*>& pPoses, KTypedArray<int>& pIndices);

  // Removes pNode's entry from every pose that holds it, in every scene of
  // the node's manager (the step of a node's destruction). Nothing for null.
  static void RemoveNodeFromAllPoses(KFbxNode* pNode);

  // The pose's last error (no operation of the pose raises one).
  KErrorState& GetError() { return mError; }

 protected:
  KFbxPose(KZevUdeManager* pManager, const char* pName);
  ~KFbxPose() override;

 private:
  // CanAdd on this pose, preceded for a bind pose by CanAdd on every other
  // bind pose of every scene of the manager.
  bool CheckAgainstBindPoses(const KFbxNode* pNode, const KgeMatrix& pMatrix, int& pIndex) const;
  void DeleteEntries();

  KErrorState mError;
  char mType;
  KTypedArray<KFbxPoseEntry*> mEntries;
};

}  // namespace zevude_2006_11_1

#endif

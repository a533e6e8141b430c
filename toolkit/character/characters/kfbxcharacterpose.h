#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERPOSE_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERPOSE_H

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KFbxCharacter;
class KFbxNode;
class KFbxScene;

// A snapshot of a character with the node hierarchy it is bound to, kept in
// a private scene that the pose owns: the scene holds a character named
// "PoseCharacter" and, under its root node, copies of the posed nodes. The
// pose has no properties. Object type code 9 ("Pose::" in files).
class KFbxCharacterPose : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new pose made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxCharacterPose* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // 9.
  int GetObjectTypeCode() const override;
  // Null unless pCloneType is 2; otherwise a new pose of the same manager and
  // current name, made equal by Copy.
  KFbxObject* Clone(int pCloneType) override;
  // Destroys the pose's scene, then the object part.
  void Destruct(bool pRecursive, bool pDependents) override;

  // The root node of the pose's scene (null without scene).
  KFbxNode* GetRootNode() const;
  // Character 0 of the pose's scene (null without scene or character).
  KFbxCharacter* GetCharacter() const;
  // The pose's own scene (not the scene that holds the pose).
  KFbxScene* GetPoseScene() const { return mScene; }

  // Takes pSource's name, clones pSource's node hierarchy (clone type 2,
  // depth first, in child order) after the children this pose's root
  // already has, then copies pSource's character into this pose's character
  // with every node re-bound to the clone of the same name (see
  // CopyCharacter). Returns this pose.
  KFbxCharacterPose& Copy(const KFbxCharacterPose& pSource);

  // Clones every child of pSource (depth first) under pDestination, after
  // its existing children. Nothing for null.
  static void CopyNodeHierarchy(KFbxNode* pSource, KFbxNode* pDestination);
  // Copies pSource into pDestination, each node found by its name in the
  // hierarchy under pRoot: the input; every set link whose node has a
  // namesake (with its offsets, limits, rotation space and template name);
  // every parameter; the control set's type and locks, its links (a node
  // without namesake becomes null), its effectors and auxiliary effectors
  // whose node has a namesake. Nothing when any argument is null.
  static void CopyCharacter(KFbxCharacter* pSource, KFbxCharacter* pDestination,
                            KFbxNode* pRoot);

 protected:
  KFbxCharacterPose(KZevUdeManager* pManager, const char* pName);
  ~KFbxCharacterPose() override;

 private:
  // Clears the scene and creates "PoseCharacter" in it.
  void ResetScene();

  KFbxScene* mScene;
};

}  // namespace zevude_2006_11_1

#endif

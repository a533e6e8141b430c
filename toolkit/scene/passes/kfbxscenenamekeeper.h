#ifndef ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H
#define ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H

#include <vector>

#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxObject;
class KFbxScene;

// Keeps the names of a scene's objects while a writer names them for its
// file (its renaming, a format's name length), and puts them back, so that
// the caller's scene reads as before whatever the write did or returned.
// The objects are the scene's root node and every source object of the
// scene (nodes, attributes, materials, textures, videos, deformers, poses,
// settings, constraints ...): each gets its name and its name space back.
//
// A writer's preparation may destroy objects and make new ones: Restore
// only reaches objects the scene holds at that time, of the class they had
// (an object made at the address of a destroyed one is told apart by its
// class). Forget, called right after such a preparation, also gives a node
// attribute made in place of a destroyed one the destroyed one's name.
class KFbxSceneNameKeeper {
 public:
  // Records the names of pScene's objects and the attribute of each node.
  // The scene is not owned and must outlive the keeper.
  explicit KFbxSceneNameKeeper(KFbxScene& pScene);
  // Restore().
  ~KFbxSceneNameKeeper();
  KFbxSceneNameKeeper(const KFbxSceneNameKeeper&) = delete;
  KFbxSceneNameKeeper& operator=(const KFbxSceneNameKeeper&) = delete;

  // Drops the recorded objects that are no longer in the scene (or became
  // objects of another class); the new attribute of a node whose recorded
  // attribute went takes that attribute's name on Restore.
  void Forget();
  // Gives every recorded object the scene still holds its recorded name and
  // name space. May run more than once.
  void Restore();

 private:
  struct Entry {
    KFbxObject* mObject;
    KFbxClassId mClass;
    KString mName;
    KString mNameSpace;
  };
  struct NodeAttribute {
    KFbxNode* mNode;
    KFbxObject* mAttribute;
  };
  KFbxScene& mScene;
  std::vector<Entry> mEntries;
  std::vector<NodeAttribute> mAttributes;
};

}  // namespace zevude_2006_11_1

#endif

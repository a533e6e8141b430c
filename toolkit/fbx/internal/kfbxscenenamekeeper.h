#ifndef ZEVUDE_FBX_INTERNAL_KFBXSCENENAMEKEEPER_H
#define ZEVUDE_FBX_INTERNAL_KFBXSCENENAMEKEEPER_H

#include <vector>

#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxObject;
class KFbxScene;

// Keeps the names of a scene's objects while a writer names them for its
// file, and puts them back afterwards, so that the caller's scene reads as
// before. A writer's target-version conversions may destroy objects and
// make new ones: Forget drops the destroyed ones (call it right after the
// preparation, before anything else is made), and a node attribute made in
// place of a destroyed one takes the name the destroyed one had.
class KFbxSceneNameKeeper {
 public:
  // Records the name of every source object of pScene and the node
  // attribute of every node.
  explicit KFbxSceneNameKeeper(KFbxScene& pScene);
  KFbxSceneNameKeeper(const KFbxSceneNameKeeper&) = delete;
  KFbxSceneNameKeeper& operator=(const KFbxSceneNameKeeper&) = delete;

  // Forgets the recorded objects that are no longer sources of the scene
  // (or became objects of another class); the new attribute of a node whose
  // recorded attribute went takes that attribute's name on Restore.
  void Forget();
  // Gives every kept object its recorded name.
  void Restore();

 private:
  struct Entry {
    KFbxObject* mObject;
    KFbxClassId mClass;
    KString mName;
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

#ifndef ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H
#define ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H

#include <vector>

#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"

namespace zevude_2006_11_1 {

class KFbxObject;
class KFbxScene;

// Keeps the names of a scene's objects across a step that renames them for a
// file (a writer's renaming, cuts to a format's name length): made on the
// stack before the step, it gives every object that is still in the scene
// its name and name space back when it goes, whatever the step did or
// returned. The objects are the scene's root node and every object connected
// to the scene as a source (nodes, attributes, materials, textures, videos,
// deformers, poses, settings, constraints ...).
class KFbxSceneNameKeeper {
 public:
  // Records the names of pScene's objects (nothing for a null scene; the
  // scene is not owned and must outlive the keeper).
  explicit KFbxSceneNameKeeper(KFbxScene* pScene);
  // Restore().
  ~KFbxSceneNameKeeper();

  KFbxSceneNameKeeper(const KFbxSceneNameKeeper&) = delete;
  KFbxSceneNameKeeper& operator=(const KFbxSceneNameKeeper&) = delete;

  // Gives the recorded names back to the objects the scene still holds;
  // objects that joined the scene since are left as they are (one made where
  // a recorded object was, of another class, too), and objects that left it
  // are not touched. May run more than once.
  void Restore();

 private:
  struct Kept {
    KFbxObject* mObject;
    KFbxClassId mClassId;
    KString mName;
    KString mNameSpace;
  };

  KFbxScene* mScene;
  // Sorted by object address.
  std::vector<Kept> mKept;
};

}  // namespace zevude_2006_11_1

#endif

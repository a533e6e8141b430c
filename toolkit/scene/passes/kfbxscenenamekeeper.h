#ifndef ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H
#define ZEVUDE_SCENE_KFBXSCENENAMEKEEPER_H

#include <cstddef>
#include <string>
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
  // An object's recorded names lie in mText: the name at mName, then its
  // name space, each mLength bytes (one buffer for every name of the scene,
  // rather than a string each).
  struct Text {
    size_t mAt;
    size_t mLength;
  };
  struct Entry {
    KFbxObject* mObject;
    KFbxClassId mClass;
    Text mName;
    Text mNameSpace;
  };
  struct NodeAttribute {
    KFbxNode* mNode;
    KFbxObject* mAttribute;
  };
  // An object the scene holds, with its class (see Alive).
  struct Held {
    const KFbxObject* mObject;
    KFbxClassId mClass;
  };

  // Appends pText to mText.
  Text Keep(const char* pText);
  // Whether pText is what pKept holds.
  bool Holds(const Text& pKept, const char* pText) const;
  // The objects the scene holds now with their classes, in address order.
  std::vector<Held> Alive() const;
  // Whether pAlive (in address order) holds pObject with the class pClass.
  static bool IsAlive(const std::vector<Held>& pAlive, const KFbxObject* pObject,
                      const KFbxClassId& pClass);

  KFbxScene& mScene;
  std::string mText;
  std::vector<Entry> mEntries;
  std::vector<NodeAttribute> mAttributes;
};

}  // namespace zevude_2006_11_1

#endif

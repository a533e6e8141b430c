#ifndef ZEVUDE_SCENE_KFBXSCENEINFO_H
#define ZEVUDE_SCENE_KFBXSCENEINFO_H

#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KFbxThumbnail;
class KZevUdeManager;

// The document summary of a scene: six texts, read and written directly by
// the readers and writers, and a thumbnail it points to (see KFbxThumbnail:
// a caller's thumbnail is not owned, a reader's goes with the last record
// pointing to it; a destroyed thumbnail leaves the pointer null).
class KFbxSceneInfo : public KFbxObject {
 public:
  // The class id (the built-in class variable of KFbxSceneInfo).
  static KFbxClassId& ClassId;

  static KFbxSceneInfo* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Lets go of the thumbnail, then the object's tear-down.
  void Destruct(bool pRecursive, bool pDependents) override;

  // The thumbnail (null allowed).
  void SetSceneThumbnail(KFbxThumbnail* pThumbnail);
  KFbxThumbnail* GetSceneThumbnail() const { return mThumbnail; }

  // Copies the six texts and the thumbnail pointer (not the name).
  KFbxSceneInfo& operator=(const KFbxSceneInfo& pOther);
  // Empties the six texts and lets go of the thumbnail (a caller's
  // thumbnail is not destroyed).
  void Clear();

  KString mTitle;
  KString mSubject;
  KString mAuthor;
  KString mKeywords;
  KString mRevision;
  KString mComment;

 protected:
  KFbxSceneInfo(KZevUdeManager* pManager, const char* pName);
  ~KFbxSceneInfo() override;

 private:
  KFbxThumbnail* mThumbnail;
};

}  // namespace zevude_2006_11_1

#endif

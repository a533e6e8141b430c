/*
 * Makes, copies, empties and tears down the summary record of a scene. Create asks the manager for
 * an object of the class, and CreateInstance is the function that constructs it. After the
 * constructor has set the thumbnail pointer to null, it changes only through
 * KFbxThumbnail::SetReference.
 */
#include "scene/document/kfbxsceneinfo.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxthumbnail.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CLASS_ID(KFbxSceneInfo, eFbxClassSceneInfo);

KFbxSceneInfo* KFbxSceneInfo::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxSceneInfo*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxSceneInfo::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSceneInfo* lObject = new (std::nothrow) KFbxSceneInfo(pManager, pName);
  // The core body is made only after the constructor has finished, so the virtual call sees the
  // complete object.
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxSceneInfo::KFbxSceneInfo(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mThumbnail(nullptr) {}

KFbxSceneInfo::~KFbxSceneInfo() { KFbxThumbnail::SetReference(mThumbnail, nullptr); }

void KFbxSceneInfo::Destruct(bool pRecursive, bool pDependents) {
  KFbxThumbnail::SetReference(mThumbnail, nullptr);
  KFbxObject::Destruct(pRecursive, pDependents);
}

KFbxClassId KFbxSceneInfo::GetClassId() const { return ClassId; }

void KFbxSceneInfo::SetSceneThumbnail(KFbxThumbnail* pThumbnail) {
  KFbxThumbnail::SetReference(mThumbnail, pThumbnail);
}

KFbxSceneInfo& KFbxSceneInfo::operator=(const KFbxSceneInfo& pOther) {
  if (this == &pOther) return *this;
  mTitle = pOther.mTitle;
  mSubject = pOther.mSubject;
  mAuthor = pOther.mAuthor;
  mKeywords = pOther.mKeywords;
  mRevision = pOther.mRevision;
  mComment = pOther.mComment;
  // A plain pointer copy would bypass the bookkeeping by which a reader's thumbnail goes with the
  // last record pointing to it.
  KFbxThumbnail::SetReference(mThumbnail, pOther.mThumbnail);
  return *this;
}

void KFbxSceneInfo::Clear() {
  mTitle = KString();
  mSubject = KString();
  mAuthor = KString();
  mKeywords = KString();
  mRevision = KString();
  mComment = KString();
  KFbxThumbnail::SetReference(mThumbnail, nullptr);
}

}  // namespace zevude_2006_11_1

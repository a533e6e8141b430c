#include "scene/document/kfbxsceneinfo.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CLASS_ID(KFbxSceneInfo, eFbxClassSceneInfo);

KFbxSceneInfo* KFbxSceneInfo::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxSceneInfo*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxSceneInfo::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSceneInfo* lObject = new (std::nothrow) KFbxSceneInfo(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxSceneInfo::KFbxSceneInfo(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mThumbnail(nullptr) {}

KFbxSceneInfo::~KFbxSceneInfo() = default;

KFbxClassId KFbxSceneInfo::GetClassId() const { return ClassId; }

void KFbxSceneInfo::SetSceneThumbnail(KFbxThumbnail* pThumbnail) { mThumbnail = pThumbnail; }

KFbxSceneInfo& KFbxSceneInfo::operator=(const KFbxSceneInfo& pOther) {
  if (this == &pOther) return *this;
  mTitle = pOther.mTitle;
  mSubject = pOther.mSubject;
  mAuthor = pOther.mAuthor;
  mKeywords = pOther.mKeywords;
  mRevision = pOther.mRevision;
  mComment = pOther.mComment;
  mThumbnail = pOther.mThumbnail;
  return *this;
}

void KFbxSceneInfo::Clear() {
  mTitle = KString();
  mSubject = KString();
  mAuthor = KString();
  mKeywords = KString();
  mRevision = KString();
  mComment = KString();
  mThumbnail = nullptr;
}

}  // namespace zevude_2006_11_1

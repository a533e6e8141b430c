/*
 * Sets up, copies and releases the description of one take. Copies share the thumbnail instead of
 * duplicating it, and each record takes and drops its pointer through KFbxThumbnail::SetReference.
 * A new field has to be added to both the copy constructor and the assignment.
 */
#include "scene/document/kfbxtakeinfo.h"

#include "scene/document/kfbxthumbnail.h"

namespace zevude_2006_11_1 {

KFbxTakeInfo::KFbxTakeInfo()
    : mSelect(true), mImportOffset(0), mImportOffsetType(1), mTakeThumbnail(nullptr) {}

KFbxTakeInfo::KFbxTakeInfo(const KFbxTakeInfo& pOther)
    : mName(pOther.mName),
      mImportName(pOther.mImportName),
      mDescription(pOther.mDescription),
      mSelect(pOther.mSelect),
      mLocalTimeSpan(pOther.mLocalTimeSpan),
      mReferenceTimeSpan(pOther.mReferenceTimeSpan),
      mImportOffset(pOther.mImportOffset),
      mImportOffsetType(pOther.mImportOffsetType),
      mTakeThumbnail(nullptr) {
  // The pointer was set to null above because SetReference also lets go of the thumbnail held
  // before, and a new record has none.
  KFbxThumbnail::SetReference(mTakeThumbnail, pOther.mTakeThumbnail);
}

KFbxTakeInfo& KFbxTakeInfo::operator=(const KFbxTakeInfo& pOther) {
  if (this == &pOther) return *this;
  mName = pOther.mName;
  mImportName = pOther.mImportName;
  mDescription = pOther.mDescription;
  mSelect = pOther.mSelect;
  mLocalTimeSpan = pOther.mLocalTimeSpan;
  mReferenceTimeSpan = pOther.mReferenceTimeSpan;
  mImportOffset = pOther.mImportOffset;
  mImportOffsetType = pOther.mImportOffsetType;
  KFbxThumbnail::SetReference(mTakeThumbnail, pOther.mTakeThumbnail);
  return *this;
}

KFbxTakeInfo::~KFbxTakeInfo() { KFbxThumbnail::SetReference(mTakeThumbnail, nullptr); }

void KFbxTakeInfo::SetTakeThumbnail(KFbxThumbnail* pThumbnail) {
  KFbxThumbnail::SetReference(mTakeThumbnail, pThumbnail);
}

}  // namespace zevude_2006_11_1

#ifndef ZEVUDE_SCENE_KFBXTAKEINFO_H
#define ZEVUDE_SCENE_KFBXTAKEINFO_H

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "scene/document/ktimespan.h"

namespace zevude_2006_11_1 {

class KFbxThumbnail;

// The description of one take, kept in lists by the scene, the importer and
// the FBX reader options; the name is the key of every look-up. Copying
// copies every field, the thumbnail as a pointer (see KFbxThumbnail: the
// pointer is registered with the thumbnail, which nulls it when destroyed; a
// thumbnail a reader made goes with the last description pointing to it).
class KFbxTakeInfo {
 public:
  KFbxTakeInfo();
  KFbxTakeInfo(const KFbxTakeInfo& pOther);
  KFbxTakeInfo& operator=(const KFbxTakeInfo& pOther);
  virtual ~KFbxTakeInfo();

  // The take's thumbnail (null allowed). A caller's thumbnail is not owned;
  // a reader's is shared with the other descriptions pointing to it.
  void SetTakeThumbnail(KFbxThumbnail* pThumbnail);
  KFbxThumbnail* GetTakeThumbnail() const { return mTakeThumbnail; }

  KString mName;
  // The name the take is imported under.
  KString mImportName;
  // Free text, carried as "Comments" in FBX files.
  KString mDescription;
  // The FBX writers skip a take whose description is not selected.
  bool mSelect;
  // Carried as "LocalTime" and "ReferenceTime".
  KTimeSpan mLocalTimeSpan;
  KTimeSpan mReferenceTimeSpan;
  // Copied with the record, read by no operation of the scene (0 and 1).
  KTime mImportOffset;
  int mImportOffsetType;

 private:
  KFbxThumbnail* mTakeThumbnail;
};

}  // namespace zevude_2006_11_1

#endif

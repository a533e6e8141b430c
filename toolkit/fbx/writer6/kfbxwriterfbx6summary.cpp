// The FBX 6 writer's scene information and thumbnails, written in the
// "Objects" section and in the file's summary.
#include <cstring>

#include "core/model/kfbxclassregistry.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritertakes.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

void KFbxWriterFbx6::WriteThumbnail(const KFbxThumbnail& pThumbnail) {
  WriteThumbnail(*mCurrent, pThumbnail);
}

// Takes the file as a parameter so that a thumbnail can go to a file other than mCurrent. A
// thumbnail of size zero writes nothing.
void KFbxWriterFbx6::WriteThumbnail(KFbx& pFile, const KFbxThumbnail& pThumbnail) {
  if (pThumbnail.GetSize() == 0) return;
  KFbx& lFile = pFile;
  BeginBlockField(lFile, "Thumbnail");
  WriteIntField(lFile, "Version", 100);
  WriteIntField(lFile, "Format", pThumbnail.GetDataFormat());
  WriteIntField(lFile, "Size", pThumbnail.GetSize());
  WriteIntField(lFile, "ImageEncoding", 0);
  lFile.FieldWriteBegin("ImageData");
  const unsigned char* lImage = pThumbnail.GetThumbnailImage();
  // Without image data the loop does not run, and "ImageData" is written as a field with no
  // values. Otherwise each byte goes out as one integer.
  const int lBytes = lImage ? pThumbnail.GetSizeInBytes() : 0;
  for (int i = 0; i < lBytes; ++i) lFile.FieldWriteInt(lImage[i]);
  lFile.FieldWriteEnd();
  EndBlockField(lFile);
}

void KFbxWriterFbx6::WriteSceneInfo(const KFbxSceneInfo* pSceneInfo) {
  if (pSceneInfo) WriteSceneInfoBlock(*mCurrent, *pSceneInfo, true);
}

bool KFbxWriterFbx6::WriteSummarySection(KFbxScene& pScene, int pMediaCount) {
  // The summary goes to mFbx, not to mCurrent. The take list is passed only once WriteTakes has
  // set mTakesWritten; null tells the callee that no takes section was written, so this call
  // belongs after WriteTakes.
  return WriteSummarySectionOf(mFbx, pScene, mFileNames, mOptions, pMediaCount,
                               mTakesWritten ? &mWrittenTakes : nullptr, true);
}

}  // namespace zevude_2006_11_1

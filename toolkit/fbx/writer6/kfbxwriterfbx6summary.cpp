// The FBX 6 writer's scene information and thumbnails, written in the
// "Objects" section and in the file's summary.
#include <cstring>

#include "core/model/kfbxclassregistry.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

void KFbxWriterFbx6::WriteThumbnail(const KFbxThumbnail& pThumbnail) {
  WriteThumbnail(*mCurrent, pThumbnail);
}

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
  const int lBytes = lImage ? pThumbnail.GetSizeInBytes() : 0;
  for (int i = 0; i < lBytes; ++i) lFile.FieldWriteInt(lImage[i]);
  lFile.FieldWriteEnd();
  EndBlockField(lFile);
}

void KFbxWriterFbx6::WriteSceneInfo(const KFbxSceneInfo* pSceneInfo) {
  if (!pSceneInfo) return;
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "SceneInfo", "SceneInfo::GlobalInfo", "UserData");
  lFile.FieldWriteStringField("Type", "UserData");
  WriteIntField(lFile, "Version", 100);
  if (const KFbxThumbnail* lThumbnail = pSceneInfo->GetSceneThumbnail())
    WriteThumbnail(*lThumbnail);
  BeginBlockField(lFile, "MetaData");
  WriteIntField(lFile, "Version", 100);
  lFile.FieldWriteStringField("Title", pSceneInfo->mTitle.Buffer());
  lFile.FieldWriteStringField("Subject", pSceneInfo->mSubject.Buffer());
  lFile.FieldWriteStringField("Author", pSceneInfo->mAuthor.Buffer());
  lFile.FieldWriteStringField("Keywords", pSceneInfo->mKeywords.Buffer());
  lFile.FieldWriteStringField("Revision", pSceneInfo->mRevision.Buffer());
  lFile.FieldWriteStringField("Comment", pSceneInfo->mComment.Buffer());
  EndBlockField(lFile);
  EndBlockField(lFile);
}

namespace {

// Whether a node of the scene is named, after its last ":", "~fbxexport~".
bool HasExportTemplateNode(KFbxScene& pScene) {
  const int lCount = pScene.GetSrcNodeCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lNode = static_cast<KFbxObject*>(pScene.GetSrcNode(i));
    if (!lNode) continue;
    const KString lName = lNode->GetNameWithNameSpacePrefix();
    const char* lText = lName.Buffer();
    const char* lColon = std::strrchr(lText, ':');
    if (std::strcmp(lColon ? lColon + 1 : lText, "~fbxexport~") == 0) return true;
  }
  return false;
}

void WriteTimeSpanField(KFbx& pFile, const char* pName, const KTimeSpan& pSpan) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteTimeSpan(pSpan.GetStart(), pSpan.GetStop());
  pFile.FieldWriteEnd();
}

}  // namespace

bool KFbxWriterFbx6::WriteSummarySection(KFbxScene& pScene, int pMediaCount) {
  if (!mFbx || !mFbx->ProjectAppendSection(false)) return false;
  KFbx* lSaved = mCurrent;
  mCurrent = mFbx;
  KFbx& lFile = *mFbx;
  BeginBlockField(lFile, "Summary");
  WriteIntField(lFile, "Version", 101);
  bool lTemplate = false;
  if (mOptions) {
    mOptions->SetBoolOption("TEMPLATE", false);
    if (HasExportTemplateNode(pScene)) mOptions->SetBoolOption("TEMPLATE", true);
    lTemplate = GetOption("TEMPLATE");
  }
  WriteIntField(lFile, "Template", lTemplate ? 1 : 0);
  const bool lProtected = GetOption("PASSWORD ENABLE") && !GetOptionText("PASSWORD").IsEmpty();
  WriteIntField(lFile, "PasswordProtection", lProtected ? 1 : 0);
  BeginBlockField(lFile, "ContentCount");
  lFile.FieldWriteStringField("Version", "100");
  KFbxNode* lRoot = pScene.GetRootNode();
  WriteIntField(lFile, "Model", lRoot ? lRoot->GetChildCount(true) : 0);
  WriteIntField(lFile, "Device", 0);
  WriteIntField(lFile, "Character", pScene.GetCharacterCount());
  WriteIntField(lFile, "Actor", 0);
  WriteIntField(lFile, "Constraint",
                pScene.GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassConstraint)));
  WriteIntField(lFile, "Media", pMediaCount);
  EndBlockField(lFile);
  WriteSceneInfo(pScene.GetSceneInfo());
  BeginBlockField(lFile, "Takes");
  WriteIntField(lFile, "Version", 101);
  lFile.FieldWriteStringField("Current", pScene.GetCurrentTakeName());
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    if (lName == "Default") continue;
    // The takes as the "Takes" section wrote them, else the scene's own.
    const KFbxTakeInfo* lInfo = nullptr;
    if (mTakesWritten) {
      for (const KFbxTakeInfo& lWritten : mWrittenTakes) {
        if (lWritten.mName == lName) lInfo = &lWritten;
      }
    } else {
      lInfo = pScene.GetTakeInfo(lName);
    }
    if (!lInfo || !lInfo->mSelect) continue;
    BeginBlockField(lFile, "Take", lName.Buffer());
    if (!lInfo->mDescription.IsEmpty()) {
      lFile.FieldWriteStringField("Comments", lInfo->mDescription.Buffer());
    }
    WriteTimeSpanField(lFile, "LocalTime", lInfo->mLocalTimeSpan);
    WriteTimeSpanField(lFile, "ReferenceTime", lInfo->mReferenceTimeSpan);
    if (lInfo->GetTakeThumbnail()) WriteThumbnail(*lInfo->GetTakeThumbnail());
    EndBlockField(lFile);
  }
  ClearStringArray(lNames);
  EndBlockField(lFile);
  EndBlockField(lFile);
  mFbx->ProjectCloseSection();
  mCurrent = lSaved;
  return true;
}

}  // namespace zevude_2006_11_1

/*
 * Converts scene information and its thumbnail between objects and nested FBX fields. Reading goes
 * from the "SceneInfo" field through its type check to the thumbnail and the texts, and writing
 * takes the same path in reverse. One table of texts serves both directions, so the two cannot
 * drift apart. Both sides work on the current position in the KFbx object, so each successful
 * field or block begin must be matched by its end, innermost first.
 */
#include "fbx/fields/kfbxsceneinfofields.h"

#include "core/base/kasciitext.h"
#include "core/base/kstring.h"
#include "core/model/kfbxfieldinterface.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxthumbnail.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kBlockVersion = 100;
constexpr const char* kSceneInfoType = "UserData";

// The six texts of "MetaData", in file order.
struct MetaDataText {
  const char* mField;
  // A pointer to member lets the same row be assigned to on reading and read from on writing.
  KString KFbxSceneInfo::*mText;
};
const MetaDataText kMetaData[] = {
    {"Title", &KFbxSceneInfo::mTitle},       {"Subject", &KFbxSceneInfo::mSubject},
    {"Author", &KFbxSceneInfo::mAuthor},     {"Keywords", &KFbxSceneInfo::mKeywords},
    {"Revision", &KFbxSceneInfo::mRevision}, {"Comment", &KFbxSceneInfo::mComment},
};

// Reads the pixels from "ImageData" when it holds enough values.
void ReadThumbnailPixels(KFbx& pFbx, KFbxThumbnail& pThumbnail) {
  unsigned char* lPixels = pThumbnail.GetThumbnailImage();
  const int lCount = pThumbnail.GetSizeInBytes();
  if (!lPixels || lCount <= 0 || !pFbx.FieldReadBegin("ImageData")) return;
  // The count is checked before any pixel is stored, so a short field leaves the pixels as they
  // were instead of filling part of them.
  if (pFbx.FieldReadGetRemain() >= lCount) {
    // The cast wraps modulo 256: 255 stays 255, 256 becomes 0 and 300 becomes 44.
    for (int i = 0; i < lCount; ++i) lPixels[i] = static_cast<unsigned char>(pFbx.FieldReadInt());
  }
  pFbx.FieldReadEnd();
}

}  // namespace

KFbxThumbnail* ReadThumbnail(KFbx& pFbx, KZevUdeManager& pManager) {
  if (!pFbx.FieldReadBegin("Thumbnail")) return nullptr;
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(&pManager, "");
  bool lAccepted = false;
  if (lThumbnail && pFbx.FieldReadBlockBegin()) {
    // The result is dropped, so a block with another version is read in the same way.
    pFbx.FieldReadInt("Version", kBlockVersion);
    lThumbnail->SetDataFormat(pFbx.FieldReadInt("Format", KFbxThumbnail::eRGB_24));
    lThumbnail->SetSize(pFbx.FieldReadInt("Size", KFbxThumbnail::eNOT_SET));
    const int lEncoding = pFbx.FieldReadInt("ImageEncoding", 0);
    if (lEncoding == 0 && lThumbnail->GetSize() != 0) {
      // Accepted before the pixels are read: a thumbnail with missing or short "ImageData" is
      // still returned.
      lAccepted = true;
      ReadThumbnailPixels(pFbx, *lThumbnail);
    }
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
  if (lAccepted) {
    // Read from the file: it goes with the last record that points to it.
    lThumbnail->SetOwnedByReferences(true);
    return lThumbnail;
  }
  // Reached when there is no block, or the size or encoding is refused; the object already created
  // has to be destroyed here, since the caller gets only null.
  if (lThumbnail) lThumbnail->Destroy();
  return nullptr;
}

KFbxSceneInfo* ReadSceneInfo(KFbx& pFbx, KZevUdeManager& pManager, const char* pType) {
  // Tested before Create, so a refused type leaves no object behind.
  if (!EqualNoCase(pType, kSceneInfoType)) return nullptr;
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(&pManager, "");
  if (!lInfo) return nullptr;
  pFbx.FieldReadInt("Version", kBlockVersion);
  lInfo->SetSceneThumbnail(ReadThumbnail(pFbx, pManager));
  if (pFbx.FieldReadBegin("MetaData")) {
    if (pFbx.FieldReadBlockBegin()) {
      pFbx.FieldReadInt("Version", kBlockVersion);
      for (const MetaDataText& lText : kMetaData) {
        lInfo->*lText.mText = pFbx.FieldReadString(lText.mField, "");
      }
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
  }
  return lInfo;
}

KFbxSceneInfo* ReadSceneInfoField(KFbx& pFbx, KZevUdeManager& pManager) {
  if (!pFbx.FieldReadBegin("SceneInfo")) return nullptr;
  KFbxSceneInfo* lInfo = nullptr;
  if (pFbx.FieldReadBlockBegin()) {
    const KString lType(pFbx.FieldReadString("Type", ""));
    // A refused type gives null here, yet the block and the field are still closed below.
    lInfo = ReadSceneInfo(pFbx, pManager, lType.Buffer());
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
  return lInfo;
}

void WriteSceneInfo(KFbx& pFbx, const KFbxSceneInfo* pSceneInfo) {
  if (!pSceneInfo) return;
  BeginBlockField(pFbx, "SceneInfo", "SceneInfo::GlobalInfo");
  pFbx.FieldWriteStringField("Type", kSceneInfoType);
  WriteIntField(pFbx, "Version", kBlockVersion);
  WriteThumbnail(pFbx, pSceneInfo->GetSceneThumbnail());
  BeginBlockField(pFbx, "MetaData");
  WriteIntField(pFbx, "Version", kBlockVersion);
  for (const MetaDataText& lText : kMetaData) {
    pFbx.FieldWriteStringField(lText.mField, (pSceneInfo->*lText.mText).Buffer());
  }
  // Closes "MetaData"; the next call closes "SceneInfo".
  EndBlockField(pFbx);
  EndBlockField(pFbx);
}

void WriteThumbnail(KFbx& pFbx, const KFbxThumbnail* pThumbnail) {
  if (!pThumbnail || pThumbnail->GetSize() == 0) return;
  BeginBlockField(pFbx, "Thumbnail");
  WriteIntField(pFbx, "Version", kBlockVersion);
  WriteIntField(pFbx, "Format", pThumbnail->GetDataFormat());
  WriteIntField(pFbx, "Size", pThumbnail->GetSize());
  // ReadThumbnail refuses any encoding but 0.
  WriteIntField(pFbx, "ImageEncoding", 0);
  const unsigned char* lPixels = pThumbnail->GetThumbnailImage();
  // Without pixels the count is 0 and "ImageData" is written with no values.
  const int lCount = lPixels ? pThumbnail->GetSizeInBytes() : 0;
  pFbx.FieldWriteBegin("ImageData");
  for (int i = 0; i < lCount; ++i) pFbx.FieldWriteInt(lPixels[i]);
  pFbx.FieldWriteEnd();
  EndBlockField(pFbx);
}

}  // namespace zevude_2006_11_1

// The FBX 5 writer's "Media" section: media names for textures and camera
// backgrounds, one clip per file, embedding, and the names put back after
// the write.
#include <vector>

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"
#include "core/files/kfile.h"
#include "core/files/kpath.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxwritermediafields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "io/images/kfbximagedata.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The clips of one write: each file once, under a name no other file has.
class MediaList {
 public:
  explicit MediaList(std::vector<KString>& pNames, std::vector<KString>& pPaths)
      : mNames(pNames), mPaths(pPaths), mNameIndex(16), mPathIndex(16) {
    mNameIndex.SetCaseSensitive(true);
    mPathIndex.SetCaseSensitive(true);
  }

  // The media name of the file pFileName, recorded when new: the name of
  // the file (without its extension unless pKeepExtension), made unique
  // with a number when another file has it. Empty when the file name or its
  // name part is empty.
  KString NameOf(const char* pFileName, bool pKeepExtension) {
    const KString lPath = CleanPath(pFileName ? pFileName : "");
    const KString lName = ExtractFileName(lPath.Buffer(), pKeepExtension);
    if (lPath.IsEmpty() || lName.IsEmpty()) return KString();
    if (const uintptr_t lKnown = mPathIndex.Find(lPath.Buffer())) return mNames[lKnown - 1];
    KString lUnique = lName;
    for (int lNumber = 1; mNameIndex.Find(lUnique.Buffer()); ++lNumber) {
      lUnique = lName;
      lUnique += lNumber;
    }
    mNames.push_back(lUnique);
    mPaths.push_back(lPath);
    mNameIndex.Add(lUnique.Buffer(), mNames.size());
    mPathIndex.Add(lPath.Buffer(), mPaths.size());
    return lUnique;
  }

 private:
  std::vector<KString>& mNames;
  std::vector<KString>& mPaths;
  // Name, path -> position + 1 in the lists.
  KSortedStringMap mNameIndex;
  KSortedStringMap mPathIndex;
};

}  // namespace

bool KFbxWriterFbx::WriteMedia(KFbxScene& pScene, bool pEmbed, int& pMediaCount) {
  std::vector<KString> lNames;
  std::vector<KString> lPaths;
  MediaList lMedia(lNames, lPaths);
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    KFbxTexture* lTexture = pScene.GetTexture(i);
    if (!lTexture) continue;
    mFileMediaNames.push_back(lMedia.NameOf(lTexture->GetFileName(), false));
    mFileMediaNameIndex.Add(reinterpret_cast<uintptr_t>(lTexture), mFileMediaNames.size());
  }
  KTypedArray<KFbxNode*> lCameras;
  pScene.FillNodeArrayByAttributeType(lCameras, KFbxNodeAttribute::eCAMERA, true);
  for (int i = 0; i < lCameras.GetCount(); ++i) {
    KFbxCamera* lCamera = lCameras.GetAt(i) ? lCameras.GetAt(i)->GetCamera() : nullptr;
    if (!lCamera) continue;
    mFileMediaNames.push_back(lMedia.NameOf(lCamera->GetBackgroundFileName(), true));
    mFileMediaNameIndex.Add(reinterpret_cast<uintptr_t>(lCamera), mFileMediaNames.size());
  }

  KFbx& lFile = *mCurrent;
  bool lResult = true;
  std::vector<KString> lTemporaries;
  BeginBlockField(lFile, "Media");
  BeginBlockField(lFile, "Video");
  for (size_t i = 0; i < lNames.size(); ++i) {
    mMediaClips.push_back({lNames[i], lPaths[i]});
    BeginBlockField(lFile, "Video", lNames[i].Buffer());
    lFile.FieldWriteStringField("Type", "Clip");
    KString lFileName = lPaths[i];
    bool lTemporary = false;
    // A clip that cannot be embedded fails the write; the others still go.
    if (!WriteVideoFile(lFileName, pEmbed, lTemporary)) lResult = false;
    if (lTemporary) lTemporaries.push_back(lFileName);
    EndBlockField(lFile);
  }
  EndBlockField(lFile);
  EndBlockField(lFile);
  for (const KString& lTemporary : lTemporaries) RemoveFileUtf8(lTemporary);
  pMediaCount = static_cast<int>(lNames.size());
  return lResult;
}

bool KFbxWriterFbx::WriteVideoFile(KString& pFileName, bool pEmbed, bool& pTemporary) {
  pTemporary = false;
  KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(mCurrent);
  // ASCII files never embed.
  const bool lEmbed = pEmbed && lFieldFile && lFieldFile->IsBinary();
  KFbxImageData lImage;
  lImage.SetMode(1);
  lImage.SetFileName(pFileName.Buffer());
  const bool lStore = lEmbed && PrepareMediumForEmbedding(mManager, pFileName, lImage, pTemporary);
  const KString lRelative = lFieldFile ? lFieldFile->GetRelativePath(pFileName.Buffer()) : KString();
  const bool lEmbedded = WriteMediumFileFields(*mCurrent, pFileName, lRelative, lImage, lStore);
  if (lEmbed && !(lStore && lEmbedded)) {
    if (WarnMediumNotEmbedded(*this, pFileName)) return true;
    ReportEmbeddingFailure(mError, pFileName);
    return false;
  }
  return true;
}

const char* KFbxWriterFbx::FileMediaName(const KFbxObject& pObject, const char* pOwn) {
  const uintptr_t lAt = mFileMediaNameIndex.Find(reinterpret_cast<uintptr_t>(&pObject));
  return lAt > 0 && lAt <= mFileMediaNames.size() ? mFileMediaNames[lAt - 1].Buffer() : pOwn;
}

void KFbxWriterFbx::ClearMediaNames() {
  mMediaClips.clear();
  mFileMediaNames.clear();
  mFileMediaNameIndex.Clear();
}

}  // namespace zevude_2006_11_1

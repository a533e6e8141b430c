// The FBX 5 writer's "Media" section: media names for textures, the scene's
// videos and camera backgrounds, one clip per file, embedding, and the names put back after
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
#include "geometry/mesh/kfbxgeometry.h"
#include "io/images/kfbximagedata.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The clips of one write: each file once, under a name no other file has.
class MediaList {
 public:
  MediaList(std::vector<KString>& pNames, std::vector<KString>& pPaths,
            std::vector<KString>& pHeld)
      : mNames(pNames), mPaths(pPaths), mHeld(pHeld), mNameIndex(16), mPathIndex(16) {
    mNameIndex.SetCaseSensitive(true);
    mPathIndex.SetCaseSensitive(true);
  }

  // The media name of the file pFileName, recorded when new: the name of
  // the file (without its extension unless pKeepExtension), made unique
  // with a number when another file has it. Empty when the file name or its
  // name part is empty. pHeld is the relative name the file came with; the
  // first one given for a file is kept.
  KString NameOf(const char* pFileName, bool pKeepExtension, const char* pHeld) {
    const KString lPath = CleanPath(pFileName ? pFileName : "");
    const KString lName = ExtractFileName(lPath.Buffer(), pKeepExtension);
    if (lPath.IsEmpty() || lName.IsEmpty()) return KString();
    if (const uintptr_t lKnown = mPathIndex.Find(lPath.Buffer())) {
      if (mHeld[lKnown - 1].IsEmpty() && pHeld) mHeld[lKnown - 1] = pHeld;
      return mNames[lKnown - 1];
    }
    KString lUnique = lName;
    for (int lNumber = 1; mNameIndex.Find(lUnique.Buffer()); ++lNumber) {
      lUnique = lName;
      lUnique += lNumber;
    }
    mNames.push_back(lUnique);
    mPaths.push_back(lPath);
    mHeld.push_back(KString(pHeld ? pHeld : ""));
    mNameIndex.Add(lUnique.Buffer(), mNames.size());
    mPathIndex.Add(lPath.Buffer(), mPaths.size());
    return lUnique;
  }

 private:
  std::vector<KString>& mNames;
  std::vector<KString>& mPaths;
  std::vector<KString>& mHeld;
  // Name, path -> position + 1 in the lists.
  KSortedStringMap mNameIndex;
  KSortedStringMap mPathIndex;
};

}  // namespace

bool KFbxWriterFbx::WriteMedia(KFbxScene& pScene, bool pEmbed, int& pMediaCount) {
  std::vector<KString> lNames;
  std::vector<KString> lPaths;
  std::vector<KString> lHeld;
  MediaList lMedia(lNames, lPaths, lHeld);
  auto AddTexture = [&](KFbxTexture* pTexture) {
    const uintptr_t lKey = reinterpret_cast<uintptr_t>(pTexture);
    if (!pTexture || mFileMediaNameIndex.Find(lKey)) return;
    mFileMediaNames.push_back(lMedia.NameOf(pTexture->GetFileName(), false, pTexture->GetRelativeFileName()));
    mFileMediaNameIndex.Add(lKey, mFileMediaNames.size());
  };
  // First the textures the models' blocks write, in the order the models
  // are written (each before its children), the scene holding them or not:
  // the order a read of the file gives the scene's textures, so that the
  // file written from that read lists its clips alike. Then the scene's
  // other textures, whose clips alone the file holds.
  std::vector<KFbxNode*> lPending;
  if (pScene.GetRootNode()) lPending.push_back(pScene.GetRootNode());
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) {
      if (KFbxNode* lChild = lNode->GetChild(i)) lPending.push_back(lChild);
    }
    if (const KFbxGeometry* lGeometry = lNode->GetGeometry()) {
      for (KFbxTexture* lTexture : ModelTextureList(*lGeometry)) AddTexture(lTexture);
    }
  }
  for (int i = 0; i < pScene.GetTextureCount(); ++i) AddTexture(pScene.GetTexture(i));
  // The scene's videos, those no texture uses too: each file once.
  for (int i = 0; i < pScene.GetVideoCount(); ++i) {
    if (const KFbxVideo* lVideo = pScene.GetVideo(i)) {
      lMedia.NameOf(lVideo->GetFileName(), false, lVideo->GetRelativeFileName());
    }
  }
  KTypedArray<KFbxNode*> lCameras;
  pScene.FillNodeArrayByAttributeType(lCameras, KFbxNodeAttribute::eCAMERA, true);
  for (int i = 0; i < lCameras.GetCount(); ++i) {
    KFbxCamera* lCamera = lCameras.GetAt(i) ? lCameras.GetAt(i)->GetCamera() : nullptr;
    if (!lCamera) continue;
    mFileMediaNames.push_back(lMedia.NameOf(lCamera->GetBackgroundFileName(), true, nullptr));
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
    if (!WriteVideoFile(lFileName, lHeld[i], pEmbed, lTemporary)) lResult = false;
    if (lTemporary) lTemporaries.push_back(lFileName);
    EndBlockField(lFile);
  }
  EndBlockField(lFile);
  EndBlockField(lFile);
  for (const KString& lTemporary : lTemporaries) RemoveFileUtf8(lTemporary);
  pMediaCount = static_cast<int>(lNames.size());
  return lResult;
}

bool KFbxWriterFbx::WriteVideoFile(KString& pFileName, const KString& pHeld, bool pEmbed,
                                   bool& pTemporary) {
  pTemporary = false;
  KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(mCurrent);
  // ASCII files never embed.
  const bool lEmbed = pEmbed && lFieldFile && lFieldFile->IsBinary();
  KFbxImageData lImage;
  lImage.SetMode(1);
  lImage.SetFileName(pFileName.Buffer());
  const bool lStore = lEmbed && PrepareMediumForEmbedding(mManager, pFileName, lImage, pTemporary);
  // The relative name from the written file's folder where the medium is on
  // this machine, else the one it came with.
  const KString lRelative = MediumRelativeFileName(mCurrent, pFileName, pHeld.Buffer());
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

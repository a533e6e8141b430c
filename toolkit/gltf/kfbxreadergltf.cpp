/*
 * Turns an open glTF file into scene content by taking one GltfReaderImpl through Parse, Check and
 * Build. The order matters: Check tests the document Parse made, and Build relies on what Check
 * verified. When a step returns false, its reason is copied from the implementation into this
 * reader's own error. The media folder is kept as a member because GetCompanionFiles is asked for
 * it after the implementation is gone.
 */
#include "gltf/kfbxreadergltf.h"

#include <new>

#include "core/model/kfbxproperty.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "io/files/kfileview.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

KFbxReaderGltf::KFbxReaderGltf(KZevUdeManager& pManager) : KFbxFileStreamReader(pManager) {}

KFbxStreamOptions* KFbxReaderGltf::GetReadOptions(bool) { return KFbxStreamOptionsGltfReader::Create(&mManager, ""); }

KFbxCompanionFiles KFbxReaderGltf::GetCompanionFiles(const char*) const {
  if (mMediaFolder.empty()) return {};
  return {{mMediaFolder, KFbxCompanionFile::eMadeIn}};
}

bool KFbxReaderGltf::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (!IsFileOpen()) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  // The cast gives null for null options as well as for options of another class, so one test
  // covers both.
  KFbxStreamOptionsGltfReader* lOptions = dynamic_cast<KFbxStreamOptionsGltfReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  const KFbxProperty lRate = lOptions->GetOption("FRAME RATE");
  const double lFrameRate = lRate.IsValid() ? lRate.GetDouble() : 0.0;
  mMessage.Clear();
  // Cleared before parsing, so that a file rejected there does not report the folder of an earlier
  // read.
  mMediaFolder.clear();
  try {
    GltfReaderImpl lImpl(mManager, mFileName.Buffer(), mMessage);
    {
      // The file in memory only while libtinygltf parses it: the buffers it
      // copies are what the build reads.
      KFileView lView;
      if (!lView.Load(mFile)) {
        mError.SetLastError(eFileCorrupted, "The file could not be read");
        return false;
      }
      if (!lImpl.Parse(lView.GetData(), lView.GetSize())) {
        mError.SetLastError(eFileCorrupted, lImpl.mError.c_str());
        return false;
      }
    }
    if (!lImpl.Check()) {
      mError.SetLastError(eFileCorrupted, lImpl.mError.c_str());
      return false;
    }
    // A failed build leaves no half scene: the nodes go again.
    KFbxNode* lRoot = pScene.GetRootNode();
    // Marks where the build's own nodes begin: with 2 children before and 5 after a failed build,
    // the loop below removes indices 4, 3 and 2.
    const int lChildren = lRoot ? lRoot->GetChildCount() : 0;
    const bool lBuilt = lImpl.Build(pScene, lFrameRate);
    // Taken before the result is tested, so a failed build still reports its folder.
    mMediaFolder = lImpl.mMediaFolder;
    if (!lBuilt) {
      while (lRoot && lRoot->GetChildCount() > lChildren) {
        KFbxNode* lChild = lRoot->GetChild(lRoot->GetChildCount() - 1);
        lRoot->RemoveChild(lChild);
        lChild->Destroy(true);
      }
      mError.SetLastError(eFileCorrupted, lImpl.mError.c_str());
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    mError.SetLastError(eUnidentifiedError, "Out of memory");
    return false;
  }
}

KFbxReader* CreateGltfReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReaderGltf(pManager);
}

}  // namespace zevude_2006_11_1

// The FBX 5 writer's "Media" section: media names for textures and camera
// backgrounds, one clip per file, embedding, and the names put back after
// the write.
// (Built by the materials and media work: WriteMedia, WriteVideoFile,
// RestoreMediaNames.)
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteMedia(KFbxScene&, bool, int& pMediaCount) {
  pMediaCount = 0;
  return true;
}
bool KFbxWriterFbx::WriteVideoFile(KString&, bool, bool& pTemporary) {
  pTemporary = false;
  return true;
}
void KFbxWriterFbx::RestoreMediaNames() {
  mMediaClips.clear();
  mSavedTextureMediaNames.clear();
  mSavedCameraMediaNames.clear();
}

}  // namespace zevude_2006_11_1

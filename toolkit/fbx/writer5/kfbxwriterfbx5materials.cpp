// The FBX 5 writer's materials and textures, and the records of their
// animated channels.
// (Built by the materials and media work: ComputeFbx5MaterialValues,
// WriteMaterial, WriteTexture, CollectAnimatedFlags, ClearAnimatedFlags.)
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

void ComputeFbx5MaterialValues(KFbxSurfaceMaterial&, Fbx5MaterialValues&) {}

bool KFbxWriterFbx::WriteMaterial(KFbxSurfaceMaterial&) { return true; }
bool KFbxWriterFbx::WriteTexture(KFbxTexture&) { return true; }
void KFbxWriterFbx::CollectAnimatedFlags(KFbxScene&) {}
void KFbxWriterFbx::ClearAnimatedFlags() {
  mTextureAnimatedFlags.Clear();
  mMaterialAnimatedFlags.Clear();
}

}  // namespace zevude_2006_11_1

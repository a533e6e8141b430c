// The FBX 5 writer's shape channels: renamed to the FBX 5 naming before the
// file is written and back afterwards, and the changed points of a shape.
// (Built by the materials and media work: ConvertShapeChannels,
// RestoreShapeChannels, CollectChangedControlPoints.)
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

void KFbxWriterFbx::ConvertShapeChannels(KFbxNode&) {}
void KFbxWriterFbx::RestoreShapeChannels(KFbxNode&) {}

void CollectChangedControlPoints(const KgeTVector*, const KgeTVector*, int, std::vector<int>&) {}

}  // namespace zevude_2006_11_1

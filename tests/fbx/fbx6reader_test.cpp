// The FBX 6 reader's main road: driver, dispatch, models, meshes, layers.

#include <gtest/gtest.h>

#include "fbx6readertesthelpers.h"
#include "fbx/kfbxreaderfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/kfbximporter.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx6Reader : public Fbx6ReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Fbx6Reader, MinimalTriangleReadsAndLeavesTheFileAlone) {
  const std::string lPath = PathOf("tri.fbx");
  WriteFbxFile(lPath, GetParam(), TriangleScene());
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorId << " " << mErrorText;
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 3);
  EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[1][0], 1.0);
  ASSERT_EQ(lMesh->GetPolygonCount(), 1);
  ASSERT_EQ(lMesh->GetPolygonSize(0), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lMesh->GetPolygonVertex(0, i), i);
  EXPECT_TRUE(lBefore.Unchanged());
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx6Reader, ::testing::Bool());

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

// The converter reads ".glb" and ".gltf" input as any other format:
// "zevude-convert in.glb out.fbx" gives the scene the glTF file holds (its
// meshes the triangles the glTF writer made of the source's polygons), and a
// broken glTF file one reason and a failed exit, nothing written.
#include "converthelpers.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert_test {
namespace {

TEST_F(ConvertTest, GlbAndGltfInputConvertAsAnyOtherFormat) {
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lSource);
  std::map<std::string, size_t> lTriangles;
  for (const MeshShape& lMesh : CollectMeshes(*lSource)) {
    for (const Polygon& lPolygon : lMesh.mPolygons) lTriangles[lMesh.mName] += lPolygon.size() - 2;
  }
  lSource->Destroy();
  const std::string lInput = WriteSource();
  for (const char* lName : {"middle scene.glb", "middle scene.gltf"}) {
    const std::string lMiddle = PathOf(lName);
    RunResult lRun = RunConvert({lInput, lMiddle});
    ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    const std::string lBefore = FileText(lMiddle);
    const std::string lBack = PathOf(std::string(lName) + " back.fbx");
    lRun = RunConvert({lMiddle, lBack});
    ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    // The input is never written.
    EXPECT_EQ(FileText(lMiddle), lBefore);
    KFbxScene* lRead = KFbxScene::Create(mManager, "");
    std::string lError;
    ASSERT_TRUE(ReadFile(*mManager, lBack, *lRead, lError)) << lError;
    std::map<std::string, size_t> lBackTriangles;
    for (const MeshShape& lMesh : CollectMeshes(*lRead)) {
      for (const Polygon& lPolygon : lMesh.mPolygons) {
        EXPECT_EQ(lPolygon.size(), 3u) << lMesh.mName;
        ++lBackTriangles[lMesh.mName];
      }
    }
    EXPECT_EQ(lBackTriangles, lTriangles) << lName;
    lRead->Destroy();
  }
  // A broken file: a failed exit with one reason, no output.
  WriteText(PathOf("broken.glb"), std::string("glTF\x02\0\0\0\x40\0\0\0", 12));
  const RunResult lRun = RunConvert({PathOf("broken.glb"), PathOf("broken.fbx")});
  EXPECT_NE(lRun.mExitCode, 0);
  EXPECT_NE(lRun.mErr.find("GLB"), std::string::npos) << lRun.mErr;
  EXPECT_TRUE(FileText(PathOf("broken.fbx")).empty());
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1

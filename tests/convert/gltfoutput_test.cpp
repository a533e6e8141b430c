// The converter writes glTF by the output's extension: "zevude-convert
// in.fbx out.glb" (and ".gltf"), each file passing the Khronos validator,
// its meshes the triangles of the input's polygons.
#include <cmath>

#include "../gltf/gltf_test_util.h"
#include "converthelpers.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert_test {
namespace {

TEST_F(ConvertTest, GltfAndGlbByTheOutputsExtensionPassTheValidator) {
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lSource);
  // The triangles each mesh's polygons make.
  std::map<std::string, size_t> lTriangles;
  for (const MeshShape& lMesh : CollectMeshes(*lSource)) {
    for (const Polygon& lPolygon : lMesh.mPolygons) lTriangles[lMesh.mName] += lPolygon.size() - 2;
  }
  lSource->Destroy();
  const std::string lInput = WriteSource();
  std::vector<std::string> lWritten;
  for (const char* lName : {"out scene.glb", "out scene.gltf"}) {
    const std::string lOutput = PathOf(lName);
    const RunResult lRun = RunConvert({lInput, lOutput});
    ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    lWritten.push_back(lOutput);
    test::GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lOutput)) << lFile.mLoadError;
    ASSERT_EQ(lFile.mModel.meshes.size(), lTriangles.size());
    for (const tinygltf::Node& lNode : lFile.mModel.nodes) {
      if (lNode.mesh < 0) continue;
      size_t lCount = 0;
      for (const tinygltf::Primitive& lPrimitive : lFile.mModel.meshes[static_cast<size_t>(lNode.mesh)].primitives) {
        lCount += lFile.mModel.accessors[static_cast<size_t>(lPrimitive.indices)].count / 3;
      }
      EXPECT_EQ(lCount, lTriangles[lNode.name]) << lNode.name;
    }
  }
  // The ".gltf" has its buffer beside it.
  EXPECT_FALSE(FileText(PathOf("out scene.bin")).empty());
  std::string lFailure;
  const std::vector<test::Verdict> lVerdicts = test::Validate(lWritten, lFailure);
  ASSERT_TRUE(lFailure.empty()) << lFailure;
  for (const test::Verdict& v : lVerdicts) {
    EXPECT_EQ(v.mErrors, "0") << v.mFile;
    EXPECT_EQ(v.mWarnings, 0) << v.mFile;
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1

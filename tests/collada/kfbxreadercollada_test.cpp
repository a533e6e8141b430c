#include "collada_test_util.h"

#include <cmath>

#include "geometry/kfbxlayer.h"
#include "geometry/kfbxmesh.h"
#include "io/kfbximporter.h"
#include "io/kfbxioregistry.h"
#include "io/kfbxstreamoptionsformats.h"
#include "scene/kfbxaxissystem.h"
#include "scene/kfbxglobalsettings.h"
#include "scene/kfbxnode.h"
#include "scene/kfbxsceneinfo.h"
#include "scene/kfbxsurfacelambert.h"
#include "scene/kfbxsurfacephong.h"
#include "scene/kfbxtakeinfo.h"
#include "scene/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

TEST_F(ColladaTest, DumpOfTheSceneFixture) {
  ASSERT_TRUE(ReadFile(DataPath("scene.dae")));
  std::cout << SceneDump(*mScene);
  for (auto& t : mReports->Texts()) std::cout << t << "\n";
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1

// The FBX 5 writer's driver: the registry's sub-formats, file creation,
// options, the order of the sections and the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx/kfbxregistration.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "fbx5writertesthelpers.h"
#include "io/kfbxexporter.h"
#include "io/kfbxioregistry.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

TEST_F(WriterFbx5Test, RegistryMakesTheWriterOfEachSubFormat) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  const int kModes[] = {1, 0, 2, 1, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    KFbxWriter* lWriter = CreateFbxWriter(*mManager, *lExporter, i);
    ASSERT_NE(lWriter, nullptr);
    if (i < 3) {
      ASSERT_NE(dynamic_cast<KFbxWriterFbx6*>(lWriter), nullptr);
      EXPECT_EQ(static_cast<KFbxWriterFbx6*>(lWriter)->GetFileMode(), kModes[i]);
    } else {
      ASSERT_NE(dynamic_cast<KFbxWriterFbx*>(lWriter), nullptr);
      EXPECT_EQ(static_cast<KFbxWriterFbx*>(lWriter)->GetFileMode(), kModes[i]);
    }
    delete lWriter;
  }
  EXPECT_EQ(CreateFbxWriter(*mManager, *lExporter, 5), nullptr);
  EXPECT_EQ(CreateFbxWriter(*mManager, *lExporter, -1), nullptr);
  EXPECT_EQ(GetBuiltInWriterCreator(eFbxFormatFbx), &CreateFbxWriter);
  lExporter->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

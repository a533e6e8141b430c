// Helpers shared by the tests of the scene and what it owns.
#ifndef ZEVUDE_TESTS_SCENE_SCENE_TEST_UTIL_H
#define ZEVUDE_TESTS_SCENE_SCENE_TEST_UTIL_H

#include <gtest/gtest.h>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/kfbxglobalsettings.h"
#include "scene/kfbxsceneinfo.h"
#include "scene/kfbxthumbnail.h"

namespace zevude_2006_11_1 {
namespace test {

// One SDK manager per test.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFbxClassCreateFunction(eFbxClassGlobalSettings, &KFbxGlobalSettings::CreateInstance);
    SetFbxClassCreateFunction(eFbxClassThumbnail, &KFbxThumbnail::CreateInstance);
    SetFbxClassCreateFunction(eFbxClassSceneInfo, &KFbxSceneInfo::CreateInstance);
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
  }

  KZevUdeManager* mManager = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif

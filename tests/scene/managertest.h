// A fixture owning one SDK manager for the tests of scene objects.
#ifndef ZEVUDE_TESTS_SCENE_MANAGERTEST_H
#define ZEVUDE_TESTS_SCENE_MANAGERTEST_H

#include <gtest/gtest.h>

#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif

// Fixtures and stand-ins shared by the geometry tests.
#ifndef ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H
#define ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H

#include <gtest/gtest.h>

#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// A fixture owning one SDK manager.
class GeometryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif

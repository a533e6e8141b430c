// Fixtures and stand-ins shared by the geometry tests.
#ifndef ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H
#define ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H

#include <gtest/gtest.h>

#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "geometry/converter/kfbxgeometryconverter.h"

namespace zevude_2006_11_1 {
namespace test {

// A fixture owning one SDK manager.
class GeometryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
};

// A fixture owning one SDK manager and a geometry converter made by it.
class GeometryConverterTest : public GeometryManagerTest {
 protected:
  void SetUp() override {
    GeometryManagerTest::SetUp();
    mConverter = KFbxGeometryConverter::Create(mManager, "");
    ASSERT_NE(mConverter, nullptr);
  }
  void TearDown() override {
    mConverter->Destroy();
    GeometryManagerTest::TearDown();
  }

  KFbxGeometryConverter* mConverter = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif

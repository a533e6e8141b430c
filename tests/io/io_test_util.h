// Helpers shared by the tests of the import and export framework.
#ifndef ZEVUDE_TESTS_IO_IO_TEST_UTIL_H
#define ZEVUDE_TESTS_IO_IO_TEST_UTIL_H

#include <gtest/gtest.h>

#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// One SDK manager per test; the manager's start-up runs every subsystem's
// registration, so the framework's classes and the format registry exist.
class IOTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

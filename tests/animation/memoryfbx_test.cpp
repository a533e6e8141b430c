// The tests' in-memory field file refuses calls out of balance loudly and
// keeps what it stored in place.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "memoryfbx.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::MemoryFbx;

TEST(MemoryFbx, UnbalancedCallsFailTheTest) {
  {
    MemoryFbx lFbx;
    lFbx.FieldWriteBegin("Open");
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteBegin("Nested"), "while field \"Open\"");
  }
  {
    MemoryFbx lFbx;
    lFbx.FieldWriteBegin("Twice");
    lFbx.FieldWriteBlockBegin();
    lFbx.FieldWriteBlockEnd();
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteBlockBegin(), "second block begun on field \"Twice\"");
  }
  {
    MemoryFbx lFbx;
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteBlockBegin(), "block begun with no field open");
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteEnd(), "field end with no field open");
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteBlockEnd(), "block end with no block open");
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteInt(1), "value written with no field open");
    lFbx.FieldWriteBegin("Outer");
    lFbx.FieldWriteBlockBegin();
    lFbx.FieldWriteBegin("Inner");
    EXPECT_NONFATAL_FAILURE(lFbx.FieldWriteBlockEnd(), "while its field \"Inner\" is open");
  }
  {
    MemoryFbx lFbx;
    EXPECT_NONFATAL_FAILURE(lFbx.FieldReadBlockEnd(), "block read end with no block entered");
  }
}

// Many fields in one block, each with a block of its own: the fields and
// blocks written first stay where they are, and everything reads back.
TEST(MemoryFbx, StoredFieldsStayInPlace) {
  MemoryFbx lFbx;
  const int kFields = 200;
  for (int i = 0; i < kFields; ++i) {
    lFbx.FieldWriteBegin("Field");
    lFbx.FieldWriteInt(i);
    lFbx.FieldWriteBlockBegin();
    lFbx.FieldWriteBegin("Value");
    lFbx.FieldWriteInt(i * 2);
    lFbx.FieldWriteEnd();
    lFbx.FieldWriteBlockEnd();
    lFbx.FieldWriteEnd();
  }
  const MemoryFbx::Field* lFirst = &lFbx.Root().mFields.front();
  lFbx.FieldWriteBegin("Last");
  lFbx.FieldWriteEnd();
  EXPECT_EQ(&lFbx.Root().mFields.front(), lFirst);
  lFbx.RewindRead();
  for (int i = 0; i < kFields; ++i) {
    ASSERT_TRUE(lFbx.FieldReadBegin("Field"));
    ASSERT_TRUE(lFbx.FieldReadBlockBegin());
    EXPECT_EQ(lFbx.FieldReadInt("Value", -1), i * 2);
    lFbx.FieldReadBlockEnd();
    lFbx.FieldReadEnd();
  }
}

}  // namespace
}  // namespace zevude_2006_11_1

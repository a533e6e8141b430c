#ifndef ZEVUDE_TESTS_ANIMATION_MEMORYFBX_H
#define ZEVUDE_TESTS_ANIMATION_MEMORYFBX_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// A field file held in memory, for the tests of the code that stores itself
// through KFbx. In binary form every value keeps its type letter; in ASCII
// form every value is written as text and reports the letter 'S', the way
// the ASCII field files do.
//
// Calls out of balance fail the running test (ADD_FAILURE) and are otherwise
// ignored: a field begun while another field of the same block is open, a
// block begun twice on one field or with no field open, an end with nothing
// to end, a block ended while one of its fields is open, a value with no
// field open, and on reading a block end with no block entered. Fields and
// blocks never move once made, so nothing a caller holds is left dangling.
class MemoryFbx : public KFbx {
 public:
  struct Value {
    char mType = 'S';
    int64_t mInt = 0;
    double mDouble = 0.0;
    std::string mText;
  };
  struct Block;
  struct Field {
    std::string mName;
    std::vector<Value> mValues;
    std::unique_ptr<Block> mBlock;
  };
  struct Block {
    std::deque<Field> mFields;  // a deque: fields stay where they are as more come
  };

  explicit MemoryFbx(bool pAscii = false, int pVersion = 6100);

  // Writing.
  void FieldWriteBegin(const char* pFieldName) override;
  void FieldWriteEnd() override;
  void FieldWriteBlockBegin() override;
  void FieldWriteBlockEnd() override;
  void FieldWriteChar(char pValue) override;
  void FieldWriteInt(int pValue) override;
  void FieldWriteDouble(double pValue) override;
  void FieldWriteString(const char* pValue) override;
  void FieldWriteTime(KTime pTime) override;
  // Values of the other binary types.
  void FieldWriteFloat(float pValue) override;
  void FieldWriteLongLong(kLongLong pValue) override;

  // Reading.
  bool FieldReadBegin(const char* pFieldName) override;
  void FieldReadEnd() override;
  bool FieldReadBlockBegin() override;
  void FieldReadBlockEnd() override;
  char FieldReadGetType() override;
  int FieldReadGetRemain() override;
  char FieldReadChar() override;
  char FieldReadChar(const char* pFieldName, char pDefault) override;
  int FieldReadInt(const char* pFieldName, int pDefault) override;
  double FieldReadDouble() override;
  const char* FieldReadString() override;
  const char* FieldReadString(const char* pFieldName, const char* pDefault) override;
  KTime FieldReadTime() override;
  int GetVersionNumber(int pSectionIndex) override;

  // Starts reading again from the top block, every field unread.
  void RewindRead();
  // The top block (what was written).
  Block& Root() { return mRoot; }
  // The first field of that name in the top block, or null.
  Field* Find(const char* pName);

 private:
  struct Level {
    Block* mBlock = nullptr;
    std::map<std::string, int> mConsumed;
    Field* mSelected = nullptr;
    size_t mCursor = 0;
  };

  void Append(Value pValue);
  const Value* Next();
  Level& Current() { return mLevels.back(); }

  bool mAscii;
  int mVersion;
  Block mRoot;
  // Writing: each open block with its open field (null when none), innermost
  // last; the top block is always there.
  struct WriteLevel {
    Block* mBlock;
    Field* mOpenField;
  };
  std::vector<WriteLevel> mWriteLevels;
  // Reading.
  std::vector<Level> mLevels;
  std::string mTextValue;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_FBX_INTERNAL_KFBXFIELDSECTION_H
#define ZEVUDE_FBX_INTERNAL_KFBXFIELDSECTION_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/kasciitext.h"
#include "core/base/kbyteorder.h"
#include "core/base/kcompilersettings.h"
#include "core/base/ktime.h"
#include "core/model/kfbxfieldinterface.h"
#include "fbx/internal/kfbxrecordcursor.h"

namespace zevude_2006_11_1 {

class KFbxFieldSection;

// The blocks of an ASCII file: for every "{" that opens a block (outside
// quoted texts and comments), the position after it and the position
// of its matching "}" (the end of the text when it has none). Built once per
// loaded file by one pass over the text.
class KFbxAsciiBlockIndex {
 public:
  // Indexes the blocks of the text pText of pSize bytes.
  void Build(const unsigned char* pText, uint32_t pSize);
  // The same, for a text given a part at a time, in order: Begin, Add for
  // each part (pSize bytes at pPart, the part that follows the last one),
  // then End. A quoted text, a comment or the blanks before a ";" may run
  // from one part into the next.
  void Begin();
  void Add(const unsigned char* pPart, uint32_t pSize);
  void End();
  // The block whose "{" stands at pBracePosition: its closing position
  // through pClose. False when no block opens there.
  bool FindBlock(uint32_t pBracePosition, uint32_t& pClose) const;
  // Whether a block is still open at the end of the text (a file cut short);
  // the position of the "{" of the outermost such block through pBrace.
  bool FindUnclosedBlock(uint32_t& pBrace) const;

 private:
  // Where Add is in the text: in unquoted text, a quoted text or a comment.
  enum class Scan : uint8_t { eUnquoted, eQuoted, eComment };

  std::vector<uint32_t> mOpen;   // position of each "{", ascending
  std::vector<uint32_t> mClose;  // position of its "}"
  std::vector<uint32_t> mStack;  // the blocks open where Add is (indices)
  uint32_t mPartStart = 0;       // the position of the next part
  Scan mScan = Scan::eUnquoted;
  // Whether a ";" at the start of the next part opens a comment (see
  // fbxascii::OpensComment): the text starts there, or the last part does
  // not end inside an unquoted token.
  bool mOpensComment = true;
  uint32_t mUnclosed = 0;        // the outermost block left open, when mHasUnclosed
  bool mHasUnclosed = false;
};

// NUL-terminated copies of texts read from a level, kept until the level is
// built again. Chunks are kept for reuse, so reading a file allocates only
// while the largest level's texts grow.
class KFbxTextArena {
 public:
  // A copy of pLength bytes of pText followed by a NUL; null when memory
  // runs out.
  char* Copy(const unsigned char* pText, size_t pLength);
  // Room for pLength bytes and a NUL (not filled); null when memory runs out.
  char* Allocate(size_t pLength);
  // Forgets every text (the chunks stay).
  void Clear() {
    mChunk = 0;
    mUsed = 0;
  }

 private:
  std::vector<std::unique_ptr<char[]>> mChunks;
  std::vector<size_t> mSizes;
  size_t mChunk = 0;
  size_t mUsed = 0;
};

// One value: binary: the payload offset, its letter and, for 'S' and 'R',
// the byte count after the length; ASCII: the token's offset and length,
// letter 'S'.
struct KFbxValueRef {
  uint32_t mOffset;
  uint32_t mLength;
  char mLetter;
};

// One field of a level: its name (a view into the loaded file), its values,
// the position of its nested block (0 when it has none) and the value
// cursor.
//
// The values are read where they lie in the file, one after the other: a
// run of bytes [mFirstValue, mRunEnd) walked by mRunCursor (binary: letters
// and payloads, checked when the level was parsed; ASCII: number tokens and
// quoted texts between commas and white space). ASCII values of any other
// form are tokenised when the level is parsed: mFirstValue is then their
// place in the level's value table.
struct KFbxFieldInstance {
  uint32_t mNameOffset;
  uint32_t mNameLength;
  uint32_t mFirstValue;
  uint32_t mValueCount;
  uint32_t mBlockStart;
  uint32_t mBlockEnd;
  uint32_t mValueCursor;
  uint32_t mRunEnd;
  uint32_t mRunCursor;
  bool mRun;
  // Binary: the letter of every value when they all have one fixed-size
  // letter, 0 otherwise.
  char mUniform;

  // The value cursor back to the first value.
  void ResetValues() {
    mValueCursor = 0;
    mRunCursor = mFirstValue;
  }
  // The letter of the value at the cursor, 'S' past the last one.
  char GetValueType(const KFbxFieldSection& pLevel) const;
  // Each getter takes the value at the cursor and advances the cursor
  // (unless every value is read); the rules are those of KFbxFieldFile.
  char GetChar(const KFbxFieldSection& pLevel);
  int GetInt(const KFbxFieldSection& pLevel);
  kLongLong GetLongLong(const KFbxFieldSection& pLevel);
  float GetFloat(const KFbxFieldSection& pLevel);
  double GetDouble(const KFbxFieldSection& pLevel);
  // The next pCount values as GetInt and GetDouble would read them one by
  // one (0 for each past the last value).
  void GetInts(const KFbxFieldSection& pLevel, int* pValues, uint32_t pCount);
  void GetDoubles(const KFbxFieldSection& pLevel, double* pValues, uint32_t pCount);
  // GetInts and GetDoubles for an instance of a binary level, its values of
  // mixed letters (a property entry's numbers after its texts) read where
  // they lie, with no call per value.
  void GetBinaryInts(const KFbxFieldSection& pLevel, int* pValues, uint32_t pCount);
  void GetBinaryDoubles(const KFbxFieldSection& pLevel, double* pValues, uint32_t pCount);
  // Inline: the next pCount values of a binary instance as GetBinaryDoubles
  // and GetBinaryInts read them, when they are all 'D' (doubles) or all 'I'
  // (ints): read where they lie, no call a value. False, nothing read, when
  // the level is not binary, fewer values are left or a letter differs.
  bool TakeDoublesInPlace(const KFbxFieldSection& pLevel, double* pValues, uint32_t pCount);
  bool TakeIntsInPlace(const KFbxFieldSection& pLevel, int* pValues, uint32_t pCount);
  // The next 3 * pCount values of a binary instance whose values are all
  // 'D' as pCount vectors into pVectors (four doubles each: x, y, z, then 0),
  // as GetDoubles reads them, read where they lie. False, nothing read,
  // when the instance is not such or fewer values are left.
  bool TakeVectorsInPlace(const KFbxFieldSection& pLevel, double* pVectors, uint32_t pCount);
  // Inline: steps over the binary text at the cursor as GetText would, its
  // bytes not looked at; false, nothing done, when the value at the cursor
  // is not a text of a binary instance.
  bool SkipBinaryText(const KFbxFieldSection& pLevel);
  // A NUL-terminated copy in the level's text arena ("" when no text).
  const char* GetString(KFbxFieldSection& pLevel);
  // The text GetString would copy, where it lies in the loaded file (not
  // NUL-terminated: pLength is its length up to its first zero byte), or,
  // for a binary object name in two parts, GetString's joined copy, and for
  // an ASCII text holding a character reference, its unescaped copy; "" and
  // 0 when no text.
  const char* GetText(KFbxFieldSection& pLevel, size_t& pLength);
  // The bytes of an 'R' or 'S' value inside the loaded file.
  const unsigned char* GetRaw(const KFbxFieldSection& pLevel, uint32_t& pByteCount);

  // The value at the cursor into pValue, the cursor moved past it; false
  // past the last value.
  bool Next(const KFbxFieldSection& pLevel, KFbxValueRef& pValue);

 private:
  // Next's step in an ASCII run, apart from the binary step that the
  // getters take inline.
  bool NextInTextRun(const KFbxFieldSection& pLevel, KFbxValueRef& pValue);
  // GetText for every text but the binary ones of GetText's inline step.
  const char* GetTextApart(KFbxFieldSection& pLevel, size_t& pLength);
};

// All instances of one name in a level, in file order (a range of the
// level's sorted instance table), and the read cursor: the instance the next
// FieldReadBegin selects.
struct KFbxField {
  uint32_t mFirst;
  uint32_t mCount;
  uint32_t mCursor;
  // The NUL-terminated name in the text arena, made when first asked.
  const char* mNameText;
  // The name's sort key (its first eight bytes, lower-cased).
  uint64_t mKey;
};

// One level of the read tree: the fields of a block (or of a section's top
// level) indexed by name.
class KFbxFieldSection {
 public:
  // Where a level's bytes come from: the loaded file (its offsets are the
  // file's); a listing of a binary section's records read apart from it
  // (names and values in the listing, the nested blocks' ranges the file's);
  // or a window holding a block read apart, valid from the block's start
  // to its end only (offsets the file's).
  enum class Source : uint8_t { eFile, eListing, eWindow };
  // Works on the loaded file pData of pSize bytes, whose numbers are
  // byte-reversed when pSwap is set and whose record headers are wide when
  // pWide is (a binary file of version 7500 or later); pSource says what
  // pData is. The level is to be parsed next (which clears what it held).
  void Setup(const unsigned char* pData, uint32_t pSize, bool pBinary, bool pSwap,
             const KFbxAsciiBlockIndex* pIndex, Source pSource = Source::eFile,
             bool pWide = false);
  // Binary: works on the block [pStart, pEnd) of the file, whose bytes are
  // at pWindow (pEnd > pStart), its offsets kept the file's.
  void SetupWindow(const unsigned char* pWindow, uint32_t pStart, uint32_t pEnd, bool pSwap,
                   bool pWide);

  // Parses the level's records from pStart up to its null record, none
  // reaching past pEnd. False when a record is damaged: an EndOffset of a
  // record at or below the previous one or past pEnd, a name or value list
  // past its record, values not filling their list or more or fewer of them
  // than counted, an unknown letter, or no null record before pEnd. In the
  // block of a record (pBlock) the null record closes the block: one
  // before its end would leave the records after it unread, and fails.
  // GetFailure then says where and why.
  bool ParseBinary(uint32_t pStart, uint32_t pEnd, bool pBlock = false);
  // ParseBinary for records of one width (kWide: wide headers).
  template <bool kWide>
  bool ParseRecords(uint32_t pStart, uint32_t pEnd, bool pBlock);
  // Parses the ASCII text from pStart to pEnd; never fails.
  bool ParseAscii(uint32_t pStart, uint32_t pEnd);
  // ParseBinary or ParseAscii by the level's mode.
  bool Parse(uint32_t pStart, uint32_t pEnd, bool pBlock = false);

  // Binary: when the record at pStart is named pName (exact comparison) and
  // has a nested block, that block's range and the position after the
  // record (after the null record that follows it, if one does). False
  // otherwise.
  static bool FindBinaryRecord(const unsigned char* pData, uint32_t pSize, bool pSwap,
                               bool pWide, uint32_t pStart, const char* pName,
                               uint32_t& pBlockStart, uint32_t& pBlockEnd, uint32_t& pAfter);
  // ASCII: when the first field from pStart is named pName (exact
  // comparison) and has a block, the block's range. False otherwise.
  static bool FindAsciiRecord(const unsigned char* pData, uint32_t pSize,
                              const KFbxAsciiBlockIndex& pIndex, uint32_t pStart,
                              const char* pName, uint32_t& pBlockStart, uint32_t& pBlockEnd);

  // Index of the field named pName (without regard to case), -1 when absent.
  int FindField(const char* pName) const;
  int GetFieldCount() const { return static_cast<int>(mFields.size()); }
  // For each of the pCount names (each pNames[i].mLength bytes at
  // pNames[i].mName, NUL-terminated), the field it names (without regard
  // to case, as FindField finds it) into pIndices, -1 for none; each field
  // goes to the first name not yet found that names it.
  void FindFieldsNamed(const KFbxFieldName* pNames, int pCount, int* pIndices) const;
  KFbxField& GetField(int pIndex) { return mFields[static_cast<size_t>(pIndex)]; }
  const char* GetFieldName(int pIndex);
  KFbxFieldInstance& GetInstance(const KFbxField& pField, uint32_t pIndex) {
    return mInstances[mOrderOf[pField.mFirst + pIndex]];
  }

  // Selection: the field and the instance (index within the field), and
  // that instance, found once when selected (every value read asks for it).
  int mSelectedField = -1;
  uint32_t mSelectedInstance = 0;
  // Selects instance pInstance (below its count) of field pField (a valid
  // index).
  void Select(int pField, uint32_t pInstance) {
    mSelectedField = pField;
    mSelectedInstance = pInstance;
    mSelected = &GetInstance(mFields[static_cast<size_t>(pField)], pInstance);
  }
  KFbxFieldInstance* Selected() { return mSelected; }
  void Deselect() {
    mSelectedField = -1;
    mSelected = nullptr;
  }
  // The selection of a field file's read: Select, the field's cursor
  // following the instance and its value cursor at the first value; and its
  // end, the field's cursor past the selected instance (one selected).
  void SelectForRead(int pField, uint32_t pInstance) {
    Select(pField, pInstance);
    mFields[static_cast<size_t>(pField)].mCursor = pInstance;
    mSelected->ResetValues();
  }
  void EndRead() {
    mFields[static_cast<size_t>(mSelectedField)].mCursor = mSelectedInstance + 1;
    Deselect();
  }
  // Every field back to its first instance, nothing selected, every value
  // cursor at 0.
  void Rewind();

  // Why the last ParseBinary failed: the position of the damage (the
  // record's start, or the value or spot at fault), the record's name in the
  // loaded file when its header could be read (length 0 otherwise) and what
  // is wrong.
  struct Failure {
    uint32_t mOffset = 0;
    uint32_t mNameOffset = 0;
    uint32_t mNameLength = 0;
    const char* mReason = "";
    // A number the reason refers to (an offset, a count, or with
    // mNumberIsLetter the byte of a value type), or -1.
    int64_t mNumber = -1;
    bool mNumberIsLetter = false;
  };
  const Failure& GetFailure() const { return mFailure; }

  // Where the level ended: binary after its null record, ASCII its end.
  uint32_t GetEnd() const { return mEnd; }
  // The range the level was parsed from (Parse's pStart and pEnd).
  uint32_t GetStart() const { return mStart; }
  uint32_t GetLimit() const { return mLimit; }
  // A listing's level: the range of the file it lists and where its null
  // record ends, in place of the listing's own.
  void SetSpan(uint32_t pStart, uint32_t pLimit, uint32_t pEnd) {
    mStart = pStart;
    mLimit = pLimit;
    mEnd = pEnd;
  }
  // The instances in file order.
  uint32_t GetInstanceCount() const { return static_cast<uint32_t>(mInstances.size()); }
  KFbxFieldInstance& GetInstanceInFileOrder(uint32_t pIndex) { return mInstances[pIndex]; }
  bool IsBinary() const { return mBinary; }

  const unsigned char* mData = nullptr;
  uint32_t mSize = 0;
  Source mSource = Source::eFile;
  // The bytes of a listing level.
  std::vector<unsigned char> mListing;
  // Gives the listing's memory back; the level is not to be read after.
  void ReleaseListing() { std::vector<unsigned char>().swap(mListing); }
  bool mBinary = true;
  bool mSwap = false;
  // Binary: whether the record headers are wide (KFbxRecordHeaderSize).
  bool mWide = false;
  // ASCII: whether the texts are a version 7 file's, with its references
  // (FbxUnescapeVersion7Text); set by the field file, kept by Setup.
  bool mVersion7Texts = false;
  std::vector<KFbxValueRef> mValues;
  KFbxTextArena mText;

 private:
  // The shapes kept for IndexAsBefore, and the most instances of a level
  // kept as one.
  static constexpr size_t kShapes = 4;
  static constexpr uint32_t kShapeMost = 64;
  // A token of ASCII text: its bytes, whether it was quoted, and the
  // character that ended it (':' names a field, ',' or ' ' ends a value,
  // '@' a block position).
  struct AsciiToken {
    uint32_t mStart;
    uint32_t mEnd;
    bool mQuoted;
    unsigned char mSeparator;
  };
  // Scans the token at pPosition (not white space, a comma, an at sign or a
  // brace) and its separator; the position after them.
  uint32_t ScanAsciiToken(uint32_t pPosition, uint32_t pEnd, AsciiToken& pToken);
  // Whether, from the white space at pPosition, a colon comes before the end
  // of the line, a quote, a comma, an at sign or a brace; where, through
  // pColon.
  bool FindNameColon(uint32_t pPosition, uint32_t pEnd, uint32_t& pColon);
  // Inline: each level parsed begins so.
  void Clear() {
    mInstances.clear();
    mValues.clear();
    mFields.clear();
    mText.Clear();
    Deselect();
    mSelectedInstance = 0;
    mEnd = 0;
    mStart = 0;
    mLimit = 0;
  }
  // Clears the section and takes [pStart, pEnd) as the span to parse, cut at
  // the data's end; the end used.
  uint32_t BeginParse(uint32_t pStart, uint32_t pEnd) {
    Clear();
    if (pEnd > mSize) pEnd = mSize;
    mStart = pStart;
    mLimit = pEnd;
    return pEnd;
  }
  // Appends a new instance named by the bytes at pNameOffset.
  KFbxFieldInstance& AddFieldInstance(uint32_t pNameOffset, uint32_t pNameLength);
  // Checks the value list [pStart, pEnd) of an instance that reads its
  // values there (a run over that list) and sets their count; false on an
  // unknown letter, a value past the list or more or fewer values than
  // pCount.
  bool SetBinaryValues(KFbxFieldInstance& pInstance, uint32_t pStart, uint32_t pEnd,
                       uint32_t pCount);
  // The value walk of SetBinaryValues one value at a time, each checked
  // before the next: what is wrong and where, for a list the quick walk
  // refused (true, and the count set, when it finds the list sound).
  bool CheckValueWalk(KFbxFieldInstance& pInstance, uint32_t pStart, uint32_t pEnd,
                      uint32_t pCount);
  // Records the failure (see GetFailure) of the record at pRecord; false.
  bool Fail(uint32_t pRecord, uint32_t pOffset, const char* pReason, int64_t pNumber = -1);
  // Fail for what KFbxRecordCursor::Next found wrong at pPosition of a list
  // ending at pEnd (pStep neither a record nor the closing null record).
  bool FailRecord(KFbxRecordStep pStep, uint32_t pPosition, uint32_t pEnd);
  void AddAsciiValue(uint32_t pOffset, uint32_t pLength);
  // ASCII: the values from pStart, right after the name of the last
  // instance, as far as they are number tokens and quoted texts between
  // commas and white space and certainly values of that instance (up to the
  // last comma or line end before anything else). When there are any, the
  // instance reads them in place; the position after them, else pStart.
  uint32_t TakeValueRun(uint32_t pStart, uint32_t pEnd);
  // The values of a run instance put in the value table (when a value that
  // is not part of the run follows them).
  void TokeniseRun(KFbxFieldInstance& pInstance);
  // Groups the instances by name. Shape pTried (kShapes for none) is known
  // not to fit the level (ParseBinary compared it already).
  void Index(size_t pTried = kShapes);
  // The index of a level whose names, in file order, are those of one of
  // the last levels indexed here (the blocks of a file repeat a few shapes:
  // the channels of a take, the blocks of a mesh): taken from that one.
  // False, nothing done, when none has the same names. Shape pTried is not
  // tried.
  bool IndexAsBefore(size_t pTried);
  // The index of shape pShape taken for the level (whose names are the
  // shape's): its fields copied, its order table read where it is (a
  // shape changes only when a level is indexed here again).
  void UseShape(size_t pShape);
  // Keeps the index just made for IndexAsBefore (a level of at most
  // kShapeMost instances).
  void KeepShape();
  // Orders the instances of one run of equal name keys by their full names
  // (file order among equal names) when the key cannot tell them apart.
  void SortRunByName(size_t pFirst, size_t pLast);
  // FindField's comparison of the name of pField with the pLength bytes at
  // pName (NUL-terminated) when their keys are equal (as CompareNoCase
  // orders them): apart from FindField's loop, most names being told apart
  // by their keys.
  int CompareFieldName(const KFbxField& pField, const unsigned char* pName, size_t pLength) const;
  int CompareNames(uint32_t pInstanceA, uint32_t pInstanceB) const;

  const KFbxAsciiBlockIndex* mAsciiIndex = nullptr;
  KFbxFieldInstance* mSelected = nullptr;
  std::vector<KFbxFieldInstance> mInstances;
  // The instances by name (each field's a range of it): mOrder, or the
  // order table of the shape the index was taken from (see UseShape).
  const uint32_t* mOrderOf = nullptr;
  // The order table made by Index; its size only grows, its first
  // instance-count entries are the level's.
  std::vector<uint32_t> mOrder;
  // The name key and file position of each instance, while indexing (its
  // size only grows, as mOrder's).
  struct KeyedInstance {
    uint64_t mKey;
    uint32_t mIndex;
  };
  std::vector<KeyedInstance> mKeys;
  // Sorts the first instance-count keys as Index does when they come in at
  // most a few runs of one key: the runs put in key order; false, nothing
  // done, for more runs.
  bool SortByRuns();
  std::vector<KFbxField> mFields;
  // Indexes kept for IndexAsBefore: each level's names (see ShapeName; the
  // bytes of its names longer than eight bytes one after the other), its
  // order table and fields (cursors at 0, no name texts). Their tables only
  // grow; the oldest is replaced.
  struct ShapeName {
    // The name's first eight bytes as they lie in memory, zeros past the
    // name, and the mask of those that are the name's.
    uint64_t mHead;
    uint64_t mHeadMask;
    uint32_t mLength;
    // Where a name longer than eight bytes lies in mTails.
    uint32_t mTail;
  };
  struct Shape {
    std::vector<ShapeName> mNames;
    std::vector<unsigned char> mTails;
    std::vector<uint32_t> mOrder;
    std::vector<KFbxField> mFields;
    // The shape used after this one the last time (ParseBinary's guess of
    // the next level's shape).
    size_t mNext = 0;
  };
  // Whether the pLength bytes at pName, of which pReadable bytes may be
  // read, are the name pExpected of shape pShape.
  static bool IsShapeName(const Shape& pShape, const ShapeName& pExpected,
                          const unsigned char* pName, uint32_t pLength, size_t pReadable);
  // The same for a name of pExpected's length whose first eight bytes are
  // known to be alike: its bytes after them.
  static bool IsShapeTail(const Shape& pShape, const ShapeName& pExpected,
                          const unsigned char* pName);
  // Whether the names of the instances are those of pShape, in order: a
  // binary level just parsed, eight bytes readable at each name (a null
  // record follows the last one).
  bool IsParsedShape(const Shape& pShape) const;
  Shape mShapes[kShapes];
  size_t mNextShape = 0;
  size_t mLastShape = 0;
  uint32_t mEnd = 0;
  uint32_t mStart = 0;
  uint32_t mLimit = 0;
  uint32_t mNoColonUntil = 0;
  Failure mFailure;
};

// Inline: each parser adds an instance a record.
inline KFbxFieldInstance& KFbxFieldSection::AddFieldInstance(uint32_t pNameOffset,
                                                             uint32_t pNameLength) {
  // No values, no block, the cursors at the start.
  mInstances.push_back(KFbxFieldInstance{pNameOffset, pNameLength,
                                         static_cast<uint32_t>(mValues.size()), 0, 0, 0, 0, 0, 0,
                                         false, 0});
  return mInstances.back();
}

// Inline: most levels take their index from a shape.
inline void KFbxFieldSection::UseShape(size_t pShape) {
  const Shape& lShape = mShapes[pShape];
  mShapes[mLastShape].mNext = pShape;
  mLastShape = pShape;
  mOrderOf = lShape.mOrder.data();
  // A few fields: one by one, no call.
  mFields.clear();
  for (const KFbxField& lField : lShape.mFields) mFields.push_back(lField);
}

// Inline: the names of most levels are compared with a shape's.
inline bool KFbxFieldSection::IsShapeTail(const Shape& pShape, const ShapeName& pExpected,
                                          const unsigned char* pName) {
  const uint32_t lLength = pExpected.mLength;
  if (lLength <= 8) return true;
  // The first eight bytes are known to be alike.
  return AgreeByWords(pName, pShape.mTails.data() + pExpected.mTail, 8, lLength,
                      [](uint64_t pA, uint64_t pB) { return pA == pB; });
}

inline bool KFbxFieldSection::IsShapeName(const Shape& pShape, const ShapeName& pExpected,
                                          const unsigned char* pName, uint32_t pLength,
                                          size_t pReadable) {
  if (pLength != pExpected.mLength) return false;
  uint64_t lHead = 0;
  if (pReadable >= 8) {
    // One load, the bytes past the name cleared.
    std::memcpy(&lHead, pName, sizeof lHead);
    lHead &= pExpected.mHeadMask;
  } else {
    std::memcpy(&lHead, pName, pLength < 8 ? pLength : 8);
  }
  return lHead == pExpected.mHead && IsShapeTail(pShape, pExpected, pName);
}

// Inline: a property entry reads three texts. A binary text of up to 32
// bytes none of which is zero (a plain name, type or flags, not an object
// name in two parts) is looked through in one or two steps where it lies;
// any other goes the general way.
inline const char* KFbxFieldInstance::GetText(KFbxFieldSection& pLevel, size_t& pLength) {
#if ZEVUDE_SSE2
  if (pLevel.mBinary && mRun && mValueCursor < mValueCount) {
    const uint32_t lAt = mRunCursor;
    const unsigned char* const lValue = pLevel.mData + lAt;
    // The letter, the length and 32 bytes from the text's start readable.
    if (lValue[0] == 'S' && pLevel.mSize - lAt >= 5 + 32) {
      const uint32_t lLength = KFbxReadU32(lValue + 1, pLevel.mSwap);
      const unsigned char* const lText = lValue + 5;
      const __m128i lZero = _mm_setzero_si128();
      uint32_t lZeros = static_cast<uint32_t>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lText)), lZero)));
      if (lLength > 16) {
        lZeros |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(lText + 16)), lZero)))
                  << 16;
      }
      if (lLength <= 32 && (lZeros & static_cast<uint32_t>((uint64_t(1) << lLength) - 1)) == 0) {
        ++mValueCursor;
        mRunCursor = lAt + 5 + lLength;
        pLength = lLength;
        return reinterpret_cast<const char*>(lText);
      }
    }
  }
#endif
  return GetTextApart(pLevel, pLength);
}

// Inline: a property entry's numbers follow its three texts. The values of
// the run were checked when the level was parsed: a counted value whose
// letter is 'D' or 'I' has its payload inside the run.
inline bool KFbxFieldInstance::TakeDoublesInPlace(const KFbxFieldSection& pLevel,
                                                  double* pValues, uint32_t pCount) {
  if (!pLevel.mBinary || !mRun || mValueCount - mValueCursor < pCount) return false;
  KFbxValueCursor lValues(pLevel.mData, mRunCursor, mRunEnd, pLevel.mSwap);
  if (!lValues.TakeDoubles(pValues, pCount)) return false;
  mRunCursor = lValues.Position();
  mValueCursor += pCount;
  return true;
}

inline bool KFbxFieldInstance::TakeIntsInPlace(const KFbxFieldSection& pLevel, int* pValues,
                                               uint32_t pCount) {
  if (!pLevel.mBinary || !mRun || mValueCount - mValueCursor < pCount) return false;
  KFbxValueCursor lValues(pLevel.mData, mRunCursor, mRunEnd, pLevel.mSwap);
  if (!lValues.TakeInts(pValues, pCount)) return false;
  mRunCursor = lValues.Position();
  mValueCursor += pCount;
  return true;
}

inline bool KFbxFieldInstance::SkipBinaryText(const KFbxFieldSection& pLevel) {
  if (!pLevel.mBinary || !mRun || mValueCursor >= mValueCount) return false;
  const unsigned char* lAt = pLevel.mData + mRunCursor;
  size_t lLength = 0;
  if (!KFbxValueCursor::TakeTextAt(lAt, pLevel.mData + mRunEnd, pLevel.mSwap, lLength)) return false;
  mRunCursor = static_cast<uint32_t>(lAt - pLevel.mData);
  ++mValueCursor;
  return true;
}

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_CORE_KFBXFIELDINTERFACE_H
#define ZEVUDE_CORE_KFBXFIELDINTERFACE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KErrorState;

// One value of a binary file as the one-value reads take it: its type
// letter and what FieldReadLongLong ('L' only), FieldReadDouble and
// FieldReadChar give for it (0 where they give nothing else).
struct KFbxBinaryValue {
  kLongLong mTicks;
  double mDouble;
  char mType;
  char mChar;
};

// A field of a nested block read without entering the block
// (FieldReadBlockFields): its name (mNameLength bytes, not followed by a
// NUL), its number of values, whether it has a nested block of its own,
// and its first value as the reads of the selected field would give it:
// its type (FieldReadGetType; 0 when it has no value), FieldReadInt for an
// int of 32 bits ('I'), FieldReadDouble for a float or a double ('F', 'D'),
// FieldReadText for a text ('S'; mTextLength bytes where the file holds
// them, not followed by a NUL); 0 and null for anything else. The fields of
// its nested block, when it has one, follow it, with theirs: mNext is the
// index of the field after them (its own index + 1 without a block).
// mPlace is where FieldReadBlockValues reads its values next: the file's
// own, set by FieldReadBlockFields and moved by FieldReadBlockValues only.
struct KFbxBlockField {
  const char* mName;
  uint32_t mNameLength;
  uint32_t mValueCount;
  char mType;
  bool mBlock;
  int mInt;
  double mDouble;
  const char* mText;
  uint32_t mTextLength;
  int mNext;
  uint64_t mPlace;
};

// A field name and its length in bytes, for FieldFindIndices.
struct KFbxFieldName {
  const char* mName;
  int mLength;
};

// The FBX field file as the lower subsystems see it: named fields, each with
// a sequence of typed values and an optional nested block, written and read
// field by field. The file-format subsystem provides the implementation
// (fbx/fields/kfbxfieldfile.h); the animation code stores and reads curves through
// this interface only.
//
// In binary files each value carries a type letter: 'C' char, 'I' int, 'L'
// 64-bit int, 'F' float, 'D' double, 'S' string, 'R' raw. ASCII files report
// every value as 'S'.
//
// Reading never fails loudly: without a selected field, value reads return
// their neutral value (0, "") and move nothing. With a selected field, every
// read of the next value (FieldReadChar(), FieldReadInt(), FieldReadDouble(),
// FieldReadString(), FieldReadTime() ...) moves the cursor on by one value
// while values remain, whatever the value's type: readers skip stray values by
// reading them.
//
// Names are looked up in the current block without regard to case.
//
// The operations with a body here do nothing (or return the neutral value)
// unless an implementation overrides them; the named reads with a default and
// the composite writes are built on the other operations.
class KFbx {
 public:
  virtual ~KFbx() = default;

  // Writing ----------------------------------------------------------------
  //
  // While the file holds an error (GetLastErrorID() >= 0) every write does
  // nothing, so a file stays consistent up to the failing point.

  // Opens a field named pFieldName (not null) in the current block; the
  // values written next belong to it.
  virtual void FieldWriteBegin(const char* pFieldName) = 0;
  // Closes the open field.
  virtual void FieldWriteEnd() = 0;
  // Open and close the nested block of the open field; fields written in
  // between belong to it.
  virtual void FieldWriteBlockBegin() = 0;
  virtual void FieldWriteBlockEnd() = 0;
  // Append one value of that type to the open field.
  virtual void FieldWriteChar(char pValue) = 0;
  virtual void FieldWriteInt(int pValue) = 0;
  virtual void FieldWriteDouble(double pValue) = 0;
  // pCount values, as pCount FieldWriteDouble or FieldWriteInt would write
  // them (nothing for a null pValues).
  virtual void FieldWriteDoubleArray(const double* pValues, int pCount) {
    if (!pValues) return;
    for (int i = 0; i < pCount; ++i) FieldWriteDouble(pValues[i]);
  }
  virtual void FieldWriteIntArray(const int* pValues, int pCount) {
    if (!pValues) return;
    for (int i = 0; i < pCount; ++i) FieldWriteInt(pValues[i]);
  }
  virtual void FieldWriteLongLong(kLongLong /*pValue*/) {}
  virtual void FieldWriteFloat(float /*pValue*/) {}
  // A double value that holds a single-precision quantity (a curve's value,
  // a key's slopes and weights): the same 'D' value FieldWriteDouble(pValue)
  // writes, in a text file as the shortest text that reads back as the same
  // float rather than the digits of the widened double.
  virtual void FieldWriteFloatAsDouble(float pValue) { FieldWriteDouble(pValue); }
  // A null text writes nothing.
  virtual void FieldWriteString(const char* pValue) = 0;
  // A text stored as it stands: where FieldWriteString stores an object
  // name "Class::Name" in a form of its own (binary files), this stores the
  // text verbatim. Implementations without such a form write as
  // FieldWriteString.
  virtual void FieldWriteVerbatimString(const char* pValue) { FieldWriteString(pValue); }
  // Writes a time: 64-bit ticks ('L') in files of version 2001 and later,
  // seconds as a double in older ones.
  virtual void FieldWriteTime(KTime pTime) = 0;
  // Two FieldWriteTime.
  virtual void FieldWriteTimeSpan(KTime pStart, KTime pStop) {
    FieldWriteTime(pStart);
    FieldWriteTime(pStop);
  }
  // Raw bytes (binary files only; ASCII files write nothing): a length and
  // pByteCount bytes of pBytes. A null pBytes with a count above 0 writes
  // nothing and records an error.
  virtual void FieldWriteRaw(const void* /*pBytes*/, int /*pByteCount*/) {}
  // The first half of a raw value written in pieces: the letter and the
  // length. False, writing nothing, without an open field or while the file
  // holds an error.
  virtual bool FieldWriteRawHeader(int /*pByteCount*/) { return false; }
  // The next piece of the raw value announced by FieldWriteRawHeader (no
  // letter, no count). A null pBytes records an error and returns false.
  virtual bool FieldWriteRawData(const void* /*pBytes*/, int /*pByteCount*/) { return false; }
  // A field pFieldName with the one text value pValue.
  // pValue as a text value of the open field.
  void FieldWriteKString(const KString& pValue) { FieldWriteString(pValue.Buffer()); }
  virtual void FieldWriteStringField(const char* pFieldName, const char* pValue) {
    FieldWriteBegin(pFieldName);
    FieldWriteString(pValue);
    FieldWriteEnd();
  }
  // A field pFieldName with the one text value pValue, stored as it stands
  // (FieldWriteVerbatimString).
  void FieldWriteVerbatimStringField(const char* pFieldName, const char* pValue) {
    FieldWriteBegin(pFieldName);
    FieldWriteVerbatimString(pValue);
    FieldWriteEnd();
  }
  // Three or four doubles as values of the open field.
  void FieldWriteDouble3(double pX, double pY, double pZ) {
    FieldWriteDouble(pX);
    FieldWriteDouble(pY);
    FieldWriteDouble(pZ);
  }
  void FieldWriteDouble4(double pX, double pY, double pZ, double pW) {
    FieldWriteDouble3(pX, pY, pZ);
    FieldWriteDouble(pW);
  }
  // A whole field pFieldName holding three doubles.
  void FieldWriteDouble3Field(const char* pFieldName, double pX, double pY, double pZ) {
    FieldWriteBegin(pFieldName);
    FieldWriteDouble3(pX, pY, pZ);
    FieldWriteEnd();
  }
  // A comment line (ASCII files only) at the current indentation: ";" and
  // pText (nothing but the line end for an empty or null text).
  virtual void WriteComment(const char* /*pText*/) {}

  // Reading: selection ----------------------------------------------------

  // Selects the next instance of the field named pFieldName in the current
  // block that has not been closed with FieldReadEnd, its value cursor on the
  // first value. False (and nothing selected) when there is none.
  virtual bool FieldReadBegin(const char* pFieldName) = 0;
  // Selects the instance pInstance (from 0, file order) of pFieldName; the
  // following FieldReadEnd moves the field's cursor past it. False (nothing
  // selected) when the name is absent or pInstance is not below its count.
  virtual bool FieldReadBeginInstance(const char* /*pFieldName*/, int /*pInstance*/) {
    return false;
  }
  // As FieldReadBeginInstance for the field at pFieldIndex of FieldGetName's
  // order.
  virtual bool FieldReadBeginIndex(int /*pFieldIndex*/, int /*pInstance*/) { return false; }
  // The index (FieldGetName's order) of each of the pCount names of pNames
  // among the fields of the current block into pIndices, -1 for a name no
  // field has; names compare without regard to case. False, nothing filled,
  // from an implementation that looks fields up by name only.
  virtual bool FieldFindIndices(const KFbxFieldName* /*pNames*/, int /*pCount*/,
                                int* /*pIndices*/) {
    return false;
  }
  // FieldReadBegin for the field at pFieldIndex of FieldGetName's order:
  // the next instance not closed with FieldReadEnd.
  virtual bool FieldReadBeginField(int /*pFieldIndex*/) { return false; }
  // Closes the selected field; the next FieldReadBegin of the same name
  // selects the following instance.
  virtual void FieldReadEnd() = 0;
  // Rewinds every field of the current block to its first instance and
  // clears the selection.
  virtual void FieldReadResetPosition() {}
  // The number of distinct names in the current block (0 without a block).
  virtual int FieldGetCount() { return 0; }
  // The name at pIndex, names sorted without regard to case; "" outside the
  // range or without a block. Valid until the block is left.
  virtual const char* FieldGetName(int /*pIndex*/) { return ""; }
  // The number of fields named pFieldName in the current block.
  virtual int FieldGetInstanceCount(const char* /*pFieldName*/) { return 0; }
  // Whether the selected field has a nested block.
  virtual bool FieldReadIsBlock() { return false; }
  // Enters the nested block of the selected field; false when it has none or
  // it cannot be read.
  virtual bool FieldReadBlockBegin() = 0;
  // Leaves the current block for its parent (nothing at the top level).
  virtual void FieldReadBlockEnd() = 0;
  // The fields of the nested block of the selected field, read without
  // entering the block where the file reads blocks so (binary files): the
  // block's fields and, after each field with a block, those of its block
  // (and so on, at most pDepth blocks deep), at most pCount in all into
  // pFields in file order; their number. -1, nothing read, when the block is
  // not read that way (no block, an ASCII file, a block not read in place),
  // holds more fields or deeper blocks, or holds a block that would not be
  // entered as sound (FieldReadBlockBegin then says what is wrong). A reader
  // given the fields either ends with FieldEndBlockFields or enters the
  // block as usual.
  virtual int FieldReadBlockFields(KFbxBlockField* /*pFields*/, int /*pCount*/, int /*pDepth*/) {
    return -1;
  }
  // The values of pField, a field of the last FieldReadBlockFields, from
  // where pField.mPlace says (its first value to begin with; moved past
  // those read): at most pCount into pValues as FieldReadBinaryValues gives
  // them; their number (0 past the last). Only while the level current at
  // that call is the current one.
  virtual int FieldReadBlockValues(KFbxBlockField& /*pField*/, KFbxBinaryValue* /*pValues*/,
                                   int /*pCount*/) {
    return 0;
  }
  // Done with the nested block of the selected field read through
  // FieldReadBlockFields: what entering and leaving it would have done
  // besides reading it. The field stays selected.
  virtual void FieldEndBlockFields() {}

  // Reading: values of the selected field ---------------------------------

  // The number of values of the selected field (0 without a field).
  virtual int FieldReadGetCount() { return 0; }
  // The number of values of the selected field not yet read (0 without a
  // selected field).
  virtual int FieldReadGetRemain() = 0;
  // The type letter of the next value of the selected field; 'S' when no
  // field is selected.
  virtual char FieldReadGetType() = 0;
  // The next value as a char; the cursor always advances (0 without a field).
  virtual char FieldReadChar() = 0;
  // The next value as a 32-bit or 64-bit int.
  virtual int FieldReadInt() { return 0; }
  virtual kLongLong FieldReadLongLong() { return 0; }
  // The next value as a float or a double.
  virtual float FieldReadFloat() { return 0.0f; }
  virtual double FieldReadDouble() = 0;
  // The next value as text ("" when there is none). The text stays valid
  // until the next text read of the same field.
  virtual const char* FieldReadString() = 0;
  // The next value as FieldReadString reads it, without copying it where
  // the file holds it as it reads: its first byte (not followed by a NUL)
  // and, through pLength, its byte count. The bytes stay valid while the
  // block is being read. The default reads through FieldReadString.
  virtual const char* FieldReadText(size_t& pLength) {
    const char* lText = FieldReadString();
    pLength = std::strlen(lText);
    return lText;
  }
  // The next value as raw bytes: their address (valid while the block is
  // being read) and, through pByteCount, their number; null and 0 when there
  // are none (ASCII files never have any).
  virtual const void* FieldReadRaw(int& pByteCount) {
    pByteCount = 0;
    return nullptr;
  }
  // The next pCount values as doubles into pValues (nothing for a null
  // pValues).
  virtual void FieldReadDoubleArray(double* pValues, int pCount) {
    if (!pValues) return;
    for (int i = 0; i < pCount; ++i) pValues[i] = FieldReadDouble();
  }
  // The next pCount values as ints into pValues, as pCount FieldReadInt
  // would (nothing for a null pValues).
  virtual void FieldReadIntArray(int* pValues, int pCount) {
    if (!pValues) return;
    for (int i = 0; i < pCount; ++i) pValues[i] = FieldReadInt();
  }
  // The next three values as doubles into the first three components of
  // pVector (the fourth is left alone).
  void FieldReadDouble3(KgeTVector& pVector) {
    for (int i = 0; i < 3; ++i) pVector[i] = FieldReadDouble();
  }
  // The next four values as doubles into pVector.
  void FieldReadDouble4(KgeTVector& pVector) {
    for (int i = 0; i < 4; ++i) pVector[i] = FieldReadDouble();
  }
  // Binary files: the next values of the selected field, at most pCount,
  // into pValues, the cursor moved past them; their number. 0 (nothing
  // moved) in ASCII files, without a selected field, or from an
  // implementation that reads one value at a time only.
  virtual int FieldReadBinaryValues(KFbxBinaryValue* /*pValues*/, int /*pCount*/) { return 0; }
  // The next value as a time: 64-bit ticks when its type letter is 'L' (or,
  // in ASCII files, when the file version is above 2000), otherwise a double
  // of seconds converted to ticks.
  virtual KTime FieldReadTime() = 0;

  // Reading with defaults: FieldReadBegin(pFieldName), one read,
  // FieldReadEnd(); when the field is absent the default comes back and no
  // cursor moves.

  virtual char FieldReadChar(const char* pFieldName, char pDefault) = 0;
  virtual int FieldReadInt(const char* pFieldName, int pDefault) = 0;
  virtual kLongLong FieldReadLongLong(const char* pFieldName, kLongLong pDefault) {
    if (!FieldReadBegin(pFieldName)) return pDefault;
    const kLongLong lValue = FieldReadLongLong();
    FieldReadEnd();
    return lValue;
  }
  virtual double FieldReadDouble(const char* pFieldName, double pDefault) {
    if (!FieldReadBegin(pFieldName)) return pDefault;
    const double lValue = FieldReadDouble();
    FieldReadEnd();
    return lValue;
  }
  // The first value of pFieldName in the current block as text, or pDefault
  // when the field is absent.
  virtual const char* FieldReadString(const char* pFieldName, const char* pDefault) = 0;
  // pCount values of pFieldName into pValues; when the field is absent the
  // pCount values of pDefaults are copied (pValues is left alone when
  // pDefaults is null). Nothing for a null pValues.
  virtual void FieldReadDoubleArray(const char* pFieldName, double* pValues,
                                    const double* pDefaults, int pCount) {
    if (!pValues) return;
    if (FieldReadBegin(pFieldName)) {
      FieldReadDoubleArray(pValues, pCount);
      FieldReadEnd();
    } else if (pDefaults) {
      for (int i = 0; i < pCount; ++i) pValues[i] = pDefaults[i];
    }
  }
  // The first value of pFieldName as a time; 0 when the field is absent.
  virtual KTime FieldReadTime(const char* pFieldName) {
    if (!FieldReadBegin(pFieldName)) return KTime(0);
    const KTime lValue = FieldReadTime();
    FieldReadEnd();
    return lValue;
  }
  // The first two values of pFieldName as the start and stop of a time span;
  // both 0 when the field is absent.
  virtual void FieldReadTimeSpan(const char* pFieldName, KTime& pStart, KTime& pStop) {
    pStart = KTime(0);
    pStop = KTime(0);
    if (!FieldReadBegin(pFieldName)) return;
    pStart = FieldReadTime();
    pStop = FieldReadTime();
    FieldReadEnd();
  }

  // Errors, versions and paths ---------------------------------------------

  // The id of the last error (-1 when none) and its text ("" when none).
  virtual int GetLastErrorID() { return -1; }
  virtual const char* GetLastErrorString() { return ""; }
  // The error state itself, so that a caller can clear it before going on;
  // null for an implementation that keeps none.
  virtual KErrorState* GetErrorState() { return nullptr; }
  // The file version number of the file section pSectionIndex; 0 when the
  // index is out of range.
  virtual int GetVersionNumber(int pSectionIndex) = 0;
  // The number of file sections after the main one.
  virtual int GetExtensionSectionCount() { return 0; }
};

}  // namespace zevude_2006_11_1

#endif

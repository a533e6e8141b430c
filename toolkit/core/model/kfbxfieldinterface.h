#ifndef ZEVUDE_CORE_KFBXFIELDINTERFACE_H
#define ZEVUDE_CORE_KFBXFIELDINTERFACE_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// The FBX field file as the lower subsystems see it: named fields, each with
// a sequence of typed values and an optional nested block, written and read
// field by field. The file-format subsystem provides the implementation; the
// animation code stores and reads curves through this interface only.
//
// In binary files each value carries a type letter: 'C' char, 'I' int, 'L'
// 64-bit int, 'F' float, 'D' double, 'S' string, 'R' raw. ASCII files report
// every value as 'S'.
//
// Reading never fails loudly: without a selected field, value reads return
// their neutral value (0, "") and move nothing. With a selected field, every
// read of the next value (FieldReadChar(), FieldReadDouble(),
// FieldReadString(), FieldReadTime()) moves the cursor on by one value while
// values remain, whatever the value's type: readers skip stray values by
// reading them.
class KFbx {
 public:
  virtual ~KFbx() = default;

  // Writing ----------------------------------------------------------------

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
  // A null text writes nothing.
  virtual void FieldWriteString(const char* pValue) = 0;
  // Writes a time: 64-bit ticks ('L') in files of version 2001 and later,
  // seconds as a double in older ones.
  virtual void FieldWriteTime(KTime pTime) = 0;

  // Reading ----------------------------------------------------------------

  // Selects the next instance of the field named pFieldName in the current
  // block that has not been closed with FieldReadEnd, its value cursor on the
  // first value. False when there is none.
  virtual bool FieldReadBegin(const char* pFieldName) = 0;
  // Closes the selected field; the next FieldReadBegin of the same name
  // selects the following instance.
  virtual void FieldReadEnd() = 0;
  // Enters the nested block of the selected field; false when it has none.
  virtual bool FieldReadBlockBegin() = 0;
  // Leaves the current block for its parent (nothing at the top level).
  virtual void FieldReadBlockEnd() = 0;
  // The type letter of the next value of the selected field; 'S' when no
  // field is selected.
  virtual char FieldReadGetType() = 0;
  // The number of values of the selected field not yet read (0 without a
  // selected field).
  virtual int FieldReadGetRemain() = 0;
  // The next value as a char; the cursor always advances (0 without a field).
  virtual char FieldReadChar() = 0;
  // Selects pFieldName, reads one char and closes the field; pDefault when
  // the field is missing.
  virtual char FieldReadChar(const char* pFieldName, char pDefault) = 0;
  // The first value of pFieldName in the current block as a 32-bit int, or
  // pDefault when the field is absent.
  virtual int FieldReadInt(const char* pFieldName, int pDefault) = 0;
  // The next value as a double.
  virtual double FieldReadDouble() = 0;
  // The next value as text ("" when there is none). The text stays valid
  // until the next text read of the same field.
  virtual const char* FieldReadString() = 0;
  // The first value of pFieldName in the current block as text, or pDefault
  // when the field is absent.
  virtual const char* FieldReadString(const char* pFieldName, const char* pDefault) = 0;
  // The next value as a time: 64-bit ticks when its type letter is 'L' (or,
  // in ASCII files, when the file version is above 2000), otherwise a double
  // of seconds converted to ticks.
  virtual KTime FieldReadTime() = 0;

  // The file version number of the file section pSectionIndex; 0 when the
  // index is out of range.
  virtual int GetVersionNumber(int pSectionIndex) = 0;
};

}  // namespace zevude_2006_11_1

#endif

#ifndef ZEVUDE_FBX_KFBXMEMORYFIELDWRITER_H
#define ZEVUDE_FBX_KFBXMEMORYFIELDWRITER_H

#include "core/base/ktime.h"
#include "core/model/kfbxstreamvalue.h"

namespace zevude_2006_11_1 {

// Records fields into a binary field file held in memory, for the value of a
// "Stream" property. Its record {field file, byte buffer, length} is what a
// KFbxStreamValue holds.
class KFbxMemoryFieldWriter {
 public:
  // An empty record: no field file, no buffer.
  KFbxMemoryFieldWriter();
  // Closes an open field file (the bytes stay in the record) and frees the
  // record's buffer.
  ~KFbxMemoryFieldWriter();

  KFbxMemoryFieldWriter(const KFbxMemoryFieldWriter&) = delete;
  KFbxMemoryFieldWriter& operator=(const KFbxMemoryFieldWriter&) = delete;

  // Creates the field file (a field file still open is closed first), gives
  // the record a 1,024-byte buffer when it has none and starts a binary file
  // on it. False when memory runs out or the file cannot be started.
  bool Open();
  // Ends the file, keeps the final buffer and its allocated size in the
  // record and deletes the field file. False when nothing was open.
  bool Close();

  // Forwarded to the open field file; nothing without one.
  void FieldWriteBegin(const char* pFieldName);
  void FieldWriteEnd();
  void FieldWriteBlockBegin();
  void FieldWriteBlockEnd();
  void FieldWriteChar(char pValue);
  void FieldWriteString(const char* pValue);
  void FieldWriteInt(int pValue);
  void FieldWriteLongLong(kLongLong pValue);
  void FieldWriteFloat(float pValue);
  void FieldWriteDouble(double pValue);
  void FieldWriteTime(KTime pTime);

  // The record: the open field file (null when closed) and the bytes.
  const KFbxStreamRecord& GetRecord() const { return mRecord; }

 private:
  KFbxStreamRecord mRecord;
};

}  // namespace zevude_2006_11_1

#endif

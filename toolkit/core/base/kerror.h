#ifndef ZEVUDE_CORE_KERROR_H
#define ZEVUDE_CORE_KERROR_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The error state a toolkit class embeds: an operation that fails stores an
// error id (an index into the class's static message table) and a text, and
// returns false or null; the caller reads both back.
class KErrorState {
 public:
  // Keeps pTable (not owned: a static table of pSize messages) and starts
  // with no error.
  KErrorState(const char* const* pTable, int pSize);
  ~KErrorState();

  KErrorState(const KErrorState&) = delete;
  KErrorState& operator=(const KErrorState&) = delete;

  // Sets the id to pId and the text to the table's message pId. An id
  // outside the table (or any id without a table) is refused: false, and the
  // state is unchanged. A null message gives an invalid (empty-reading) text.
  bool SetLastErrorID(int pId);
  // Sets the text to a copy of pText (null gives an invalid text); the id is
  // unchanged.
  void SetLastErrorString(const char* pText);
  // The error pId with pDetail in place of the table's message. False, and
  // the state unchanged, when pId is refused.
  bool SetLastError(int pId, const char* pDetail);
  // No error: id -1 and an empty text.
  void ClearLastError();

  // The id of the last error, -1 when there is none.
  int GetLastErrorID() const { return mLastErrorID; }
  // The text of the last error, "" when there is none.
  const char* GetLastErrorString() const { return mLastErrorString.Buffer(); }
  // The number of messages of the table given to the constructor.
  int GetErrorCount() const { return mTableSize; }

 private:
  int mLastErrorID;
  int mTableSize;
  KString mLastErrorString;
  const char* const* mErrorTable;
};

}  // namespace zevude_2006_11_1

#endif

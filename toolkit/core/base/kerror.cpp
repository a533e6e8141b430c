/*
 * Keeps the last failure as an id and a text. The id is checked against the table before anything
 * is written, so a refused id changes neither.
 */
#include "core/base/kerror.h"

namespace zevude_2006_11_1 {

KErrorState::KErrorState(const char* const* pTable, int pSize)
    : mLastErrorID(-1), mTableSize(pSize), mErrorTable(pTable) {
  ClearLastError();
}

KErrorState::~KErrorState() = default;

bool KErrorState::SetLastErrorID(int pId) {
  if (!mErrorTable || pId < 0 || pId >= mTableSize) return false;
  mLastErrorID = pId;
  mLastErrorString = mErrorTable[pId];
  return true;
}

void KErrorState::SetLastErrorString(const char* pText) { mLastErrorString = pText; }

bool KErrorState::SetLastError(int pId, const char* pDetail) {
  // The id goes first because setting it also writes the table's message, which the detail then
  // replaces.
  if (!SetLastErrorID(pId)) return false;
  SetLastErrorString(pDetail);
  return true;
}

void KErrorState::ClearLastError() {
  mLastErrorID = -1;
  mLastErrorString.Clear();
}

}  // namespace zevude_2006_11_1

#include "core/base/internal/ktimetext.h"

namespace zevude_2006_11_1 {

bool ReadTimeText(const char* pText, KTime& pTime) {
  if (!pText) return false;
  // SetTimeString leaves a time unchanged when it refuses the text: a text
  // that changes neither of two different times was refused.
  KTime lFromZero(0);
  KTime lFromOne(1);
  lFromZero.SetTimeString(pText, 0, 2);
  lFromOne.SetTimeString(pText, 0, 2);
  if (lFromZero.Get() == 0 && lFromOne.Get() == 1) return false;
  pTime = lFromZero;
  return true;
}

}  // namespace zevude_2006_11_1

#ifndef ZEVUDE_CORE_INTERNAL_KTIMETEXT_H
#define ZEVUDE_CORE_INTERNAL_KTIMETEXT_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// Reads a time text for the default time mode and protocol 2
// (KTime::SetTimeString) into pTime. False, pTime unchanged, when the text is
// refused (or null).
bool ReadTimeText(const char* pText, KTime& pTime);

}  // namespace zevude_2006_11_1

#endif

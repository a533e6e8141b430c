/*
 * Fills the stamp from the system's local time, read into a temporary first so a failed read
 * changes nothing.
 */
#include "core/base/ktimestamp.h"

#include "os/localtime.h"

namespace zevude_2006_11_1 {

void KTimeStamp::SetToLocalTime() {
  os::LocalTime now;
  if (!os::GetLocalTime(now)) return;
  mYear = now.year;
  mMonth = now.month;
  mDay = now.day;
  mHour = now.hour;
  mMinute = now.minute;
  mSecond = now.second;
  mMillisecond = now.millisecond;
}

}  // namespace zevude_2006_11_1

/*
 * Splits one reading of the real-time clock into local calendar fields, so seconds and
 * milliseconds belong to the same instant.
 */
#include "os/localtime.h"

#include <ctime>

namespace zevude_2006_11_1 {
namespace os {

bool GetLocalTime(LocalTime& pTime) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const time_t seconds = now.tv_sec;
  tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return false;
  // tm counts years from 1900 and months from 0: 106 and 10 become 2006 and 11.
  pTime.year = parts.tm_year + 1900;
  pTime.month = parts.tm_mon + 1;
  pTime.dayOfWeek = parts.tm_wday;
  pTime.day = parts.tm_mday;
  pTime.hour = parts.tm_hour;
  pTime.minute = parts.tm_min;
  pTime.second = parts.tm_sec;
  pTime.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return true;
}

}  // namespace os
}  // namespace zevude_2006_11_1

#ifndef ZEVUDE_OS_LOCALTIME_H
#define ZEVUDE_OS_LOCALTIME_H

namespace zevude_2006_11_1 {
namespace os {

// A calendar time broken into its parts, in the local time zone.
struct LocalTime {
  int year = 0;          // full year, e.g. 2006
  int month = 0;         // 1 to 12
  int dayOfWeek = 0;     // 0 (Sunday) to 6
  int day = 0;           // 1 to 31
  int hour = 0;          // 0 to 23
  int minute = 0;        // 0 to 59
  int second = 0;        // 0 to 60 (60 only on a leap second)
  int millisecond = 0;   // 0 to 999
};

// Reads the system clock and breaks it into local calendar time (the TZ
// setting decides the zone; the C locale plays no part). Returns false and
// leaves pTime unchanged when the clock or the conversion fails.
bool GetLocalTime(LocalTime& pTime);

}  // namespace os
}  // namespace zevude_2006_11_1

#endif

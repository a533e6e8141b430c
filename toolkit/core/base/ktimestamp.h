#ifndef ZEVUDE_CORE_KTIMESTAMP_H
#define ZEVUDE_CORE_KTIMESTAMP_H

namespace zevude_2006_11_1 {

// A calendar time: the creation stamp that scene files carry.
class KTimeStamp {
 public:
  // All seven parts 0.
  KTimeStamp() = default;

  // Fills the seven parts from the system's local time (full year, month
  // 1 to 12, day 1 to 31, 24-hour clock, milliseconds). Leaves them unchanged
  // in the unlikely case the clock cannot be read.
  void SetToLocalTime();

  int mYear = 0;
  int mMonth = 0;
  int mDay = 0;
  int mHour = 0;
  int mMinute = 0;
  int mSecond = 0;
  int mMillisecond = 0;
};

}  // namespace zevude_2006_11_1

#endif

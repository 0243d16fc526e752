// A moment of the wall clock with its broken-down local time (and universal-time views).
// Reads the engine's replaceable clock, so tests and the simulator choose the hour.
#pragma once

#include <cstdint>
#include <ctime>

#include "engine/base.h"

class LocalDate : public pe::Ref {
 public:
  static LocalDate* create();                        // now
  static LocalDate* create(const pe::WallTime& at);  // a given moment

  int getHours() const { return local_.tm_hour; }   // 0..23, local
  int getMinutes() const { return local_.tm_min; }  // 0..59
  int getSeconds() const { return local_.tm_sec; }
  int getDay() const { return local_.tm_mday; }   // day of the month 1..31
  int getMonth() const { return local_.tm_mon; }  // 0..11
  int getYear() const { return local_.tm_year + 1900; }

  int getUTCHours() const { return utc_.tm_hour; }
  int getUTCMinutes() const { return utc_.tm_min; }
  int getUTCDay() const { return utc_.tm_mday; }
  int getUTCMonth() const { return utc_.tm_mon; }
  int getUTCYear() const { return utc_.tm_year + 1900; }

  int64_t getSecondsSinceEpoch() const { return time_.seconds; }
  int32_t getMicroseconds() const { return time_.microseconds; }

  // Local minus universal time in seconds, computed once and kept in the global timezoneOffset.
  static int timezoneOffsetSeconds();

 private:
  explicit LocalDate(const pe::WallTime& at);
  pe::WallTime time_;
  std::tm local_{};
  std::tm utc_{};
};

/*
 * Breaks one moment of the wall clock into local and universal calendar fields on construction, so
 * all getters of an object describe the same moment.
 */
#include "home/LocalDate.h"

#include <climits>

#include "kit/Globals.h"

LocalDate* LocalDate::create() { return create(pe::wallNow()); }

LocalDate* LocalDate::create(const pe::WallTime& at) {
  auto* d = new LocalDate(at);
  d->autorelease();
  return d;
}

LocalDate::LocalDate(const pe::WallTime& at) : time_(at) {
  std::time_t t = static_cast<std::time_t>(at.seconds);
  localtime_r(&t, &local_);
  gmtime_r(&t, &utc_);
}

int LocalDate::timezoneOffsetSeconds() {
  // INT_MAX marks an offset not yet known; a found one is kept until the global is reset.
  if (timezoneOffset == INT_MAX) {
    std::time_t t = static_cast<std::time_t>(pe::wallNow().seconds);
    std::tm local{};
    localtime_r(&t, &local);
    timezoneOffset = static_cast<int>(local.tm_gmtoff);
  }
  return timezoneOffset;
}

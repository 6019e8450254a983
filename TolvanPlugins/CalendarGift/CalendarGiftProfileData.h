#pragma once
// The calendar gift's part of the profile: per calendar, its current day and when it was last taken.
// The lists are fitted to the number of calendars before use by padding only: entries of calendars
// that a shorter remote list no longer names are kept, so a list that shrinks and grows back again
// finds its saved progress.
#include <cstdint>
#include <vector>

#include "TolvanPlugins/TimeRegionSystem/TimeState.h"

class CalendarGiftProfileData {
 public:
  std::vector<int32_t> calendars_CurrentDay;
  std::vector<TimeState> calendars_Taken;

  std::vector<int32_t>& Calendars_CurrentDay() { return calendars_CurrentDay; }
  std::vector<TimeState>& Calendars_Taken() { return calendars_Taken; }

  template <class V>
  void Fields(V& v) {
    v("calendars_CurrentDay", calendars_CurrentDay);
    v("calendars_Taken", calendars_Taken);
  }
};

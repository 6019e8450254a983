// The session parts of the game's analytics: play-time marks and the launch count.
#include <algorithm>
#include <cmath>

#include "TolvanPlugins/Analytics/Analytics.h"

void Analytics::StartTimer(std::shared_ptr<AnalyticsSessionRCSettings> record) {
  if (gameObject() && gameObject()->activeInHierarchy()) StartCoroutine(SessionTimeRoutine(std::move(record)));
}

eng::Routine Analytics::SessionTimeRoutine(std::shared_ptr<AnalyticsSessionRCSettings> record) {
  if (!record || record->SessionTime().empty()) co_return;
  std::vector<float> marks;
  for (int minutes : record->SessionTime()) marks.push_back(static_cast<float>(minutes) * 60.0f);
  float counter = 0;
  size_t sent = 0;
  float threshold = marks[0];
  while (sent < marks.size()) {
    co_await eng::WaitForSeconds{1.0f};
    counter += 1;
    if (counter >= threshold) {
      FireEvent(threshold);
      ++sent;
      if (sent < marks.size()) threshold = marks[sent];
    }
  }
}

void Analytics::FireEvent(float seconds) {
  int minutes = static_cast<int>(std::floor(seconds / 60.0f));
  LaunchAnalytic(SESSION_TIME_ANALYTIC_NAME + std::to_string(minutes));
}

void Analytics::SetAmountOfSessions(std::shared_ptr<AnalyticsSessionRCSettings> record) {
  SerializedAmountOfAnalyticDictionary* counters = CountDictionary();
  if (!counters) return;
  int32_t value = 1;
  int32_t stored = 0;
  if (counters->TryGetValue(SESSION_AMOUNT_ANALYTIC_ID, stored)) value = stored == INT32_MAX ? stored : stored + 1;
  counters->Set(SESSION_AMOUNT_ANALYTIC_ID, value);
  if (!record) return;
  const auto& amounts = record->SessionAmount();
  if (std::find(amounts.begin(), amounts.end(), value) != amounts.end())
    LaunchAnalytic(SESSION_AMOUNT_ANALYTIC_NAME + std::to_string(value));
}

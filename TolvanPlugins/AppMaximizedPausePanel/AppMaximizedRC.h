#pragma once
// The remote record "APP_MAXIMIZED_AD": whether coming back to the app during a level may show an ad,
// which kind (app-open or interstitial), how long its waiting panel stays up and waits for the ad,
// and what happens after a return that found no ad loaded. Absent fields keep these defaults.
#include <memory>

#include "engine/core/record.h"

class AppMaximizedRC {
 public:
  int isAppMaximizedAdActive = 1;
  int isAppMaximizedAppOpen = 1;
  float appMaximizedMinLoadTime = 1;
  float appMaximizedMaxLoadTime = 4;
  int keepAnAdAlwaysLoaded = 0;
  int ifFailOnceOnlyShowWhenLoaded = 1;

  bool IsAppMaximizedAdActive() const { return isAppMaximizedAdActive > 0; }
  bool IsAppMaximizedAppOpen() const { return isAppMaximizedAppOpen > 0; }
  float AppMaximizedMinLoadTime() const { return appMaximizedMinLoadTime; }
  float AppMaximizedMaxLoadTime() const { return appMaximizedMaxLoadTime; }
  bool KeepAnAdAlwaysLoaded() const { return keepAnAdAlwaysLoaded > 0; }
  bool IfFailOnceOnlyShowWhenLoaded() const { return ifFailOnceOnlyShowWhenLoaded > 0; }

  // The record of the run (parsed once); the defaults when the remote value is empty.
  static std::shared_ptr<AppMaximizedRC> Current();

  template <class V>
  void Fields(V& v) {
    v("isAppMaximizedAdActive", isAppMaximizedAdActive);
    v("isAppMaximizedAppOpen", isAppMaximizedAppOpen);
    v("appMaximizedMinLoadTime", appMaximizedMinLoadTime);
    v("appMaximizedMaxLoadTime", appMaximizedMaxLoadTime);
    v("keepAnAdAlwaysLoaded", keepAnAdAlwaysLoaded);
    v("ifFailOnceOnlyShowWhenLoaded", ifFailOnceOnlyShowWhenLoaded);
  }
};

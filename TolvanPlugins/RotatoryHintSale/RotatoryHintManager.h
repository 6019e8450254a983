#pragma once
// The rotatory hint sale: time is cut into segments of `hoursToRotate` hours counted from a fixed
// date (11 October 2020, 00:00 GMT), and segment j puts hintsRotation[j mod n] on sale. The segment
// start and the purchases made at the sale price in it are kept in the profile; the segment changes
// at the first automatic time check of the time system after its end. All times are GMT times of
// the trusted clock.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/RotatoryHintSale/RotatoryRC_Settings.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "engine/core/datetime.h"

class Profile;
class TimedActivity_Hours;

class RotatoryHintManager {
 public:
  // The start of the segment count.
  static eng::DateTime Epoch();

  // Starts the schedule; without a rotation list nothing is ever on sale.
  static void Initialize();
  static bool Initialized() { return initialized; }

  // The type on sale in the current segment; empty before the module has started.
  static std::string GetCurrentRotateHint();
  // The sale may still be used in this segment.
  static bool IsCurrentRotateHintAvalaible();
  // Counts one purchase at the sale price.
  static void RotatoryHintTaken();
  // The current segment's end and start (GMT).
  static eng::DateTime NextReset();
  static eng::DateTime LastReset();

  static int numberOfHints();
  static std::vector<std::string> hintsRotation();
  static int hoursToRotate();
  static float HintDiscount();

  // The start of the current full cycle.
  static eng::DateTime StartTime;

  // The profile the sale reads and writes (the game flow's profile unless a test gives one).
  static Profile* profile();
  static Profile* profileOverride;

  // Runs a new segment now (the timer's notification).
  static void NewSegment();
  // Back to not started (engine reset, or before a new start).
  static void ResetForRun();

 private:
  static std::shared_ptr<RotatoryRC_Settings> Settings();
  static TimeState ReadResetTime();
  static void WriteResetTime(const TimeState& t);
  // Whole hours (single precision, floored) from StartTime to `t` plus one second.
  static long HoursSinceStart(eng::DateTime t);

  static bool initialized;
  static std::unique_ptr<TimedActivity_Hours> timer;
  static TimeState fallbackReset;
};

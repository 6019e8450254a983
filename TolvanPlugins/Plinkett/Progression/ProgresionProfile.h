#pragma once
// The profile's unlock flags (saved as the profile's "_prog"). Flags only ever go from false to true.

struct ProgresionProfile {
  bool Unlock_Roulette = false;
  bool Unlock_Hint_Rocket = false;
  bool Unlock_Hint_Bullseye = false;
  bool Unlock_Streak = false;
  bool Starter_Kit_Gotten = false;
  bool Bees_Found = false;

  template <class V>
  void Fields(V& v) {
    v("Unlock_Roulette", Unlock_Roulette);
    v("Unlock_Hint_Rocket", Unlock_Hint_Rocket);
    v("Unlock_Hint_Bullseye", Unlock_Hint_Bullseye);
    v("Unlock_Streak", Unlock_Streak);
    v("Starter_Kit_Gotten", Starter_Kit_Gotten);
    v("Bees_Found", Bees_Found);
  }
  bool operator==(const ProgresionProfile&) const = default;
};

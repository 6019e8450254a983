#pragma once
// Small shared helpers: UI rectangle geometry, vector conversions, countdown texts, random choice and
// shuffling. Random draws use the game's generator (eng::Random::Global()), so a seeded run replays.
#include <array>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/datetime.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace eng {
class LineRenderer;
class RectTransform;
class Transform;
}

class Extensions {
 public:
  // ---- UI rectangles ----
  static float GetWidth(const eng::RectTransform* t);
  static float GetHeight(const eng::RectTransform* t);
  static eng::Vec2 GetSize(const eng::RectTransform* t);
  // Grows or shrinks the rectangle about its pivot.
  static void SetSize(eng::RectTransform* t, eng::Vec2 newSize);
  static void SetWidth(eng::RectTransform* t, float newWidth);
  static void SetHeight(eng::RectTransform* t, float newHeight);
  // Changes the pivot and moves the transform so the rectangle stays where it was (nothing for null).
  static void SetPivot(eng::RectTransform* t, eng::Vec2 pivot);
  static void SetPivot(eng::RectTransform* t, float x, float y) { SetPivot(t, eng::Vec2(x, y)); }
  // Sets both anchors, keeping the size and the local position.
  static void SetAnchors(eng::RectTransform* t, eng::Vec2 anchorMin, eng::Vec2 anchorMax);
  static void SetAnchors(eng::RectTransform* t, float minX, float minY, float maxX, float maxY) {
    SetAnchors(t, {minX, minY}, {maxX, maxY});
  }
  static void SetDefaultScale(eng::Transform* t);
  static void SetPivotAndAnchors(eng::RectTransform* t, eng::Vec2 v);
  static void SetLeftBottomPosition(eng::RectTransform* t, eng::Vec2 p);
  static void SetLeftTopPosition(eng::RectTransform* t, eng::Vec2 p);
  static void SetRightBottomPosition(eng::RectTransform* t, eng::Vec2 p);
  static void SetRightTopPosition(eng::RectTransform* t, eng::Vec2 p);

  // ---- vectors ----
  static eng::Vec3 ToVector3(eng::Vec2 v, float z = 0) { return {v.x, v.y, z}; }
  static eng::Vec2 ToVector2(eng::Vec3 v) { return {v.x, v.y}; }
  static eng::Vec3 SetZ(eng::Vec3 v, float z) { return {v.x, v.y, z}; }
  static eng::Vec3 ClampZTo0(eng::Vec3 v) { return {v.x, v.y, 0}; }
  static int VectorSign(eng::Vec2 v) { return v.x + v.y >= 0 ? 1 : -1; }
  static int VectorSign(eng::Vec3 v) { return v.x + v.y + v.z >= 0 ? 1 : -1; }
  static eng::Vec2 Abs(eng::Vec2 v);
  static eng::Vec3 Abs(eng::Vec3 v);
  // Component-wise approximate equality (the engine's rule).
  static bool Aprox(eng::Vec2 a, eng::Vec2 b);
  static bool Aprox(eng::Vec3 a, eng::Vec3 b);
  static bool Approximately(float a, float b);
  static bool CompareVector2(eng::Vec2 a, eng::Vec2 b, float error);
  static bool CompareVector3(eng::Vec3 a, eng::Vec3 b, float error);
  static bool CompareColor(eng::Color a, eng::Color b, float margin);
  // Degrees between the vectors, negative when b lies below a.
  static float AngleBetweenVector2(eng::Vec2 a, eng::Vec2 b);

  // ---- time-span texts ----
  // "1d 02:03:04", "00:59:05".
  static std::string ToString_DaysToSeconds_digitalFormat(eng::TimeSpan span);
  // "00h 45s", "02h 05m 07s", "26h 00s", "00s".
  static std::string ToString_HourToSeconds_hmsFormat(eng::TimeSpan span);
  // "1d 02h 03m 04s" (days only when there are any).
  static std::string ToString_DaysToSeconds_hmsFormat(eng::TimeSpan span);

  // ---- random choice and order ----
  // The same characters (code points) in random order, from a new generator seeded from the game's.
  static std::string Shuffle(const std::string& text);

  // In place: for each i, swaps item i with one drawn from [i, count).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    auto& random = eng::Random::Global();
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
      int j = random.Range(i, count);
      using std::swap;
      swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  // An index of the list, avoiding the excluded ones unless they are not fewer than the list; 0 for
  // an empty list.
  template <class T>
  static int RandomIndex(const std::vector<T>& list, const std::vector<int>* exclusions = nullptr) {
    if (list.empty()) return 0;
    auto& random = eng::Random::Global();
    const int count = static_cast<int>(list.size());
    int index = random.Range(0, count);
    if (!exclusions || exclusions->empty() || exclusions->size() >= list.size()) return index;
    auto excluded = [&](int i) {
      for (int e : *exclusions)
        if (e == i) return true;
      return false;
    };
    while (excluded(index)) index = random.Range(0, count);
    return index;
  }
  template <class T>
  static int RandomIndex(const std::vector<T>& list, const std::vector<int>& exclusions) {
    return RandomIndex(list, &exclusions);
  }

  // The item at RandomIndex; throws std::out_of_range for an empty list.
  template <class T>
  static const T& RandomItem(const std::vector<T>& list, const std::vector<int>* exclusions = nullptr) {
    if (list.empty()) throw std::out_of_range("RandomItem of an empty list");
    return list[static_cast<size_t>(RandomIndex(list, exclusions))];
  }

  // For each item of `lookup`, the index of the first equal item of `list` (identity for pointers).
  template <class T>
  static std::vector<int> ListOfIndexes(const std::vector<T>& list, const std::vector<T>& lookup) {
    std::vector<int> out;
    for (auto& item : lookup)
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) {
          out.push_back(static_cast<int>(i));
          break;
        }
    return out;
  }

  // Identity of two objects.
  template <class T>
  static bool Compare(const T* a, const T* b) {
    return a == b;
  }

  // ---- lines ----
  // Two points: start and end (z 0 for the 2D form).
  static void SetStartEnd(eng::LineRenderer* line, eng::Vec3 start, eng::Vec3 end);
  static void SetStartEnd(eng::LineRenderer* line, eng::Vec2 start, eng::Vec2 end) {
    SetStartEnd(line, eng::Vec3(start.x, start.y, 0), eng::Vec3(end.x, end.y, 0));
  }

  // ---- layers ----
  static bool HasLayer(int32_t mask, int layer) { return layer >= 0 && layer < 32 && ((uint32_t(mask) >> layer) & 1u); }
  static std::array<bool, 32> HasLayers(int32_t mask);
};

class MusicExtensions {
 public:
  // One item drawn from the game's generator; the type's default for an empty list.
  template <class T>
  static T RandomItem(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(list.size())))];
  }
};

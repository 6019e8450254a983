#pragma once
// One letter and one word of the level's board. Value types: the level session stores them.
#include <cstdint>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/IntVector.h"

enum class LetterState : int32_t { Hidden = 0, Hinted = 1, Found = 2, Chest = 3, Coin = 4 };

const char* LetterStateName(LetterState state);

// A deterministic 32-bit hash of a text (the same on every run and platform).
int32_t TextHash(const std::string& text);

struct LetterData {
  std::string _Value;  // the letter as a one-character string, accents kept
  IntVector letterID;  // X = index of its word in the session's list, Y = index in the word
  LetterState _State = LetterState::Hidden;

  LetterData() = default;
  LetterData(std::string value, IntVector id, LetterState state = LetterState::Hidden)
      : _Value(std::move(value)), letterID(id), _State(state) {}

  // Equal letters have the same id and value; the state is not compared.
  bool operator==(const LetterData& o) const { return letterID == o.letterID && _Value == o._Value; }
  bool operator!=(const LetterData& o) const { return !(*this == o); }
  bool Equals(const LetterData& o) const { return *this == o; }
  // The text hash of the id's hash in decimal followed by the value.
  int32_t GetHashCode() const;
  // The value, then the id in parentheses: "A((0,2))".
  std::string ToString() const;

  // Set the state, announce the change (GEvent_Data_OnLetterStatusChanged) and return the changed
  // letter; the caller writes it back into its word.
  LetterData SetHinted();
  LetterData SetCoin();
  LetterData SetFound();
  LetterData SetChest();
  // Announces a change from `lastState` to the current state.
  void FireStatusChangedEvent(LetterState lastState) const;

  template <class V>
  void Fields(V& v) {
    v("_Value", _Value);
    v("letterID", letterID);
    v("_State", _State);
  }

 private:
  LetterData SetState(LetterState state);
};

struct WordData {
  std::vector<LetterData> _Letters;
  int32_t _wordID = 0;
  std::string _originalWord;  // as stored in the level data, accents kept

  // Stores both and makes one Hidden letter per character (code point) of the word.
  void Initialize(const std::string& word, int32_t id);
  // Every letter is Found (false for a word without letters).
  bool IsCompleted() const;
  // Sets every letter to Found, announcing each change in order.
  void SetAllWordFound();
  // The same with Hinted.
  void SetAllWordHinted();
  bool Equals(const WordData& o) const { return *this == o; }
  // The text hash of the word followed by its id in decimal.
  int32_t GetHashCode() const;
  std::string ToString() const { return _originalWord; }

  bool operator==(const WordData& o) const {
    return _wordID == o._wordID && _originalWord == o._originalWord && _Letters == o._Letters;
  }
  bool operator!=(const WordData& o) const { return !(*this == o); }

  template <class V>
  void Fields(V& v) {
    v("_Letters", _Letters);
    v("_wordID", _wordID);
    v("_originalWord", _originalWord);
  }
};

#include "TolvanPlugins/Plinkett/Models/LetterData.h"

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/utf8.h"

const char* LetterStateName(LetterState state) {
  switch (state) {
    case LetterState::Hidden: return "Hidden";
    case LetterState::Hinted: return "Hinted";
    case LetterState::Found: return "Found";
    case LetterState::Chest: return "Chest";
    case LetterState::Coin: return "Coin";
  }
  return "Hidden";
}

int32_t TextHash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return static_cast<int32_t>(h);
}

int32_t LetterData::GetHashCode() const { return TextHash(std::to_string(letterID.GetHashCode()) + _Value); }
std::string LetterData::ToString() const { return _Value + "(" + letterID.ToString() + ")"; }

void LetterData::FireStatusChangedEvent(LetterState lastState) const {
  GEvent_Data_OnLetterStatusChanged e;
  e.lastState = lastState;
  e.data = *this;
  e.Description =
      std::string("Data: Letter status Changed To ") + LetterStateName(_State) + " from " + LetterStateName(lastState);
  e.FireEvent();
}

LetterData LetterData::SetState(LetterState state) {
  LetterState last = _State;
  _State = state;
  FireStatusChangedEvent(last);
  return *this;
}

LetterData LetterData::SetHinted() { return SetState(LetterState::Hinted); }
LetterData LetterData::SetCoin() { return SetState(LetterState::Coin); }
LetterData LetterData::SetFound() { return SetState(LetterState::Found); }
LetterData LetterData::SetChest() { return SetState(LetterState::Chest); }

void WordData::Initialize(const std::string& word, int32_t id) {
  _originalWord = word;
  _wordID = id;
  _Letters.clear();
  auto letters = eng::utf8::Letters(word);
  for (size_t j = 0; j < letters.size(); ++j)
    _Letters.emplace_back(letters[j], IntVector(id, static_cast<int32_t>(j)), LetterState::Hidden);
}

bool WordData::IsCompleted() const {
  if (_Letters.empty()) return false;
  for (auto& l : _Letters)
    if (l._State != LetterState::Found) return false;
  return true;
}

// Each letter's event fires before the letter is stored back, so a listener reading the list
// during the event still sees the letter's previous state.
void WordData::SetAllWordFound() {
  for (auto& l : _Letters) {
    LetterData changed = l;
    l = changed.SetFound();
  }
}

void WordData::SetAllWordHinted() {
  for (auto& l : _Letters) {
    LetterData changed = l;
    l = changed.SetHinted();
  }
}

int32_t WordData::GetHashCode() const { return TextHash(_originalWord + std::to_string(_wordID)); }

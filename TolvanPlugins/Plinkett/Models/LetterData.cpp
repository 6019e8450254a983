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

LetterData LetterData::SetState(LetterState state) {
  LetterState last = _State;
  _State = state;
  GEvent_Data_OnLetterStatusChanged e;
  e.lastState = last;
  e.data = *this;
  e.Description = std::string("Data: Letter status Changed To ") + LetterStateName(state) + " from " + LetterStateName(last);
  e.FireEvent();
  return *this;
}

LetterData LetterData::SetHinted() { return SetState(LetterState::Hinted); }
LetterData LetterData::SetCoin() { return SetState(LetterState::Coin); }
LetterData LetterData::SetFound() { return SetState(LetterState::Found); }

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

void WordData::SetAllWordFound() {
  for (auto& l : _Letters) l = l.SetFound();
}

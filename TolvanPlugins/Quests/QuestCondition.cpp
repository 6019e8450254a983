#include "TolvanPlugins/Quests/QuestCondition.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "engine/core/datetime.h"

void QuestCondition_Template::SET_QuestCondition(int id, const std::string& uniqueID, const std::string& type,
                                                 std::shared_ptr<Quest> quest, const std::string& titlekey,
                                                 const std::string& desckey, int parameter1, int parameter2) {
  _ID = id;
  _uniqueID = uniqueID;
  _Type = type;
  _Quest = quest;
  _Title_Key = titlekey;
  _Desc_Key = desckey;
  _Parameter1 = parameter1;
  _Parameter2 = parameter2;
}

void QuestCondition_Template::CopyBase(const QuestCondition_Template& o) {
  _isCompleted = o._isCompleted;
  _ID = o._ID;
  _Type = o._Type;
  _Parameter1 = o._Parameter1;
  _Parameter2 = o._Parameter2;
  _Quest = o._Quest;
  _Title_Key = o._Title_Key;
  _Desc_Key = o._Desc_Key;
}

void QuestCondition::Validate(const ValidateParameters& p) {
  Trace::Log("QM: Validando Condición => " + _Type + "(" + std::to_string(_ID) + ")");
  if (_isCompleted && !isConditionRevalidable) return;
  if (!isConditionHasPriority) {
    auto quest = MyQuest();
    if (quest && !quest->ArePriorityConditionsCompleted()) return;
  }
  if (!HasValidGoal()) {
    Trace::LogError("QM: Condition " + _Type + "(" + std::to_string(_ID) + ") has no valid goal (" +
                    std::to_string(_Parameter1) + "); not validated");
    return;
  }
  const bool result = Validate_Condition(p);
  _isCompleted = result;
  if (result) {
    if (!OnConditionCompleted.empty()) OnConditionCompleted.Invoke(this);
  } else {
    if (!OnConditionDeCompleted.empty()) OnConditionDeCompleted.Invoke(this);
  }
}

void QuestCondition::ValidateNoEvent(const ValidateParameters& p) {
  if (_isCompleted || !HasValidGoal()) return;
  if (Validate_Condition(p)) _isCompleted = true;
}

void QuestCondition::Validate_NoParameter() {
  auto* manager = QuestManager_Template::i();
  if (!manager) return;
  if (auto builder = manager->GetParametersOfType(_Type)) Validate(builder());
}

namespace {
bool Met(QuestCondition& c) {
  Trace::Log(c._Type + " Condition Cumplida");
  return true;
}
}  // namespace

bool QuestCondition_Levels::Validate_Condition(const ValidateParameters& p) {
  if (!p.ParameterBool1) return false;
  CurrentProgress = p.ParameterInt1;
  if (CurrentProgress >= _Parameter1) return Met(*this);
  FireOnProgressChange();
  return false;
}

bool QuestCondition_Counter::Validate_Condition(const ValidateParameters& p) {
  if (p.ParameterBool1) {
    ++CurrentProgress;
    if (CurrentProgress >= _Parameter1) return Met(*this);
    FireOnProgressChange();
    return false;
  }
  return CurrentProgress >= _Parameter1 ? Met(*this) : false;
}

bool QuestCondition_Tile::Validate_Condition(const ValidateParameters& p) {
  CurrentProgress = p.ParameterInt1;
  if (CurrentProgress >= _Parameter1 && p.ParameterBool1) return Met(*this);
  return false;
}

bool QuestCondition_Hint::Validate_Condition(const ValidateParameters&) {
  ++CurrentProgress;
  if (CurrentProgress >= _Parameter1) return Met(*this);
  FireOnProgressChange();
  return false;
}

bool QuestCondition_Once::Validate_Condition(const ValidateParameters& p) {
  return p.ParameterBool1 ? Met(*this) : false;
}

bool QuestCondition_Play::Validate_Condition(const ValidateParameters&) {
  const eng::DateTime today = eng::DateTime::Today();
  const int32_t date = static_cast<int32_t>(today.Ticks() / eng::TimeSpan::TicksPerDay);
  if (date > LastDatePlayed) {
    ++CurrentProgress;
    LastDatePlayed = date;
  } else if (date < LastDatePlayed) {
    Trace::LogWarning("QM: PLAY: the device date is before the last day played; not counted");
  }
  if (CurrentProgress >= _Parameter1) return Met(*this);
  LastDayOfTheYearPlayed = today.DayOfYear();
  FireOnProgressChange();
  return false;
}

bool QuestCondition_Rush::Validate_Condition(const ValidateParameters& p) {
  if (!p.ParameterBool1) return false;
  // Instants, not wall-clock readings: a change of the zone offset neither stretches nor shrinks the
  // day. A time after now was recorded under a clock since set back; how long ago it was is unknown,
  // so it no longer counts.
  const int64_t now = eng::DateTime::UtcNow().Ticks();
  std::erase_if(_horasLong, [now](int64_t packed) {
    const int64_t t = eng::DateTime::FromBinary(packed).ToUniversalTime().Ticks();
    return t > now || now - t >= eng::TimeSpan::TicksPerDay;
  });
  _horasLong.push_back(eng::DateTime::Now().ToBinary());
  if (static_cast<int>(_horasLong.size()) >= _Parameter1) return Met(*this);
  FireOnProgressChange();
  return false;
}

bool QuestCondition_Reach::Validate_Condition(const ValidateParameters& p) {
  progress = p.ParameterInt1;
  return progress >= _Parameter1 ? Met(*this) : false;
}

bool QuestCondition_HasSwordEquipped::Validate_Condition(const ValidateParameters& p) {
  if (p.ParameterBool1) return Met(*this);
  Trace::Log(_Type + " Condition Des-Cumplida");
  return false;
}

bool QuestCondition_KillEnemies::Validate_Condition(const ValidateParameters& p) {
  progress += p.ParameterInt1;
  if (progress >= _Parameter1) return Met(*this);
  if (p.ParameterInt1 > 0) FireOnProgressChange();
  return false;
}

const std::vector<std::string>& QuestConditionTypes() {
  static const std::vector<std::string> types = {"LEVELS", "TILE", "HINT",  "SHARE",      "SHOP",
                                                 "PLAY",   "RUSH", "FLASH", "SUPERFLASH", "HIDDEN"};
  return types;
}

std::shared_ptr<QuestCondition> CreateQuestCondition(const std::string& type) {
  if (type == "SUPERFLASH") return std::make_shared<QuestCondition_SuperFlash>();
  if (type == "SHARE") return std::make_shared<QuestCondition_Share>();
  if (type == "TILE") return std::make_shared<QuestCondition_Tile>();
  if (type == "LEVELS") return std::make_shared<QuestCondition_Levels>();
  if (type == "HINT") return std::make_shared<QuestCondition_Hint>();
  if (type == "FLASH") return std::make_shared<QuestCondition_Flash>();
  if (type == "HIDDEN") return std::make_shared<QuestCondition_Hidden>();
  if (type == "SHOP") return std::make_shared<QuestCondition_Shop>();
  if (type == "PLAY") return std::make_shared<QuestCondition_Play>();
  if (type == "RUSH") return std::make_shared<QuestCondition_Rush>();
  return nullptr;
}

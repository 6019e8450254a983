#pragma once
// Quest conditions: one goal of a quest (win levels, use hints, play on days, win levels within a
// day, share, ...). Each kind validates itself from a `ValidateParameters` built for its type by the
// quest manager, which validates it at the game-flow moments its flags name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Quest;

// A listener list where each listener has an owner key: adding a key already present does nothing.
template <class Arg>
class QuestEvent {
 public:
  using Handler = std::function<void(Arg)>;
  void Add(const void* key, Handler h) {
    for (auto& l : listeners_)
      if (l.first == key) return;
    listeners_.emplace_back(key, std::move(h));
  }
  void Remove(const void* key) {
    std::erase_if(listeners_, [key](auto& l) { return l.first == key; });
  }
  bool Has(const void* key) const {
    for (auto& l : listeners_)
      if (l.first == key) return true;
    return false;
  }
  void Clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  void Invoke(Arg a) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.second(a);
  }

 private:
  std::vector<std::pair<const void*, Handler>> listeners_;
};

// One validation's input.
struct ValidateParameters {
  int ParameterInt1 = 0, ParameterInt2 = 0, ParameterInt3 = 0;
  float ParameterFloat1 = 0, ParameterFloat2 = 0, ParameterFloat3 = 0;
  bool ParameterBool1 = false, ParameterBool2 = false, ParaemterBool3 = false;
  std::string ParameterString1, ParameterString2, ParameterString3;
};
using ValidateParameterHandler = std::function<ValidateParameters()>;

class QuestCondition;
using ConditionProgressHandler = QuestEvent<QuestCondition*>;

class QuestCondition_Template {
 public:
  // ---- behaviour flags (saved; set by each kind's BehaviourParameters) ----
  bool isConditionNotRequiredCondition = false;
  bool isConditionResetOnSessionStart = false;
  bool isConditionResetOnSessionFinish = false;
  bool isConditionValidateOnSessionStart = false;
  bool isConditionValidateOnBeforeSessionFinish = false;
  bool isConditionValidateOnAfterSessionFinish = false;
  bool isConditionValidateOnMenuLevelsLoad = false;
  bool isConditionValidateOnMenuLoad = false;
  bool isConditionHidden = false;
  bool isConditionHasPriority = false;
  bool isConditionDontValidateOnAddQuest = false;
  bool isConditionRevalidable = false;
  bool isConditionHasProgress = false;
  bool isConditionHasInterface = false;
  // ---- saved ----
  int32_t _ID = 0;
  std::string _uniqueID;  // the unique id of the quest it belongs to
  std::string _Type;
  std::string _Title_Key, _Desc_Key;
  int32_t _Parameter1 = 0;  // the goal
  int32_t _Parameter2 = 0;
  bool _isCompleted = false;

  // ---- not saved ----
  std::weak_ptr<Quest> _Quest;
  QuestEvent<QuestCondition*> OnConditionCompleted;
  QuestEvent<QuestCondition*> OnConditionDeCompleted;
  ConditionProgressHandler OnProgressChange;

  virtual ~QuestCondition_Template() = default;
  virtual void BehaviourParameters() {}
  virtual void SET_QuestCondition(int id, const std::string& uniqueID, const std::string& type,
                                  std::shared_ptr<Quest> quest, const std::string& titlekey,
                                  const std::string& desckey, int parameter1, int parameter2);
  virtual void ResetCondition() { _isCompleted = false; }
  virtual bool Validate_Condition(const ValidateParameters& p) = 0;

  void _Re_Set_Parameters(int par1, int par2) {
    _Parameter1 = par1;
    _Parameter2 = par2;
  }
  void SetMyParentQuest(std::shared_ptr<Quest> quest) { _Quest = quest; }
  std::shared_ptr<Quest> MyQuest() const { return _Quest.lock(); }
  bool isCompleted() const { return _isCompleted; }

  template <class V>
  void Fields(V& v) {
    v("isConditionNotRequiredCondition", isConditionNotRequiredCondition);
    v("isConditionResetOnSessionStart", isConditionResetOnSessionStart);
    v("isConditionResetOnSessionFinish", isConditionResetOnSessionFinish);
    v("isConditionValidateOnSessionStart", isConditionValidateOnSessionStart);
    v("isConditionValidateOnBeforeSessionFinish", isConditionValidateOnBeforeSessionFinish);
    v("isConditionValidateOnAfterSessionFinish", isConditionValidateOnAfterSessionFinish);
    v("isConditionValidateOnMenuLevelsLoad", isConditionValidateOnMenuLevelsLoad);
    v("isConditionValidateOnMenuLoad", isConditionValidateOnMenuLoad);
    v("isConditionHidden", isConditionHidden);
    v("isConditionHasPriority", isConditionHasPriority);
    v("isConditionDontValidateOnAddQuest", isConditionDontValidateOnAddQuest);
    v("isConditionRevalidable", isConditionRevalidable);
    v("isConditionHasProgress", isConditionHasProgress);
    v("isConditionHasInterface", isConditionHasInterface);
    v("_ID", _ID);
    v("_uniqueID", _uniqueID);
    v("_Type", _Type);
    v("_Title_Key", _Title_Key);
    v("_Desc_Key", _Desc_Key);
    v("_Parameter1", _Parameter1);
    v("_Parameter2", _Parameter2);
    v("_isCompleted", _isCompleted);
  }

 protected:
  // The copy every kind's copy constructor starts from (flags are the kind's own; not the unique id).
  void CopyBase(const QuestCondition_Template& o);
};

class QuestCondition : public QuestCondition_Template {
 public:
  virtual int GetIntCurrent() const { return 0; }
  virtual int GetIntMax() const { return _Parameter1; }
  virtual float GetFloatCurrent() const { return 0; }
  virtual float GetFloatMax() const { return static_cast<float>(_Parameter1); }

  // Validates with events (see the source for the order of the checks).
  void Validate(const ValidateParameters& p);
  // Marks the condition completed when its rule is met; no event.
  void ValidateNoEvent(const ValidateParameters& p);
  // Validates with the quest manager's parameters for this condition's type.
  void Validate_NoParameter();
  void FireOnProgressChange() { OnProgressChange.Invoke(this); }
  // A goal of 0 or less can never be a real goal: such a condition is never validated.
  bool HasValidGoal() const { return _Parameter1 > 0; }
  // The rule counts an event (a hint, a word, a win, a share) each time it runs, so it runs only on
  // its event, never when a whole quest is checked against the player's state.
  virtual bool CountsEvents() const { return false; }
};

// ---- kinds ----

// Distinct levels won.
class QuestCondition_Levels : public QuestCondition {
 public:
  static inline const std::string Type = "LEVELS";
  int32_t CurrentProgress = 0;
  QuestCondition_Levels() { BehaviourParameters(); }
  QuestCondition_Levels(const QuestCondition_Levels& o) : QuestCondition() { BehaviourParameters(); CopyBase(o); CurrentProgress = o.CurrentProgress; }
  void BehaviourParameters() override { isConditionValidateOnSessionStart = true; isConditionHasProgress = true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { CurrentProgress = 0; _isCompleted = false; }
  int GetIntCurrent() const override { return CurrentProgress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("CurrentProgress", CurrentProgress); }
};

// A counter moved by each event of its type ("FLASH", "SUPERFLASH", "HIDDEN").
class QuestCondition_Counter : public QuestCondition {
 public:
  int32_t CurrentProgress = 0;
  QuestCondition_Counter() { BehaviourParameters(); }
  void BehaviourParameters() override { isConditionDontValidateOnAddQuest = true; isConditionHasProgress = true; }
  bool CountsEvents() const override { return true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { CurrentProgress = 0; _isCompleted = false; }
  int GetIntCurrent() const override { return CurrentProgress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("CurrentProgress", CurrentProgress); }

 protected:
  void CopyCounter(const QuestCondition_Counter& o) { CopyBase(o); CurrentProgress = o.CurrentProgress; }
};
class QuestCondition_Flash : public QuestCondition_Counter {
 public:
  static inline const std::string Type = "FLASH";
  QuestCondition_Flash() = default;
  QuestCondition_Flash(const QuestCondition_Flash& o) : QuestCondition_Counter() { CopyCounter(o); }
};
class QuestCondition_SuperFlash : public QuestCondition_Counter {
 public:
  static inline const std::string Type = "SUPERFLASH";
  QuestCondition_SuperFlash() = default;
  QuestCondition_SuperFlash(const QuestCondition_SuperFlash& o) : QuestCondition_Counter() { CopyCounter(o); }
};
// Hidden (bonus) words found.
class QuestCondition_Hidden : public QuestCondition_Counter {
 public:
  static inline const std::string Type = "HIDDEN";
  QuestCondition_Hidden() = default;
  QuestCondition_Hidden(const QuestCondition_Hidden& o) : QuestCondition_Counter() { CopyCounter(o); }
};

// Reach a level id (won).
class QuestCondition_Tile : public QuestCondition {
 public:
  static inline const std::string Type = "TILE";
  int32_t CurrentProgress = 0;
  QuestCondition_Tile() { BehaviourParameters(); }
  QuestCondition_Tile(const QuestCondition_Tile& o) : QuestCondition() { BehaviourParameters(); CopyBase(o); CurrentProgress = o.CurrentProgress; }
  void BehaviourParameters() override { isConditionValidateOnBeforeSessionFinish = true; isConditionHasProgress = true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { _isCompleted = false; }
  int GetIntCurrent() const override { return CurrentProgress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("CurrentProgress", CurrentProgress); }
};

// Hints used.
class QuestCondition_Hint : public QuestCondition {
 public:
  static inline const std::string Type = "HINT";
  int32_t CurrentProgress = 0;
  QuestCondition_Hint() { BehaviourParameters(); }
  QuestCondition_Hint(const QuestCondition_Hint& o) : QuestCondition() { BehaviourParameters(); CopyBase(o); CurrentProgress = o.CurrentProgress; }
  void BehaviourParameters() override { isConditionHasProgress = true; }
  bool CountsEvents() const override { return true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { CurrentProgress = 0; _isCompleted = false; }
  int GetIntCurrent() const override { return CurrentProgress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("CurrentProgress", CurrentProgress); }
};

// Met by one event of its type ("SHARE", "SHOP").
class QuestCondition_Once : public QuestCondition {
 public:
  bool CountsEvents() const override { return true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); }
};
class QuestCondition_Share : public QuestCondition_Once {
 public:
  static inline const std::string Type = "SHARE";
  QuestCondition_Share() = default;
  QuestCondition_Share(const QuestCondition_Share& o) : QuestCondition_Once() { CopyBase(o); }
};
class QuestCondition_Shop : public QuestCondition_Once {
 public:
  static inline const std::string Type = "SHOP";
  QuestCondition_Shop() = default;
  QuestCondition_Shop(const QuestCondition_Shop& o) : QuestCondition_Once() { CopyBase(o); }
};

// Play on a number of different days (the device's local date).
class QuestCondition_Play : public QuestCondition {
 public:
  static inline const std::string Type = "PLAY";
  int32_t CurrentProgress = 0;
  int32_t LastDayOfTheYearPlayed = -1;
  // The local date of the last day counted, as days since 0001-01-01; -1 before the first. Only a
  // later date counts, so a clock set back (and then forward again) never counts a day twice.
  int32_t LastDatePlayed = -1;
  QuestCondition_Play() { BehaviourParameters(); }
  QuestCondition_Play(const QuestCondition_Play& o) : QuestCondition() {
    BehaviourParameters(); CopyBase(o); CurrentProgress = o.CurrentProgress;
    LastDayOfTheYearPlayed = o.LastDayOfTheYearPlayed; LastDatePlayed = o.LastDatePlayed;
  }
  // A day counts when the player opens the menu or starts a level.
  void BehaviourParameters() override {
    isConditionHasProgress = true; isConditionValidateOnMenuLoad = true; isConditionValidateOnSessionStart = true;
  }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { CurrentProgress = 0; _isCompleted = false; }
  int GetIntCurrent() const override { return CurrentProgress; }
  template <class V> void Fields(V& v) {
    QuestCondition_Template::Fields(v);
    v("CurrentProgress", CurrentProgress);
    v("LastDayOfTheYearPlayed", LastDayOfTheYearPlayed);
    v("LastDatePlayed", LastDatePlayed);
  }
};

// Win a number of levels within 24 hours.
class QuestCondition_Rush : public QuestCondition {
 public:
  static inline const std::string Type = "RUSH";
  // The win times in their packed 64-bit form, oldest first.
  std::vector<int64_t> _horasLong;
  QuestCondition_Rush() { BehaviourParameters(); }
  QuestCondition_Rush(const QuestCondition_Rush& o) : QuestCondition() { BehaviourParameters(); CopyBase(o); _horasLong = o._horasLong; }
  void BehaviourParameters() override {
    isConditionHasProgress = true; isConditionHasInterface = true; isConditionValidateOnBeforeSessionFinish = true;
  }
  bool CountsEvents() const override { return true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { _horasLong.clear(); _isCompleted = false; }
  int GetIntCurrent() const override { return static_cast<int>(_horasLong.size()); }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("_horasLong", _horasLong); }
};

// ---- kinds with no type string: no quest-table row names them and the profile keeps no list of
// them; a caller creates one directly and validates it with parameters it builds itself. ----

// A number read from the player's state (passed in ParameterInt1) reaches the goal. Checked when the
// levels map loads.
class QuestCondition_Reach : public QuestCondition {
 public:
  int32_t progress = 0;
  QuestCondition_Reach() { BehaviourParameters(); }
  void BehaviourParameters() override { isConditionValidateOnMenuLevelsLoad = true; isConditionHasProgress = true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  int GetIntCurrent() const override { return progress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("progress", progress); }

 protected:
  void CopyReach(const QuestCondition_Reach& o) { CopyBase(o); progress = o.progress; }
};
// Levels won (the number of distinct levels completed).
class QuestCondition_Stars : public QuestCondition_Reach {
 public:
  QuestCondition_Stars() = default;
  QuestCondition_Stars(const QuestCondition_Stars& o) : QuestCondition_Reach() { CopyReach(o); }
};
// The coin balance.
class QuestCondition_Money : public QuestCondition_Reach {
 public:
  QuestCondition_Money() = default;
  QuestCondition_Money(const QuestCondition_Money& o) : QuestCondition_Reach() { CopyReach(o); }
};

// A state that may come and go (ParameterBool1): validated again after completion, it may fall back
// to not completed; it never holds its quest back and is validated before the other conditions.
class QuestCondition_HasSwordEquipped : public QuestCondition {
 public:
  QuestCondition_HasSwordEquipped() { BehaviourParameters(); }
  QuestCondition_HasSwordEquipped(const QuestCondition_HasSwordEquipped& o) : QuestCondition() {
    BehaviourParameters(); CopyBase(o);
  }
  void BehaviourParameters() override {
    isConditionHidden = true; isConditionHasPriority = true; isConditionRevalidable = true;
    isConditionNotRequiredCondition = true;
  }
  bool Validate_Condition(const ValidateParameters& p) override;
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); }
};

// Adds the count passed in ParameterInt1 to its progress. A reset clears the progress only.
class QuestCondition_KillEnemies : public QuestCondition {
 public:
  int32_t progress = 0;
  QuestCondition_KillEnemies() { BehaviourParameters(); }
  QuestCondition_KillEnemies(const QuestCondition_KillEnemies& o) : QuestCondition() {
    BehaviourParameters(); CopyBase(o); progress = o.progress;
  }
  void BehaviourParameters() override { isConditionHasProgress = true; isConditionDontValidateOnAddQuest = true; }
  bool CountsEvents() const override { return true; }
  bool Validate_Condition(const ValidateParameters& p) override;
  void ResetCondition() override { progress = 0; }
  int GetIntCurrent() const override { return progress; }
  template <class V> void Fields(V& v) { QuestCondition_Template::Fields(v); v("progress", progress); }
};

// Creates a condition of the kind of a type string; null for any other string.
std::shared_ptr<QuestCondition> CreateQuestCondition(const std::string& type);
// The type strings the quest table may use, in the order quests gather their conditions.
const std::vector<std::string>& QuestConditionTypes();

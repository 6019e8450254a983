#pragma once
// The consent actions: how an applied answer reaches the ad mediation flags, the Meta data-processing
// options, the game's no-ads state and the analytics. Each kind acts through `DoAction`, which lets it
// act only as its repeatability allows (see CMP_Action::DoAction).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"

namespace TolvanCMP::Actions {

using Data::CMP_ActionData;
using Data::CMP_Response;

class CMP_Action {
 public:
  CMP_ActionData ActionData;
  CMP_Response Response;
  bool hasData = true;

  virtual ~CMP_Action() = default;
  // Runs the kind's effect when allowed: `repeatable` > 0, or < 0 and the kind repeats, or a new answer.
  virtual bool DoAction();
  virtual bool Repeatable() const = 0;
  virtual bool Equals(const CMP_Action& other) const;
  virtual size_t GetHashCode() const;
  virtual std::string ToString() const;

 protected:
  virtual void doAction() = 0;
  static void Log(const std::string& text);
  static void LogError(const std::string& text);
  // "true"/"false" in any case (blanks allowed), else an integer (> 0 is true); nothing otherwise.
  std::optional<bool> ReadFlag() const;
};

// Actions equal by kind alone.
class CMP_Action_Exclusive : public CMP_Action {
 public:
  bool Equals(const CMP_Action& other) const override;
  size_t GetHashCode() const override;
};

class CMP_Action_NoAds : public CMP_Action {
 public:
  static inline const std::string TYPE = "noads";
  static inline bool NoAds = false;
  bool Repeatable() const override { return false; }

 protected:
  void doAction() override;
};

class CMP_Action_SetTagForChildDirectedTreatment_COPPA : public CMP_Action {
 public:
  static inline const std::string TYPE = "setTagForChildDirectedTreatment";
  static inline bool isChildTreatmentActive = false;
  static inline bool value = false;
  bool Repeatable() const override { return true; }

 protected:
  void doAction() override;
};

class CMP_Action_SetTagForUnderAgeOfConsent_GDPR : public CMP_Action {
 public:
  static inline const std::string TYPE = "setTagForUnderAgeOfConsent";
  static inline bool isUnderAgeOfConsentActive = false;
  static inline bool value = false;
  bool Repeatable() const override { return true; }

 protected:
  void doAction() override;
};

class CMP_Action_MaxGDPRConsent : public CMP_Action {
 public:
  static inline const std::string TYPE = "MaxGDPRConsent";
  bool Repeatable() const override { return true; }

 protected:
  void doAction() override;
};

class CMP_Action_MaxCCPAConsent : public CMP_Action {
 public:
  static inline const std::string TYPE = "MaxCCPAConsent";

  struct MetaLDUOptions {
    static inline const std::string METALDU_HEADER = "META_LDU:";
    static inline const std::string METALDU_ITEMS_SEPARATOR = "|";
    static inline const std::string METALDU_ITEMS_HEADER_SEPARATOR = "{";
    static inline const std::string METALDU_ITEMS_FINISHER = "}";
    static inline const std::string METALDU_PARAMETERS_SEPARATOR = ",";
    std::string Region;
    std::string ParameterString;
    int Country = 0;
    int State = 0;
    bool operator==(const MetaLDUOptions&) const = default;
    static std::vector<MetaLDUOptions> FromString(const std::string& text);
  };

  static inline bool IsCCPAActive = false;
  static inline bool IsCCPAConsent = false;
  static inline std::vector<MetaLDUOptions> LDUOptions;

  bool Repeatable() const override { return true; }
  void SetConsent(bool consent);
  // Applies the Meta limited-data-use options for the current answer (the ad module calls it right
  // before it initialises the mediation service).
  static void CheckMetaLDU();
  static void ManualMetaLDU();

 protected:
  void doAction() override;
};

class CMP_Action_MediationConsent : public CMP_Action {
 public:
  static inline const std::string TYPE = "mediationConsent";
  bool Repeatable() const override { return true; }

 protected:
  void doAction() override {}
};

class CMP_Action_TrowAnalytic : public CMP_Action {
 public:
  static inline const std::string TYPE = "analytic";
  bool Repeatable() const override { return false; }

 protected:
  void doAction() override;
};

class CMP_Action_AddExtras : public CMP_Action {
 public:
  static inline const std::string TYPE = "addExtra";
  static inline const std::string defaultValidAdTypes = "1,2,3,4,5";
  bool Repeatable() const override { return true; }
  const std::vector<int>& GetAdValidAdTypes();

 protected:
  void doAction() override {}

 private:
  std::optional<std::vector<int>> validAdTypes;
};

using ActionPtr = std::shared_ptr<CMP_Action>;

class CMP_ActionManager {
 public:
  // The action of the record's kind, or null for an unknown kind (logged).
  static ActionPtr GetActionObject(const CMP_ActionData& record, const CMP_Response& answer);
  // The default list: records in order, unknown kinds and repeated actions left out.
  static std::vector<ActionPtr> GetActionObjects(const Data::ActionList& records, const CMP_Response& answer);
  // The actions of the rules' held answers into `all`; returns the aliases of the rules that had a list.
  static std::vector<std::string> GetActionObjects(const std::vector<std::shared_ptr<Data::CMP_Rule>>& rules,
                                                   std::vector<ActionPtr>& all);
};

}  // namespace TolvanCMP::Actions

#pragma once
// The consent data: the remote record "CMP_2" (rules with their pop-up texts and action lists), the
// answer `CMP_Response` and the answer store `CMP_ProfileData` kept in the player profile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TolvanCMP::Data {

// One consent action (what an answer does; see Actions/CMP_Actions.h).
struct CMP_ActionData {
  std::string actionType;
  int32_t repeatable = -1;  // -1: the kind's default; 0: only for an answer given in this run; 1+: always
  std::string parameter1, parameter2, parameter3, parameter4, parameter5, parameter6, parameter7;

  // Equal kind and parameters; `repeatable` is not compared.
  bool operator==(const CMP_ActionData& o) const;
  size_t Hash() const;
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("actionType", actionType);
    v("repeatable", repeatable);
    v("parameter1", parameter1);
    v("parameter2", parameter2);
    v("parameter3", parameter3);
    v("parameter4", parameter4);
    v("parameter5", parameter5);
    v("parameter6", parameter6);
    v("parameter7", parameter7);
  }
};
// Two missing records are equal, one missing record is not.
bool SameActionData(const std::shared_ptr<CMP_ActionData>& a, const std::shared_ptr<CMP_ActionData>& b);

using ActionList = std::vector<CMP_ActionData>;

// Texts, buttons and behaviour of a rule's consent pop-up.
struct CMP_PopUpParameters {
  std::string alias;
  int32_t options = 1;
  std::string string_title, string_txt;
  int32_t fontSize_txt = 30;
  std::string string_button1, string_button2, string_button3;
  int32_t style_button1 = 1, style_button2 = 2, style_button3 = 2;
  int32_t otherButton_closeButton = 0;
  int32_t otherButton_androidBack = 0;
  int32_t otherButton_backgroundClick = 0;

  template <class V>
  void Fields(V& v) {
    v("alias", alias);
    v("options", options);
    v("string_title", string_title);
    v("string_txt", string_txt);
    v("fontSize_txt", fontSize_txt);
    v("string_button1", string_button1);
    v("string_button2", string_button2);
    v("string_button3", string_button3);
    v("style_button1", style_button1);
    v("style_button2", style_button2);
    v("style_button3", style_button3);
    v("otherButton_closeButton", otherButton_closeButton);
    v("otherButton_androidBack", otherButton_androidBack);
    v("otherButton_backgroundClick", otherButton_backgroundClick);
  }
};

class CMP_Rule;

// A player's answer to one rule. The empty answer (all fields empty) means "no answer".
class CMP_Response {
 public:
  std::string alias;
  int32_t response = 0;
  std::string regionApplied;
  std::string userRegion;
  bool isPermanent = false;
  bool isNew = false;  // given in this run; never saved

  CMP_Response() = default;
  CMP_Response(std::string alias, int response, std::string regionApplied, std::string userRegion, bool isPermanent,
               bool isNew)
      : alias(std::move(alias)), response(response), regionApplied(std::move(regionApplied)),
        userRegion(std::move(userRegion)), isPermanent(isPermanent), isNew(isNew) {}

  const std::string& Alias() const { return alias; }
  int Response() const { return response; }
  const std::string& RegionApplied() const { return regionApplied; }
  const std::string& UserRegion() const { return userRegion; }
  bool IsPermanent() const { return isPermanent; }
  bool IsNew() const { return isNew; }
  bool IsEmpty() const { return alias.empty() && response == 0 && regionApplied.empty() && userRegion.empty() && !isPermanent; }
  std::string ID() const { return CreateID(alias, regionApplied); }
  static std::string CreateID(const std::string& alias, const std::string& regionApplied) {
    return alias + "|" + regionApplied;
  }

  // A new answer (isNew true). It is temporary only when the player is known by country alone and the
  // rule names sub-regions of that country; see the .cpp.
  static CMP_Response CreateResponse(const CMP_Rule& rule, int response, const std::string& regionApplied,
                                     const std::string& userRegion, bool forcePermanent);
  static CMP_Response CreateResponse(const std::string& alias, int response, const std::vector<std::string>& ruleRegions,
                                     const std::string& regionApplied, const std::string& userRegion,
                                     bool forcePermanent);

  bool operator==(const CMP_Response&) const = default;

  template <class V>
  void Fields(V& v) {
    v("alias", alias);
    v("response", response);
    v("regionApplied", regionApplied);
    v("userRegion", userRegion);
    v("isPermanent", isPermanent);
  }
};

class CMP_Rule {
 public:
  std::string alias;
  bool handledByGoogleCMP = false;
  int32_t googleCMPType = 1;
  std::vector<std::string> regionCodes;
  std::shared_ptr<CMP_PopUpParameters> popUpData;
  std::shared_ptr<ActionList> button1_actionList, button2_actionList, button3_actionList;
  bool isForResidents = true;

  const std::string& Alias() const { return alias; }
  bool HandledByGoogleCMP() const { return handledByGoogleCMP; }
  int GoogleCMPType() const { return googleCMPType; }
  const std::vector<std::string>& RegionCodes() const { return regionCodes; }
  bool IsForResidents() const { return isForResidents; }
  const ActionList* Button1_ActionList() const { return button1_actionList.get(); }
  const ActionList* Button2_ActionList() const { return button2_actionList.get(); }
  const ActionList* Button3_ActionList() const { return button3_actionList.get(); }
  // The pop-up data with the rule's alias written in; null when the rule has none.
  std::shared_ptr<CMP_PopUpParameters> PopUpData();
  bool IsOk() const { return !alias.empty() && popUpData != nullptr; }
  bool IsRegionCodePresent(const std::string& code) const;
  bool RuleNeedsRegionComplete() const;
  // The answer being applied with this rule (run time only, never read or written as JSON).
  const CMP_Response& Response() const { return response_; }
  void SetResponse(CMP_Response r) { response_ = std::move(r); }
  // The action list of the held answer's button, or null.
  const ActionList* GetActionData() const;

  template <class V>
  void Fields(V& v) {
    v("alias", alias);
    v("handledByGoogleCMP", handledByGoogleCMP);
    v("googleCMPType", googleCMPType);
    v("regionCodes", regionCodes);
    v("popUpData", popUpData);
    v("button1_actionList", button1_actionList);
    v("button2_actionList", button2_actionList);
    v("button3_actionList", button3_actionList);
    v("isForResidents", isForResidents);
  }

 private:
  CMP_Response response_;
};

// The remote record "CMP_2".
class CMP_RCData {
 public:
  static inline const std::string RC_KEY = "CMP_2";

  std::string gdprAlias = "GDPR";
  std::string ccpaAlias = "CCPA";
  // Written as every player region is ("US-CA").
  std::string californiaRegionCode = "US-CA";
  std::shared_ptr<ActionList> default_actionList;
  std::vector<std::shared_ptr<CMP_Rule>> rules;

  const std::string& GdprAlias() const { return gdprAlias; }
  const std::string& CcpaAlias() const { return ccpaAlias; }
  // An underscore form ("US_CA") is read as the hyphen form, since player codes never carry one.
  std::string CaliforniaRegionCode() const;
  const std::vector<std::shared_ptr<CMP_Rule>>& Rules() const { return rules; }
  const ActionList* Default_ActionList() const { return default_actionList.get(); }
  void SetNewRules(std::vector<std::shared_ptr<CMP_Rule>> r) { rules = std::move(r); }
  bool ContainsRule(const std::string& alias) const;
  std::shared_ptr<CMP_Rule> GetRule(const std::string& alias) const;

  template <class V>
  void Fields(V& v) {
    v("gdprAlias", gdprAlias);
    v("ccpaAlias", ccpaAlias);
    v("californiaRegionCode", californiaRegionCode);
    v("default_actionList", default_actionList);
    v("rules", rules);
  }
};

// The answer store in the player profile: at most one answer per rule alias, in insertion order.
class CMP_ProfileData {
 public:
  std::vector<CMP_Response> responses;
  int32_t currentResponseIndex = -1;

  std::vector<CMP_Response>& Responses() { return responses; }
  const std::vector<CMP_Response>& Responses() const { return responses; }
  bool IsCurrentResponseSet() const { return currentResponseIndex >= 0; }
  CMP_Response GetCurrentResponse() const;
  void ClearCurrentResponse() { currentResponseIndex = -1; }
  bool IsReponseInList(const std::string& alias) const;
  CMP_Response GetResponseFromList(const std::string& alias) const;
  void AddResponseToList(const CMP_Response& response, bool isCurrent);
  // Replace-or-append, always current; true when appended.
  bool SetResponseAsCurrent(const CMP_Response& response);
  void DeleteResponseFromList(const std::string& alias);
  void PurgeTemporalResponses();
  std::vector<std::shared_ptr<CMP_Rule>> CheckIfRulesNotPresent(const std::vector<std::shared_ptr<CMP_Rule>>& rules) const;
  std::vector<std::shared_ptr<CMP_Rule>> FillAndFilterRulesWithResponses(
      const std::vector<std::shared_ptr<CMP_Rule>>& rules) const;
  bool LookForResponseWithRegionApplied(const std::string& regionCode, const std::vector<std::shared_ptr<CMP_Rule>>& allRules,
                                        bool isResident, CMP_Response& response) const;

  template <class V>
  void Fields(V& v) {
    v("responses", responses);
    v("currentResponseIndex", currentResponseIndex);
  }

 private:
  void RemoveAt(size_t index);
};

}  // namespace TolvanCMP::Data

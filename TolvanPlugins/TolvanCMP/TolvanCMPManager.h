#pragma once
// The consent module "CMP": at start it decides from the player's region and the rules of "CMP_2"
// which consent applies, asks the player (the own pop-up "CMPPopUp" or the platform consent form),
// keeps the answer in the profile and runs the answer's actions. It reports ready only once the
// consent is settled, and always does: every error path ends in the ready report.
//
// For other modules:
//   TolvanCMPManager::CurrentResponse(), IsEUUser(), IsCCPAUser(), CMP_Popups_Opened
//   TolvanCMPManager::IsOnDemandPopUpAvalaible() / OnDemandRuleUpdate(cb)   (the settings panel's privacy button)
//   TolvanCMP::ConsentFlags (Actions/ConsentFlags.h)                          (the ad module)
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "TolvanPlugins/TolvanCMP/Actions/CMP_Actions.h"
#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"
#include "TolvanPlugins/TolvanCMP/GoogleCMP/GoogleCMPAndroid.h"
#include "engine/core/routine.h"

class TolvanCMPManager {
 public:
  using CMP_Response = TolvanCMP::Data::CMP_Response;
  using CMP_Rule = TolvanCMP::Data::CMP_Rule;
  using RulePtr = std::shared_ptr<CMP_Rule>;
  using TolvanUMPData = GoogleCMPAndroid::TolvanUMPData;

  static inline const std::string CMP_EMPTY_RULE = "EmptyRule";
  static inline const std::string CMP_POPUP_NAME = "CMPPopUp";
  // How long the platform form may take to answer before the classic path takes over (real time).
  static inline float PlatformFormTimeoutSeconds = 120.0f;

  struct FilteredRule {
    RulePtr Rule;
    std::string RegionApplied;
  };
  struct RuleCheck {
    enum class RuleCheckResult {
      RuleNotset = 0,
      OK = 1,
      RuleNoLongerPresent = 2,
      RegionNoLongerPresentInRule = 3,
      BetterRuleFound = 4,
      ResponseRegionIsIncomplete = 5,
      ResponseDoesNotApply = 6
    };
    RuleCheckResult Result = RuleCheckResult::RuleNotset;
    std::optional<FilteredRule> Rule;
  };
  enum class IABTCConcept { Purpose = 0, Vendor = 1, PurposeLI = 2, VendorLI = 3 };

  // What the module reaches outside itself; unset, the pop-up registry's named panels. Tests replace them.
  struct Hooks {
    // Opens the named pop-up; false when it cannot be shown (the question then answers at once).
    std::function<bool(const std::string& name)> openPopUp;
    // Whether the named pop-up is still showing (a pop-up closed without its report ends the wait).
    std::function<bool(const std::string& name)> isPopUpActive;
  };
  static Hooks hooks;

  // ---- state for the run ----
  static std::vector<std::string> CMP_Popups_Opened;
  static bool HandledByGoogleCMP;

  // ---- start-up and settings ----
  static void InitializeCMP(std::function<void()> ready);
  // Whether the settings panel offers its privacy button: a rule was applied with actions, or the
  // player's question was left without a choice (answer 0), or the platform form asks for it.
  static bool IsOnDemandPopUpAvalaible();
  // Asks again; the new answer is stored and applied at once, then given to the callback. A
  // dismissal (answer 0) keeps the earlier answer, applies and sends nothing, and gives the
  // callback the earlier answer.
  static void OnDemandRuleUpdate(std::function<void(CMP_Response)> callback);
  // The profile adaptation of version 44: carries the old dialog's answer over at the next start.
  static void AdaptFromOld();
  // The old answer as stored: 0 none, 1 yes, 2 no.
  static void AdaptFromOld(int oldAnswer);

  // ---- queries ----
  static CMP_Response CurrentResponse();
  static bool IsCurrentResponseSet();
  // An answer of 0 (or less) to a rule: the question was closed without a choice, so it counts as
  // not answered and is asked again at the next start.
  static bool IsUnanswered(const CMP_Response& answer);
  static bool IsEUUser();
  static bool IsCCPAUser();
  static std::shared_ptr<TolvanUMPData> ConsentData() { return _consentData; }
  static bool HasConsentFor(int number) { return HasConsentFor(IABTCConcept::Purpose, number); }
  static bool HasConsentFor(IABTCConcept kind, int number);
  static std::string CMP_GDPR_ALIAS() { return RCData().GdprAlias(); }
  static std::string CMP_CCPA_ALIAS() { return RCData().CcpaAlias(); }
  static std::string CMP_CALIFORNIA_REGIONCODE() { return RCData().CaliforniaRegionCode(); }
  static TolvanCMP::Data::CMP_RCData& RCData();
  static bool IsEUUserAndroid();
  static std::string RegionIsoCode();
  static RegionData::RegionDataType RegionDataType();
  // The profile's answer store (a run-local one when there is no profile yet).
  static TolvanCMP::Data::CMP_ProfileData& p();
  static TolvanCMP::Data::CMP_ProfileData& profileData() { return p(); }
  static const std::vector<std::string>& RulesApplied() { return rulesApplied; }
  // For the status line: "asking" while a question is open, else the current answer ("GDPR:1") or "none".
  static std::string StatusText();
  static const std::vector<TolvanCMP::Actions::ActionPtr>& Actions() { return actions; }

  // ---- the steps (public for tests) ----
  static std::vector<FilteredRule> FilterRulesByUserRegion(const std::vector<RulePtr>& rules, const std::string& code,
                                                           bool admitMissingRegion);
  static std::optional<FilteredRule> FilterOneRule(const RulePtr& rule, const std::string& code, bool admitMissingRegion,
                                                   bool equalityConstraint);
  static std::vector<RulePtr> FilterRulesByUserRegion_NoRegion(const std::vector<FilteredRule>& filtered);
  static RuleCheck CheckRule(const CMP_Response& answer, bool residents);
  static void ApplyRule(const CMP_Response& answer);

 private:
  static void AdaptResponseNow();
  static bool IsGoogleCMPActiveInRules();
  static void PassCMPControlToGoogle(std::function<void(bool, std::shared_ptr<TolvanUMPData>)> done, bool settings);
  static void ClassicCMPInit(std::function<void()> ready);
  static bool OfflineGDPRException();
  static void FixGDPR_EUResponse();
  static void ManageRules();
  static void FixIncompleteResponses();
  static void Residents_CheckCurrentRule();
  static std::optional<FilteredRule> Residents_LookForNewRule();
  static void Residents_MarkAsNA(const RulePtr& except);
  static void CheckForPopUpOrFinish(std::optional<FilteredRule> r);
  static std::optional<FilteredRule> NonResidents_LookForNewRule();
  static std::optional<FilteredRule> NonResidents_CheckNonResidentResponse();
  static std::string LookupCode(const CMP_Response& answer);
  static std::vector<RulePtr> Candidates(bool residents);
  // `atStart`: the closes are recorded in CMP_Popups_Opened (not for a question asked from the settings).
  static void ShowPopUpSequence(std::vector<FilteredRule> rules, std::function<void(std::vector<CMP_Response>)> done,
                                bool atStart = true);
  static eng::Routine ShowPopUpRoutine(std::vector<FilteredRule> rules,
                                       std::function<void(std::vector<CMP_Response>)> done, bool atStart);
  static void AfterPopUpRoutine(const std::vector<CMP_Response>& answers);
  static void Ready();
  static eng::Behaviour* Host();
 public:
  // Back to the state of a new run (the reset registry calls it).
  static void ResetStatics();

 private:

  static std::function<void()> InitCallback;
  static bool isNonResident;
  static CMP_Response nonResidentResponse;
  static std::vector<TolvanCMP::Actions::ActionPtr> actions;
  static std::vector<std::string> rulesApplied;
  // The rule applied with answer 0 by the last application (empty when none): the settings ask it.
  static std::string unansweredRule;
  static std::shared_ptr<TolvanUMPData> _consentData;
  static bool adapted;
  static int adaptedGDPRResponse;

  friend class CMPInitializer;
};

// Module "CMP" (required): settles the consent before the ad module and the game start.
class CMPInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "CMP";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_CMP";
  // After the profile adaptation, so an old answer is carried over before it is needed.
  static inline const TolvanNameList Dependencies =
      MakeNames({"PopUps", "GameFlow: Data Load", "TimeSystem", "Remote Config", "GameFlow: Profile Adaptation"});

  // Registers the module and fills the game flow's consent hooks.
  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
  // The game flow's consent hooks (also done by AttachToInitialization).
  static void InstallHooks();
};

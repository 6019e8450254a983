#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"

#include <memory>
#include <vector>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "platform/android/android_utils.h"

TolvanAndroidUtils::AndroidCountryCode::AndroidCountryCode(const std::string& answer) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t comma = answer.find(',', start);
    pieces.push_back(answer.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (pieces.size() == 2) {
    CountryCode = pieces[1];
    if (pieces[0] == "sim") {
      ExtractionMethod = CountryExtractionType::sim;
    } else if (pieces[0] == "network") {
      ExtractionMethod = CountryExtractionType::network;
    } else {
      ExtractionMethod = CountryExtractionType::unknown;
    }
    return;
  }
  Trace::LogError("AndroidUtils.Geoloc.GetCountryCode returned bad amount of parameters");
  CountryCode = "";
  ExtractionMethod = CountryExtractionType::unknown;
}

bool TolvanAndroidUtils::isEuUser() { return platform::android::Helper()->IsEU(); }

TolvanAndroidUtils::AndroidCountryCode TolvanAndroidUtils::CountryCode() {
  return AndroidCountryCode(platform::android::Helper()->GetCountryCode());
}

void TolvanAndroidUtils::ShowAndroidToast(const std::string& message) { platform::android::Helper()->Toast(message); }

void TolvanAndroidUtils::ShowAndroidDialog(const std::string& description, const std::string& positive,
                                           const std::string& negative, const std::string& neutral,
                                           std::function<void(int)> onClick) {
  // The proxy stays alive for the dialog: the library holds it until a button is pressed.
  auto proxy = std::make_shared<AndroidAlertDialogCallback>();
  proxy->OnClickEvent = std::move(onClick);
  platform::android::Helper()->ShowDialog(description, positive, negative, neutral,
                                          [proxy](int whichButton) { proxy->OnClick(whichButton); });
}

int TolvanAndroidUtils::GetAndroidSDKLevel() { return platform::android::Helper()->GetSDKLevel(); }

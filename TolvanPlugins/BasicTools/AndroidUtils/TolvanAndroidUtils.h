#pragma once
// The bridge to the maker's Android helper library: the EU test, the device's country code, a native
// toast, a native alert dialog and the Android API level. It adds no caching and no fallback: a failure
// of the library reaches the caller as an exception.
#include <functional>
#include <string>

class TolvanAndroidUtils {
 public:
  enum class CountryExtractionType { unknown = 0, sim = 1, network = 2 };

  struct AndroidCountryCode {
    std::string CountryCode;  // "" when the answer cannot be read
    CountryExtractionType ExtractionMethod = CountryExtractionType::unknown;

    AndroidCountryCode() = default;
    // From the library's answer "method,code" (an answer of another shape is logged and gives "").
    explicit AndroidCountryCode(const std::string& answer);

    template <class V>
    void Fields(V& v) {
      v("CountryCode", CountryCode);
      v("ExtractionMethod", ExtractionMethod);
    }
  };

  // Receives the dialog's clicks from the library.
  class AndroidAlertDialogCallback {
   public:
    std::function<void(int)> OnClickEvent;
    void OnClick(int whichButton) {
      if (OnClickEvent) OnClickEvent(whichButton);
    }
  };

  static bool isEuUser();
  static AndroidCountryCode CountryCode();
  static void ShowAndroidToast(const std::string& message);
  static void ShowAndroidDialog(const std::string& description, const std::string& positive,
                                const std::string& negative, const std::string& neutral, std::function<void(int)> onClick);
  static int GetAndroidSDKLevel();
};

#include "TolvanPlugins/Toasts/ToastInitializer.h"

#include "TolvanPlugins/Toasts/Toast.h"
#include "platform/android/android_utils.h"

void ToastInitializer::AttachToInitialization() {
  if (!eng::Application::isPlaying()) return;
  Toast::RegisterDefaultTemplates();
  AttachIfPlaying<ToastInitializer>();
}

void ToastInitializer::Initialize(TolvanInitParameters parameters) {
  Toast::Initialize(nullptr);
  // The desktop's toasts become the in-window toast.
  platform::android::SetToastPresenter([](const std::string& text) { Toast::ShowInWindow(text); });
  if (parameters.Callback) parameters.Callback();
}

#include "TolvanPlugins/PopUps/PopUpInitializer.h"

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"

void PopUpInitializer::AttachToInitialization() {
  if (!eng::Application::isPlaying()) return;
  PopUp_Template::RegisterDefaultTemplates();
  AttachIfPlaying<PopUpInitializer>();
}

void PopUpInitializer::Initialize(TolvanInitParameters parameters) {
  // The back key's broadcast says whether a pop-up was open at the press.
  GameFlow_Template::IsAnyPopUpActive = [] { return PopUp_Template::local() && PopUp_Template::IsAnyPopUpActive(); };
  PopUp_Template::Initialize(parameters.Callback);
}

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

#include "TolvanPlugins/Packeter/TolvanController.h"

void TolvanInitializer::AttachToTolvanInitialization(const std::string& tolvanName,
                                                     std::shared_ptr<TolvanInitializer> initializer) {
  TolvanController::AttachInitialization(tolvanName, std::move(initializer));
}

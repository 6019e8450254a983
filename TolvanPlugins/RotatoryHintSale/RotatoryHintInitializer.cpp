#include "TolvanPlugins/RotatoryHintSale/RotatoryHintInitializer.h"

#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"

void RotatoryHintInitializer::AttachToInitialization() { AttachIfPlaying<RotatoryHintInitializer>(); }

void RotatoryHintInitializer::Initialize(TolvanInitParameters parameters) {
  RotatoryHintManager::Initialize();
  if (parameters.Callback) parameters.Callback();
}

#pragma once
// Marks the canvas drawn in front of the pop-ups; it has no behaviour of its own.
#include "engine/core/game_object.h"

class FakeFGCanvas : public eng::Behaviour {};

// The services that reach into the engine: frame rate and the touch test.
#include "app/MoCommonUtil.h"

#include "engine/Director.h"

namespace {
constexpr double kFastInterval = 1.0 / 60.0;
constexpr double kSlowInterval = 0.5;
}  // namespace

void MoCommonUtil::setFPSFast() { engine::Director::getInstance()->setAnimationInterval(kFastInterval); }

void MoCommonUtil::setFPSSlow() { engine::Director::getInstance()->setAnimationInterval(kSlowInterval); }

// The test program's scene table is the game's, registered before any test runs,
// as the game's main() registers it.
#include "scenes/GameScenes.h"

namespace {
const bool registered = (scenes::registerGameScenes(), true);
}  // namespace

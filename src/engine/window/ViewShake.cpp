#include "engine/window/ViewShake.h"

#include <algorithm>

namespace engine {

void ViewShake::start(int frames, int amplitude) {
    frames_ = std::max(0, frames);
    left_ = frames_;
    amplitude_ = std::max(0, amplitude);
}

ViewShake::Offset ViewShake::nextFrame() {
    if (left_ <= 0) return {};
    const int done = frames_ - left_;
    --left_;
    // Linear fade keeps the last frames small, so the view settles instead of jumping home.
    const int size = (amplitude_ * (frames_ - done) + frames_ - 1) / frames_;
    const int sign = (done % 2 == 0) ? 1 : -1;
    return {sign * size, (done % 4 < 2) ? size / 3 : -(size / 3)};
}

}  // namespace engine

#pragma once
// Pictures for the benchmarks, with structure in them (gradients, a figure
// with a soft rim) so that no part can be skipped as uniform.
#include <filesystem>

namespace bench {

/// Writes a w x h PNG; `figure` makes an opaque ellipse with a soft rim on a clear field.
void writePicture(const std::filesystem::path& path, int w, int h, bool figure, int seed);

}  // namespace bench

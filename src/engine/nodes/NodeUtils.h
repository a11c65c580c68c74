#pragma once
// Lookups over a whole subtree.
#include <string>

namespace engine {
class Node;
namespace utils {

/// The first node named `name` anywhere below `root` (not `root` itself),
/// depth first in child order; null when there is none or root is null.
Node* findChild(const Node* root, const std::string& name);

}  // namespace utils
}  // namespace engine

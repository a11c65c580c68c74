/*
 * Guards the subtree search against a null root; findChildByName does the rest.
 */
#include "engine/nodes/NodeUtils.h"

#include "engine/nodes/Node.h"

namespace engine::utils {

Node* findChild(const Node* root, const std::string& name) {
    return root ? root->findChildByName(name) : nullptr;
}

}  // namespace engine::utils

#pragma once
// Layout files (".csb" names, our JSON format: docs/layout-format.md) turned
// into node trees and timelines. A file is parsed once and kept while it is
// unchanged on disk, so a node and its timeline read it only once.
#include "engine/layout/LayoutDescription.h"
#include "engine/layout/LayoutTimeline.h"

#include <memory>
#include <string>

namespace engine {

class Node;

class LayoutReader {
public:
    /// A new node tree (autoreleased), or null when the file is missing or refused (logged).
    static Node* createNode(const std::string& file);
    /// The file's timeline (autoreleased), or null when it has none or is refused.
    /// Run it on the node from the same file, then gotoFrameAndPlay.
    static LayoutTimeline* createTimeline(const std::string& file);

    /// Instances a description that is already parsed (tools and tests).
    static Node* createNode(const LayoutDescription& description);
    /// The parsed file, or null (logged) when it is missing or refused.
    static std::shared_ptr<const LayoutDescription> load(const std::string& file);
    /// Forgets every parsed file.
    static void purgeCache();
};

}  // namespace engine

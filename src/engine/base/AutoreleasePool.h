#pragma once
// The pool that owns freshly created objects until someone retains them.
// The Director drains it after every frame; tests may drain it themselves.
#include <cstddef>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static void add(Ref* object);
    /// Releases every object added since the last drain, once per add. Objects
    /// autoreleased by destructors during the drain are released too.
    static void drain();
    static std::size_t size();
    static bool contains(const Ref* object);
};

}  // namespace engine

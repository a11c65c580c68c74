#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

void Ref::release() {
    if (referenceCount_ == 0) {
        // Only reachable through a programmer's double release of a living object.
        MK_LOG("Ref::release: count already 0 (%p)", static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

}  // namespace engine

#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace {

// Never destroyed: objects still pooled at exit stay reachable rather than
// being released after the singletons they may touch are gone.
std::vector<Ref*>& pool() {
    static auto* objects = new std::vector<Ref*>();
    return *objects;
}

}  // namespace

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    while (!pool().empty()) {
        batch.swap(pool());
        for (Ref* object : batch) object->release();
        batch.clear();
    }
}

std::size_t AutoreleasePool::size() { return pool().size(); }

bool AutoreleasePool::contains(const Ref* object) {
    const auto& objects = pool();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace engine

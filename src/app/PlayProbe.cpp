/*
 * Holds one registration for the whole process, an owner and its function: a later setProvider
 * replaces the earlier one, and clearProvider from a replaced owner then changes nothing.
 */
#include "app/PlayProbe.h"

namespace {

struct Registration {
    const void* owner = nullptr;
    PlayProbe::Provider provider;
};

Registration& registration() {
    static Registration r;
    return r;
}

}  // namespace

void PlayProbe::setProvider(const void* owner, Provider provider) {
    registration() = Registration{owner, std::move(provider)};
}

void PlayProbe::clearProvider(const void* owner) {
    if (registration().owner == owner) registration() = Registration{};
}

PlayState PlayProbe::read() {
    const Registration& r = registration();
    return r.provider ? r.provider() : PlayState{};
}

#pragma once
// SDL's own messages, and those of the ALSA library SDL's audio opens, go into
// the diagnostic log instead of straight to standard error: with --log FILE the
// terminal stays quiet, and every line the run gives is in one place.
namespace engine {

/// Installs the routing; call before SDL starts a subsystem. Calling it again does no harm.
void routeSdlMessagesToLog();

}  // namespace engine

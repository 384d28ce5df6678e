#pragma once
// libasound prints its own errors to stderr ("ALSA lib pcm.c:... Unknown PCM default") when a
// machine has no sound card or no sequencer, on top of the one clear message the app gives for
// it. Routing them into the developer log keeps the terminal to that one message; --verbose
// still shows them.
namespace desktop {

// Installs the routing once; later calls do nothing. Without ALSA in the build, nothing.
void RouteAlsaMessagesToLog();

}  // namespace desktop

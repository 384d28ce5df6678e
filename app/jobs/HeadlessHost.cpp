/*
 * Sets up the services a headless run needs and publishes the store, mixer, vibration recorder,
 * analytics client and HTTP system through process-wide pointers. The pointers come first and the
 * runtime with its systems after them, so code in the runtime finds them in place. The destructor
 * takes everything down in the opposite order.
 */
#include "app/jobs/HeadlessHost.h"

#include <ostream>

#include "app/services/AmplitudeController.h"
#include "engine/io/TerminalText.h"
#include "engine/settings/DataDirectory.h"

HeadlessHost::HeadlessHost(const HeadlessHostOptions& options, std::ostream& err)
    : mixer_(options.sampleRate), wavPath_(options.wav) {
    if (auto st = store_.Open(engine::DataDirectory::SettingsFile()); !st.ok)
        err << "clavora: settings: " << st.error << " (continuing without saved settings)\n";
    engine::SettingsStore::SetCurrent(&store_);
    engine::AudioSystem::SetMixer(&mixer_);
    if (!wavPath_.empty()) {
        if (wav_.Open(wavPath_, options.sampleRate)) {
            mixer_.AddOutput(&wav_);
        } else {
            err << "clavora: cannot write the WAV file: " << engine::TerminalText::Escape(wav_.Error()) << "\n";
            ok_ = false;
            // Counting the file as closed makes a later CloseWav return the false `ok_` at once,
            // so the failure is reported a single time.
            wavClosed_ = true;
        }
    }
    sdk::Vibration::SetCurrent(&vibration_);
    AmplitudeController::UseClient(&analytics_);
    world_ = std::make_unique<World>(mixer_);
    World& w = *world_;
    for (engine::RuntimeSystem* s : std::initializer_list<engine::RuntimeSystem*>{&w.http, &w.physics, &w.input, &w.ui, &w.tweens, &w.audio})
        w.runtime.AddSystem(s);
    sdk::HttpSystem::SetCurrent(&w.http);
}

bool HeadlessHost::CloseWav(std::ostream& err) {
    if (wavClosed_) return ok_;
    wavClosed_ = true;
    if (wav_.Close()) return true;
    err << "clavora: cannot write the WAV file: " << engine::TerminalText::Escape(wav_.Error()) << "\n";
    return false;
}

HeadlessHost::~HeadlessHost() {
    World& w = *world_;
    // Exact reverse of the order in which the constructor added the systems.
    for (engine::RuntimeSystem* s : std::initializer_list<engine::RuntimeSystem*>{&w.audio, &w.tweens, &w.ui, &w.input, &w.physics, &w.http})
        w.runtime.RemoveSystem(s);
    sdk::HttpSystem::SetCurrent(nullptr);
    // The runtime's objects are destroyed here, while the store, mixer, analytics and vibration
    // pointers are still set for them to use.
    world_.reset();
    AmplitudeController::UseClient(nullptr);
    sdk::Vibration::SetCurrent(nullptr);
    engine::AudioSystem::SetMixer(nullptr);
    engine::SettingsStore::SetCurrent(nullptr);
}

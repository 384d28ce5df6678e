#pragma once
// The MIDI keyboard choice on the dashboard's settings page: a list of the keyboards there are
// (raw MIDI devices and the MIDI service's ports, with "None" first and the current choice kept
// even while it is unplugged), a button that looks again, and a line saying what plays now.
// A choice takes effect at once and is kept in the settings store, so the next start uses it.
#include <functional>
#include <string>
#include <vector>

#include "desktop/midi/MidiDevices.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

class MidiSettingsPanel : public engine::Component {
  public:
    static constexpr const char* kNone = "None";

    struct Hooks {
        std::function<std::string()> current;         // the chosen input, empty for none
        std::function<std::string()> status;          // what plays now, for the learner
        std::function<void(const std::string&)> choose;  // a new choice (empty: none)
        std::function<desktop::MidiDeviceList()> list = desktop::ListMidiDevices;
    };
    // Builds the panel under `page` (a settings page's rect).
    static MidiSettingsPanel& Create(engine::Transform& page, Hooks hooks);

    // Lists the keyboards again, keeping the current choice selected.
    void Refresh();
    void Update() override;

    [[nodiscard]] const std::vector<desktop::MidiDeviceChoice>& Choices() const { return choices_; }

    engine::Ref<engine::Dropdown> dropdown;
    engine::Ref<engine::Text> status;

  private:
    void OnChosen(int index);

    Hooks hooks_;
    std::vector<desktop::MidiDeviceChoice> choices_;  // index 0: none
    std::string listError_;
};

/*
 * Lists the MIDI inputs in a dropdown, hands a pick to the choose hook and shows a status line.
 * Refresh rebuilds choices_ and the dropdown's options in the same order, so the index the
 * dropdown reports to OnChosen can be used directly on choices_. Create ends with a Refresh, so
 * the list is filled before the panel is returned, and Update rewrites the status text from its
 * hook.
 */
#include "app/desktop/MidiSettingsPanel.h"

#include <algorithm>

#include "app/scenes/UiContent.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

MidiSettingsPanel& MidiSettingsPanel::Create(engine::Transform& page, Hooks hooks) {
    engine::RectTransform& area = scenes::RectObject("MidiSettings", &page, {0.5f, 0.5f}, {0, -170}, {640, 170});
    auto& panel = area.gameObject().AddComponent<MidiSettingsPanel>();
    panel.hooks_ = std::move(hooks);
    scenes::LabelObject("Caption: MIDI", &area.transform(), "MIDI keyboard", {0.5f, 1}, {0, -16}, 20);
    engine::RectTransform& box = scenes::RectObject("MidiDevice", &area.transform(), {0.5f, 1}, {-90, -66}, {460, 44});
    panel.dropdown = &box.gameObject().AddComponent<engine::Dropdown>();
    panel.dropdown->onValueChanged.AddListener([p = &panel](int index) { p->OnChosen(index); });
    scenes::ButtonObject("MidiRefresh", &area.transform(), "Look again", {0.5f, 1}, {240, -66}, {140, 44})
        .onClick.AddListener([p = &panel] { p->Refresh(); });
    panel.status = &scenes::LabelObject("MidiStatus", &area.transform(), "", {0.5f, 1}, {0, -118}, 14);
    panel.status->color = engine::Color::FromBytes(150, 158, 184);
    panel.Refresh();
    return panel;
}

void MidiSettingsPanel::Refresh() {
    desktop::MidiDeviceList list = hooks_.list ? hooks_.list() : desktop::MidiDeviceList{};
    // Logged only when the message differs from the last listing's, so repeated refreshes with one
    // fault add one line. A good listing clears listError_, and the same fault is then logged
    // anew.
    if (!list.error.empty() && list.error != listError_)
        engine::Log::Info("MIDI ports cannot be listed: " + list.error);
    listError_ = list.error;
    // The first entry has an empty input, so an empty current choice matches it in the search
    // below.
    choices_.assign(1, {"", kNone});
    choices_.insert(choices_.end(), list.devices.begin(), list.devices.end());
    const std::string current = hooks_.current ? hooks_.current() : std::string();
    auto it = std::find_if(choices_.begin(), choices_.end(),
                           [&](const desktop::MidiDeviceChoice& c) { return c.input == current; });
    if (it == choices_.end()) {
        // Kept in the list while it is away, so the choice stays visible and can be taken back.
        choices_.push_back({current, current.starts_with("raw:") ? current.substr(4) : current});
        // push_back may move the vector's storage, so the iterator is taken again; its offset is
        // the index selected below.
        it = choices_.end() - 1;
    }
    if (!dropdown) return;
    dropdown->options.clear();
    for (const auto& c : choices_) dropdown->options.push_back(c.label);
    // Set without notifying, because a notification would run OnChosen and choose the input again
    // on each refresh.
    dropdown->SetValueWithoutNotify(static_cast<int>(it - choices_.begin()));
}

void MidiSettingsPanel::OnChosen(int index) {
    if (index < 0 || index >= static_cast<int>(choices_.size()) || !hooks_.choose) return;
    hooks_.choose(choices_[static_cast<size_t>(index)].input);
}

void MidiSettingsPanel::Update() {
    if (!status) return;
    std::string text = hooks_.status ? hooks_.status() : std::string();
    // The service's own words stay in the log; the learner gets what it means for the list.
    if (!listError_.empty()) text += "  (no MIDI service here: only raw MIDI devices are listed)";
    status->text = text;
}

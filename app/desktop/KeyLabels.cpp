/*
 * Keeps the texts on the on-screen keys in step with the PC keyboard mapping. Update collects the
 * texts once for each new keyboard and rewrites them only when the octave differs. Collect has to
 * run before Apply touches a new keyboard, since it saves the colours and sizes that Apply puts
 * back on unmapped keys.
 */
#include "app/desktop/KeyLabels.h"

#include <map>

#include "app/play/Key.h"
#include "app/play/KeyboardMaker.h"

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

void KeyLabels::Update() {
    KeyboardMaker* keyboard = KeyboardMaker::instance.Get();
    if (!keyboard) {
        keyboard_.Reset();
        labels_.clear();
        mapped_ = 0;
        return;
    }
    if (keyboard_.Get() != keyboard) {
        keyboard_ = keyboard;
        Collect(*keyboard);
        // Marks the new keyboard as not labelled yet, so Apply runs below even if the octave
        // stayed the same.
        octave_ = -1;
    }
    if (octave_ != piano_.Octave()) {
        octave_ = piano_.Octave();
        Apply();
    }
}

void KeyLabels::Collect(KeyboardMaker& keyboard) {
    labels_.clear();
    for (auto* list : {&keyboard._whiteKeys, &keyboard._blackKeys})
        for (const engine::Ref<Key>& key : *list) {
            // A key without a canvas or text gets no label entry.
            engine::Text* text =
                key && key->keyCanvasScript ? key->keyCanvasScript->_keyTxt.Get() : nullptr;
            if (text)
                labels_.push_back(
                    {text, key->keyName, text->color, text->fontSize, key->IsBlackKey()});
        }
}

void KeyLabels::Apply() {
    std::map<std::string, std::string> byNote;  // note -> the PC key playing it
    // If two PC keys play the same note, the later one in kLayout gives the label.
    for (const PcKeyboardPiano::Mapping& m : PcKeyboardPiano::kLayout)
        if (std::string note = piano_.NoteFor(m.physical); !note.empty())
            byNote[note] = Upper(m.physical);
    mapped_ = 0;
    for (Label& label : labels_) {
        engine::Text* text = label.text.Get();
        // A text that is gone is skipped and not counted as mapped.
        if (!text) continue;
        auto it = byNote.find(label.note);
        if (it == byNote.end()) {
            text->text = label.note;
            text->color = label.color;
            text->fontSize = label.fontSize;
            continue;
        }
        text->text = it->second;
        text->color = label.black ? engine::Color::FromBytes(255, 214, 102)
                                  : engine::Color::FromBytes(20, 110, 220);
        text->fontSize = kMappedFontSize;
        ++mapped_;
    }
}

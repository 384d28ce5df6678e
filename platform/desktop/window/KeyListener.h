#pragma once
// Keyboard keys for the app layer (which maps them to piano keys), named without SDL types.
#include <string>

namespace desktop {

struct KeyEvent {
    // What the key types on the user's layout, lower case: "a", "7", "space", "return",
    // "left shift", "f1", ... (SDL's key names).
    std::string key;
    // Where the key sits, named as on a US layout, lower case, so a mapping by position works
    // on every layout: the key left of "s" is "a" on QWERTY and on AZERTY alike.
    std::string physical;
    bool down = false;
    bool repeat = false;  // auto-repeat of a held key
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class KeyListener {
  public:
    virtual ~KeyListener() = default;
    virtual void OnKey(const KeyEvent& event) = 0;
};

}  // namespace desktop

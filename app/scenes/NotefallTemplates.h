#pragma once
// Object templates of the falling-notes view: the key (body, four highlight shapes, lane
// background, label, marker, logo, fireworks) and the bar (trigger, two end markers, mesh
// child at index 2). Geometry: keys stand at z = 0 (the keyboard line) and extend towards -z;
// lanes and bars extend towards +z.
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Material.h"

namespace scenes {

struct NotefallLook {
    engine::MaterialPtr whiteLane, blackLane;
    engine::MaterialPtr whiteKey, blackKey;
    float keyWidth = 0.0236f;
    float laneLength = 3.0f;
    bool keyBodies = true;  // off where the on-screen piano draws the keys (and their labels)
};

NotefallLook DefaultNotefallLook();

engine::ObjectTemplate KeyTemplate(const NotefallLook& look);
// A falling bar. `keyboardLine`: the transform whose local plane z = 0 is the keyboard line;
// the part of a bar that has passed it (z < 0) is not drawn, so bars run into the keys
// instead of over them. Null draws whole bars.
engine::ObjectTemplate NoteTemplate(engine::Transform* keyboardLine = nullptr);

}  // namespace scenes

/*
 * Builds the cover sprite over the full texture size, and leaves it null when there is no texture.
 */
#include "app/core/session/PianoSong.h"

namespace Joystick {

void PianoSong::OwnCoverSprite() {
    CoverSprite = nullptr;
    if (!CoverTexture2D) return;
    const auto& tex = *CoverTexture2D;
    CoverSprite = engine::Sprite::Create(CoverTexture2D,
                                         {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)}, {0, 0});
}

}  // namespace Joystick

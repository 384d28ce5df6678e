#pragma once
// A five-pointed star picture (white on transparent, tinted by the image that shows it), for the
// results' stars and the song cards' difficulty stars.
#include "engine/render/Sprite.h"

// One shared picture, drawn once.
engine::SpritePtr StarSprite();

#pragma once
// The intro-song chooser ("Choose intro song"): a title, the row of intro songs, and a back
// button. Its items are the library's song cards, so tapping one starts that song as on the
// dashboard. Laid out for a 1280 x 720 canvas.
#include "engine/core/Runtime.h"

namespace scenes {

inline constexpr const char* kChooseTutorialScene = "Choose intro song";
inline constexpr const char* kIntroCategory = "intro";

// Objects: "Canvas" (with the page's TinyNavigationController), "Title", "Row: intro",
// "BackButton", "SongItemController".
void BuildChooseTutorial(engine::Scene& scene);

void RegisterChooseTutorial(engine::Runtime& rt);

}  // namespace scenes

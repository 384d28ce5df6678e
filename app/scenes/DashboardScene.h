#pragma once
// The dashboard ("DASHBOARD"): a side menu on the left whose marker slides to the chosen entry,
// and eight pages on the right that slide up and down: welcome (the intro songs), classics,
// reclassics, pop, training and children (one row of songs each), news (the e-mail sign-ups
// for tutorials and AR games) and settings (about, legal, support, feedback and bug-report
// links). Laid out for a 1280 x 720 canvas.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace scenes {

inline constexpr const char* kDashboardScene = "DASHBOARD";

// Object names a learner (or a test) reaches: "Menu: <title>" for the menu entries, "Page:
// <title>" for the pages, "Row: <category>" for the rows, "ProfileButton", "Link: <label>" on
// the settings page, "EmailTutorials"/"EmailGames" with "SignUpTutorials"/"SignUpGames", and
// the toggle "InterestedInARGames".
void BuildDashboard(engine::Scene& scene);

void RegisterDashboard(engine::Runtime& rt);

// The categories of the dashboard's song rows, in page order.
std::vector<std::string> DashboardRowCategories();

}  // namespace scenes

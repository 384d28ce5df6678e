#pragma once
// A page whose content comes later: its title, a back button to the previous page, and
// optional buttons to other pages.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace scenes {

struct PageLink {
    std::string label;
    std::string target;   // a scene key, or a scene name when `direct`
    bool direct = false;  // load the scene by name, outside the navigation history
};

struct PlaceholderPage {
    std::string title;
    std::vector<PageLink> links;
};

// Builds the page into the active scene: a canvas "Canvas" carrying the page's
// TinyNavigationController and SceneLoader, a "Title" text, a "BackButton" and one button per
// link, named "Link: " followed by its label.
void BuildPlaceholder(engine::Scene& scene, const PlaceholderPage& page);

void RegisterPlaceholder(engine::Runtime& rt, const std::string& sceneName, PlaceholderPage page);

}  // namespace scenes

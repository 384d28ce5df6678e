#pragma once
// The popup layer: a canvas drawn over every page carrying the PopupController and its
// widgets.
#include "app/ui/PopupController.h"

namespace scenes {

// Creates "PopupController" in the active scene: a canvas with "LoadingPanel", "Popup" (a
// TweenUI in pop mode that grows from nothing and shrinks back, with its "Label"),
// "PopupWindow" (its "Text" and a "CloseButton") and the "Debugger" text.
PopupController& AddPopupController();

}  // namespace scenes

#pragma once
// Shared pieces of the UI tests: a runtime with input, the UI pass and a full-screen canvas on
// a 1280 x 720 layout, widgets placed at screen rects, and fingers that tap and drag.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTestDriver.h"

namespace ui_test {

using namespace engine;

constexpr double kDt = 1.0 / 60;
// Two buttons' places side by side, and a point away from both.
constexpr ScreenRect kA{100, 100, 200, 100};
constexpr ScreenRect kB{400, 100, 200, 100};
constexpr Vector2 kNowhere{1000, 600};

// A rect transform that puts its object at `r` inside a parent filling the screen.
inline RectTransform& PlaceAt(SceneObject& o, ScreenRect r) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = &o.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return *rt;
}

struct UiRig {
    Runtime rt;
    InputSystem input;
    UiEventSystem ui{input};
    SceneObject* canvas = nullptr;

    UiRig() {
        UiLayout::SetScreenSize(1280, 720);
        rt.AddSystem(&input);
        rt.AddSystem(&ui);
        canvas = &AddCanvas("canvas", 0);
    }

    SceneObject& AddCanvas(std::string name, int sortingOrder) {
        SceneObject& o = rt.CreateObject(std::move(name));
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        o.AddComponent<RectTransform>().Stretch();
        return o;
    }

    // An object with a rect and an Image (the widget's background) under `parent` (default:
    // the rig's canvas).
    SceneObject& Panel(std::string name, ScreenRect r, SceneObject* parent = nullptr,
                       Color color = Color::White()) {
        SceneObject& o = rt.CreateObject(std::move(name), &(parent ? parent : canvas)->transform());
        PlaceAt(o, r);
        o.AddComponent<Image>().color = color;
        return o;
    }

    template <class Widget>
    Widget& Add(std::string name, ScreenRect r, SceneObject* parent = nullptr) {
        return Panel(std::move(name), r, parent).template AddComponent<Widget>();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) rt.Frame(kDt);
    }
    // Press and release between frames; the two frames that show them run.
    void Tap(int finger, Vector2 at) {
        input.PressTouch(finger, at);
        input.ReleaseTouch(finger);
        Frames(2);
    }
};

// Counts the clicks of buttons by name.
struct Clicks {
    std::map<std::string, int> count;
    template <class Button>
    void Watch(Button& b) {
        count[b.name()];
        b.onClick.AddListener([this, name = b.name()] { ++count[name]; });
    }
};

}  // namespace ui_test

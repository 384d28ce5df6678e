/*
 * Creates screen-space widgets as objects in the current runtime and returns the component a
 * caller goes on to set up. RectObject and StretchedObject give a new object its rectangle, either
 * pinned to a point or filling the parent; LabelObject and ButtonObject build on them and add
 * text, background and click handling.
 */
#include "app/scenes/UiContent.h"

namespace scenes {

engine::Canvas& CanvasObject(const std::string& name, int sortingOrder) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name);
    o.AddComponent<engine::RectTransform>().Stretch();
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.referenceHeight = kReferenceHeight;
    return canvas;
}

engine::RectTransform& RectObject(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                  engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name, parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    // With both anchors on one point the rectangle's size comes from sizeDelta alone, whatever the
    // size of the parent.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

engine::RectTransform& StretchedObject(const std::string& name, engine::Transform* parent) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name, parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.Stretch();
    return rect;
}

engine::Image& AddImage(engine::SceneObject& object, engine::Color color) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& LabelObject(const std::string& name, engine::Transform* parent, const std::string& text,
                          engine::Vector2 anchor, engine::Vector2 position, float fontSize) {
    // The box is twice the font size high, so the default size of 14 gives 600 by 28.
    auto& rect = RectObject(name, parent, anchor, position, {600, fontSize * 2});
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.raycastTarget = false;
    return label;
}

engine::Button& ButtonObject(const std::string& name, engine::Transform* parent, const std::string& label,
                             engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    auto& rect = RectObject(name, parent, anchor, position, size);
    engine::SceneObject& o = rect.gameObject();
    AddImage(o, engine::Color::FromBytes(40, 44, 60));
    auto& button = o.AddComponent<engine::Button>();
    // The label is a child filling the button and takes no raycasts, so pointer hits go to the
    // button's own image.
    auto& text = StretchedObject("Text", &o.transform()).gameObject().AddComponent<engine::Text>();
    text.text = label;
    text.raycastTarget = false;
    return button;
}

}  // namespace scenes

// Interface widgets the HUD and the result screens set: rectangles placed by anchored position
// on a 1080×1920 reference canvas, canvas groups, texts, images and buttons pressed by a release
// over them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

class RectTransform : public Component {
public:
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 anchor{0.5f, 0.5f};  // point of the parent rectangle the position is measured from
    Vector2 pivot{0.5f, 0.5f};

    void Reflect(FieldReader& f) override;
    // Rectangle in reference-canvas units (origin bottom-left of the canvas): min corner and size,
    // with the local scale of this rectangle and of every rectangle above it applied, each about
    // its own pivot — a popping panel grows with everything in it, and at scale 0 it is nothing.
    void CanvasRect(Vector2& min, Vector2& size) const;
    // The product of the local scales from the canvas down to this rectangle.
    Vector2 CanvasScale() const;
};

class Canvas : public Component {
public:
    Vector2 referenceSize{1080, 1920};
    int32_t sortOrder = 0;
    void Reflect(FieldReader& f) override;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    void Reflect(FieldReader& f) override;
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 48;
    void Reflect(FieldReader& f) override;
};

class Image : public Component {
public:
    Sprite* sprite = nullptr;
    Color color = Color::White();
    bool raycastTarget = true;
    void Reflect(FieldReader& f) override;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    void RemoveAllListeners() { onClick.clear(); }
    // What a finger released over the button does.
    void Press();
};

// Presses the topmost interactable button under a pointer release, once per frame, right after
// the frame's input arrives — so a button reacts in the same frame the finger lifts.
class UIEventSystem : public SceneSystem {
public:
    explicit UIEventSystem(Scene& s) : scene(s) {}
    void AfterInput() override;
    // The button a release pressed in this frame, if any: the rest of the frame can tell that the
    // touch was a button's (a tap's press and release may come in one frame).
    Button* PressedThisFrame() const { return pressed.Get(); }

private:
    Scene& scene;
    Ref<Button> pressed;
};

// Maps screen pixels to the reference canvas and finds buttons.
class UISystem {
public:
    static bool ScreenToCanvas(const Vector2& screen, const Vector2& screenSize, Vector2& canvas);
    static bool CanvasToScreen(const Vector2& canvas, const Vector2& screenSize, Vector2& screen);
    // The button under a screen point, or none.
    static Button* ButtonAt(Scene& scene, const Vector2& screen);
    // Screen centre of the active button object named `name`.
    static bool ButtonCentre(Scene& scene, const std::string& name, Vector2& screen);
};

}  // namespace tf

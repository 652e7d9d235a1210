// Interface widgets the HUD and the result screens set: rectangles placed by anchored position
// on a canvas that scales the 1080×1920 reference uniformly to fit the screen (the longer side
// grows, so anchors follow the real edges), canvas groups, aligned texts, plain and nine-slice images,
// shadow and outline effects, and buttons pressed by a release over them — unless something
// drawn on top of them catches the touch first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/GlyphAtlas.h"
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
    // The rectangle's own size: `sizeDelta`, except at the top of a canvas, which is the canvas.
    Vector2 Size() const;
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

// Where a text sits in its rectangle ("alignment": 0 to 8 in this order); every line is aligned on
// its own.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The weight of a text ("fontStyle": 0 regular, 1 bold); both come from the DejaVu Sans family.
enum class FontStyle { Normal, Bold };

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Bold;
    // Shown in capitals whatever the case of `text`: a lower-case text laid over its capitals
    // covers them letter for letter.
    bool upperCase = false;

    void Reflect(FieldReader& f) override;
    // The placement of the text in a rectangle `boxSize` across, both in font-size units.
    TextPlacement Placement(const Vector2& boxSize) const;
    // Width of the widest line at this font size, in the rectangle's own units (0 without a font).
    float PreferredWidth() const;
};

class Image : public Component {
public:
    enum class Type { Simple, Sliced };
    Sprite* sprite = nullptr;
    Color color = Color::White();
    bool raycastTarget = true;
    // Sliced ("imageType": 1): the sprite's corners keep their size and only its middle stretches (rounded panels).
    Type type = Type::Simple;
    // Sprite pixels per canvas unit of the corners: 2 draws the corners at half their pixel size.
    float pixelsPerUnitMultiplier = 1;
    void Reflect(FieldReader& f) override;
};

// A copy of the object's image or text drawn behind it, offset by `effectDistance` canvas units.
class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{4, -4};
    // The copy fades with the graphic it shadows.
    bool useGraphicAlpha = true;
    void Reflect(FieldReader& f) override;
    // Offsets of the copies, in canvas units.
    virtual void Offsets(std::vector<Vector2>& out) const;
};

// A rim around the object's text or image: copies in eight directions at `effectDistance`.
class Outline : public Shadow {
public:
    void Offsets(std::vector<Vector2>& out) const override;
};

class Button : public Component {
public:
    bool interactable = true;
    // Multiplies the colours of the button and everything on it while a finger holds it down.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    std::vector<std::function<void()>> onClick;

    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    void RemoveAllListeners() { onClick.clear(); }
    // What a finger released over the button does.
    void Press();
    // A finger went down on the button and is still held over it.
    bool IsPressed() const;

    // Called for every press that reaches a button's listeners, whichever button it is: the game's
    // one place to give all buttons a common answer (the click sound) without the interface layer
    // knowing of it. Empty when nothing is installed.
    static std::function<void()> anyPress;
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
    // The button a held finger came down on, while it is still over it.
    Button* HeldDown() const { return held.Get(); }

private:
    Scene& scene;
    Ref<Button> pressed;
    Ref<Button> held;
};

// Maps screen pixels to the canvas and finds buttons.
class UISystem {
public:
    // Screen pixels per canvas unit: the reference canvas scaled uniformly to fit inside the screen.
    static float CanvasScale(const Vector2& screenSize);
    // The canvas a screen of this size shows, in canvas units: the reference size or larger on one side.
    static Vector2 CanvasSize(const Vector2& screenSize);
    static bool ScreenToCanvas(const Vector2& screen, const Vector2& screenSize, Vector2& canvas);
    static bool CanvasToScreen(const Vector2& canvas, const Vector2& screenSize, Vector2& screen);
    // The topmost object under a screen point that catches touches: an image with `raycastTarget`
    // (or a button without an image), in drawing order — canvases by sort order, then parents
    // before children and earlier siblings first — and not under a canvas group that lets touches
    // through. None when nothing catches there.
    static GameObject* RaycastAt(Scene& scene, const Vector2& screen);
    // The interactable button that a touch at a screen point reaches: the button on the topmost
    // catching object or on one of its parents. An image covering a button swallows the touch.
    static Button* ButtonAt(Scene& scene, const Vector2& screen);
    // Screen centre of the active button object named `name`.
    static bool ButtonCentre(Scene& scene, const std::string& name, Vector2& screen);
};

}  // namespace tf

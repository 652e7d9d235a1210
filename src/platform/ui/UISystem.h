// Maps screen pixels to the canvas, which scales the 1080×1920 reference uniformly to fit the
// screen, and finds what a touch at a screen point lands on.
#pragma once

#include <string>

#include "platform/math/Math.h"

namespace tf {

class Button;
class GameObject;
class Scene;

class UISystem {
public:
    // The canvas every interface is authored on, in canvas units.
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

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

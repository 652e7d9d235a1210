// Keeps a runner's name tag readable: the tag sits at a fixed world offset from the object this
// component is on (the runner's body, so the tag drops into the water with it), faces the camera,
// carries a plate behind its letters, and moves up a row when it would cover another tag on
// screen. Hidden while switched off.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Camera;
class CanvasGroup;
class Image;
class Sprite;
class Text;

class PlayerNameIndicator : public Component {
public:
    Ref<CanvasGroup> PlayerIndicator;
    float Transparency = 1;
    bool IsEnabled = true;
    Vector3 offset{0, 0, 0};
    // The plate behind the name: an image under the tag, and plate pictures of several widths
    // (the one whose proportions are nearest the name's is used, so its round ends stay round).
    Ref<Image> plate;
    std::vector<Sprite*> plateSprites;

    // Where the layout has put the tag this frame, upwards along the tag's own up axis, in world
    // units; it eases towards whole rows when tags meet on screen and back to 0 when they part.
    float spreadLift = 0;

    const char* TypeName() const override { return "PlayerNameIndicator"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Width of `text` in the tags' bold face, in font-size units (a size-1 font).
    static float TextWidth(const std::string& text);
    // The plate's width and height for a name, in font-size units of the tag's letters; its centre
    // sits this far below the capitals' middle, to take in the descenders.
    static Vector2 PlateSize(const std::string& text);
    static constexpr float kPlateCentreY = -0.06f;
    // The plate picture whose width-to-height ratio is nearest `aspect`; none for an empty list.
    static Sprite* NearestPlate(const std::vector<Sprite*>& sprites, float aspect);

    // For the layout: the tag's text (or null), and whether it takes part this frame.
    Text* TagText() const;
    bool sinking = false;  // its body drops fast: falling, soon under water, out of the layout
    bool placedThisFrame = false;  // the late update put the tag at its place this frame

private:
    void FitPlate(Text& text);
    // The tag's text as last found on the tag's object, and the tag it was found for.
    mutable Ref<Text> tagText;
    mutable Ref<CanvasGroup> tagTextOf;
    std::string plateFor;  // the text the plate was last fitted to
    float plateFontSize = -1;
    Ref<Camera> cameraInUse;
    Transform::RotationSet tagTurn;  // the tag's last turn to the camera
    float lastBaseY = 0;
    bool hasLastBase = false;
};

}  // namespace tf

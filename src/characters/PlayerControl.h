// Drives the player's runner: one finger turns the body towards the drag and pushes it along its
// facing; the controller notices falls, walks the runner onto the final word tile, turns it to
// the camera after a win, keeps its name tag facing the viewer and swaps its colour and trail.
#pragma once

#include <memory>

#include "characters/PlayerControlTypes.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Rigidbody;
class MeshRenderer;
class ParticleSystem;
class Camera;
class Material;
class Platform;
class Template;
class Tween;
class FingerDirection;

class PlayerControl : public PlayerControlTypes {
public:
    // The steering the player chose in the settings, stored under CONTROL_SCHEME_KEY and read at
    // every level start. The game's own steering turns towards the drag and keeps pushing; the
    // joystick runs where the knob points and stops when it is back in the middle; the swipe
    // moves the runner with the finger's movement and stops when the finger rests.
    enum class SteeringScheme { Own = 0, Joystick = 1, Swipe = 2 };
    static constexpr const char* CONTROL_SCHEME_KEY = "ControlScheme";
    static constexpr int32_t SteeringSchemeCount = 3;
    // The stored choice; an unknown stored value is the game's own steering.
    static SteeringScheme StoredSteeringScheme();
    // How strongly the swipe scheme follows the finger's movement.
    static constexpr float SwipeSensitivity = 0.05f;

    Ref<Rigidbody> playerRb;
    Ref<GameObject> playerIndicator;
    Ref<MeshRenderer> playerMeshRenderer;
    Ref<ParticleSystem> playerTrail;
    bool isTrailEnabled = true;
    float speedRotation = 0;
    float speedMotion = 0;
    Vector2 pressPos{0, 0};
    Vector3 mousePosition{0, 0, 0};
    float motX = 0;
    float motY = 0;
    bool isPlayerRun = false;
    bool isFalling = false;
    bool isPlayerControlActive = true;
    bool isPlayerAliwe = true;
    bool isPlayerProceedToFinalPlatform = false;
    Vector3 currentAim{0, 0, 0};
    Vector3 defaultPosition{0, 0, 0};
    Vector3 defaultRotation{0, 0, 0};
    Ref<Camera> mainCamera;
    // The scheme in force for this level.
    SteeringScheme steeringScheme = SteeringScheme::Own;

    const char* TypeName() const override { return "PlayerControl"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;  // PlayerInit
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    void PlayerInit();
    void PlayerControlInit();
    void ResetPlayer();
    void DeactivatePlayerControl(bool isKinemetic);
    void PlayerProceedToFinalPlatfrom(const Vector3& platformPos);
    void RotatePlayerToCamera();
    void SetNewPlayerMatrial(Material* newMaterial);
    void SetNewTrailColor(const Template* newParticleSystem);
    Platform* IdentifyPlatform() const;

    void PlayerMotion();
    void RotationToDirection();
    void Falling();
    // A fall was detected but the body has come to rest again (a short drop onto a kept tile, or a
    // push off a tile edge): the runner is standing, not falling, and the result may be decided.
    bool HasLandedAfterFall() const;
    void ProceedToFinalPlatform();
    void IndicatorFacingCamera();
    // Reads the stored scheme and finds the on-screen joystick; called at creation and level start.
    void ChooseSteeringScheme();


private:
    // Remembers the body's authored place on the root and, when the body is its own object,
    // relays its first contacts here (contacts reach only the collider's object).
    void AttachBody();
    Ref<Rigidbody> attachedBody;
    Vector3 bodyLocalPosition{0, 0, 0};

    // A frame shorter than the physics step runs no step at all (one frame in six at 60 fps with a
    // 0.02 s step), yet its press and release still belong to the push, or a lifted finger would
    // leave the runner gliding. Such a frame handles them in its per-frame update instead: in the
    // frame they happened, so a later frame's pointer position or edges cannot mix with them.
    void PointerEdgesOfAFrameWithoutStep();
    void ReleaseStops(Rigidbody& rb, const Vector2& pointer);
    long lastStepFrame = -1;

    // The physics-step motion of the joystick and swipe schemes.
    void JoystickMotion(Rigidbody& rb);
    void SwipeMotion(Rigidbody& rb);
    // Shows the on-screen joystick only while the joystick scheme steers.
    void UpdateFingerDirection();
    Ref<FingerDirection> fingerDirection;
};

}  // namespace tf

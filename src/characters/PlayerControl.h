// Drives the player's runner: one finger turns the body towards the drag and pushes it along its
// facing; the controller notices falls, walks the runner onto the final word tile, turns it to
// the camera after a win, keeps its name tag facing the viewer and swaps its colour and trail.
#pragma once

#include <memory>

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

class PlayerControl : public Component {
public:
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
};

}  // namespace tf

/*
 * Steers the player's runner and carries it through a level, from reset to fall or final walk.
 * FixedUpdate moves the body by the chosen steering scheme, while Update catches missed pointer
 * edges, detects falls, turns the body and performs the walk to the last tile.
 * isPlayerControlActive gates the steering; falling, deactivation and the final walk clear it, and
 * ResetPlayer sets it again. The rigidbody may sit on a child object, so root and body are handled
 * separately and contacts are relayed. OnCollisionEnter passes touched tiles on to the letter
 * counter or the sounds.
 */
#include "characters/PlayerControl.h"

#include <cmath>
#include <limits>

#include "arena/PlatformLetterCounter.h"
#include "arena/Platform.h"
#include "characters/CameraControl.h"
#include "characters/CameraFacing.h"
#include "characters/CharacterAnimation.h"
#include "characters/FingerDirection.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"

namespace tf {

namespace {

// A fall is a body sinking faster than this (metres per second, strictly below).
constexpr float kFallSpeed = -2.5f;
// Slower than this, up or down, a body that fell has come to rest on something.
constexpr float kLandedSpeed = 0.05f;
// Screen displacements are scaled to this many units per screen width / height before they
// become a direction, so the turn does not depend on the screen's pixel count.
constexpr float kScreenUnits = 1000.0f;

const GameConfig* Config() { return GameConfig::Instance(); }

// Sits on the runner's body when the body is a child of the controller: the physics hands first
// contacts to the collider's own object only, so they are passed on to the controller here.
class PlayerBodyContacts : public Component {
public:
    Ref<PlayerControl> player;
    const char* TypeName() const override { return "PlayerBodyContacts"; }
    void OnCollisionEnter(const Collision& collision) override {
        if (PlayerControl* p = player.Get()) p->OnCollisionEnter(collision);
    }
};

}  // namespace

void PlayerControl::Reflect(FieldReader& f) {
    f.Field("playerRb", playerRb);
    f.Field("playerIndicator", playerIndicator);
    f.Field("playerMeshRenderer", playerMeshRenderer);
    f.Field("playerTrail", playerTrail);
    f.Field("isTrailEnabled", isTrailEnabled);
    f.Field("speedRotation", speedRotation);
    f.Field("speedMotion", speedMotion);
}

void PlayerControl::Awake() {
    PlayerInit();
    ChooseSteeringScheme();
}

PlayerControl::SteeringScheme PlayerControl::StoredSteeringScheme() {
    const int32_t stored = Prefs::GetInt(CONTROL_SCHEME_KEY, 0);
    // A stored number outside the known schemes falls back to Own, so the cast below only sees
    // values from 0 to SteeringSchemeCount - 1.
    if (stored < 0 || stored >= SteeringSchemeCount) return SteeringScheme::Own;
    return static_cast<SteeringScheme>(stored);
}

void PlayerControl::ChooseSteeringScheme() {
    steeringScheme = StoredSteeringScheme();
    if (!fingerDirection) fingerDirection = Ref<FingerDirection>(GetScene().FindObjectOfType<FingerDirection>());
    UpdateFingerDirection();
}

// The joystick is on only under its own scheme and while the player has control, so a fall or the
// final walk also hides it.
void PlayerControl::UpdateFingerDirection() {
    if (FingerDirection* finger = fingerDirection.Get())
        finger->SetUse(steeringScheme == SteeringScheme::Joystick && isPlayerControlActive);
}

void PlayerControl::PlayerInit() {
    const Transform& root = GetTransform();
    // The pose at Awake is the one ResetPlayer returns to at each level.
    defaultPosition = root.GetPosition();
    defaultRotation = root.GetEulerAngles();
    mainCamera = Ref<Camera>(Camera::Main());
    AttachBody();
}

void PlayerControl::AttachBody() {
    Rigidbody* rb = playerRb.Get();
    // Runs on every update and does its work only when playerRb has changed since the last call.
    if (attachedBody.Get() == rb) return;
    attachedBody = Ref<Rigidbody>(rb);
    if (!rb) return;
    // Recorded at the moment of attachment, as ResetPlayer later puts the body back at this local
    // position.
    bodyLocalPosition = rb->GetTransform().GetLocalPosition();
    GameObject* bodyObject = rb->GetGameObject();
    // A body on the controller's own object reports its contacts here directly; a relay as well
    // would deliver each one twice.
    if (bodyObject == GetGameObject()) return;
    PlayerBodyContacts* relay = bodyObject->GetComponent<PlayerBodyContacts>();
    // An existing relay is reused, since a second on the same object would double the contacts.
    if (!relay) relay = bodyObject->AddComponent<PlayerBodyContacts>();
    relay->player = Ref<PlayerControl>(this);
}

void PlayerControl::PlayerControlInit() {
    const GameConfig* config = Config();
    // Without a config the speeds keep the values they already have.
    if (!config) return;
    speedMotion = config->InputSystem.speedMotion;
    speedRotation = config->InputSystem.speedRotation;
}

void PlayerControl::ResetPlayer() {
    // Comes first so that bodyLocalPosition belongs to the present body before it is used below.
    AttachBody();
    Transform& root = GetTransform();
    root.SetRotation(FromEuler(defaultRotation));
    root.SetPosition(defaultPosition);
    if (Rigidbody* rb = playerRb.Get()) {
        // The body wanders off the root under physics during play; a new level starts with it back
        // in its authored place. Its facing is left as the last level turned it.
        if (rb->GetGameObject() != GetGameObject()) rb->GetTransform().SetLocalPosition(bodyLocalPosition);
        rb->SetVelocity(Vectors::Zero);
    }
    currentAim = Vectors::Zero;
    isPlayerRun = false;
    isFalling = false;
    isPlayerControlActive = true;
    isPlayerAliwe = true;
    isPlayerProceedToFinalPlatform = false;
    // Undoes a kinematic state left by DeactivatePlayerControl; a kinematic body would not respond
    // to gravity or to the steering's velocity changes.
    if (Rigidbody* rb = playerRb.Get()) rb->SetKinematic(false);
    // Must follow the flags above, because it switches the joystick according to
    // isPlayerControlActive. It also reads the stored scheme again, so a changed setting takes
    // effect from here.
    ChooseSteeringScheme();
}

void PlayerControl::DeactivatePlayerControl(bool isKinemetic) {
    isPlayerControlActive = false;
    if (Rigidbody* rb = playerRb.Get()) rb->SetKinematic(isKinemetic);
}

void PlayerControl::PlayerProceedToFinalPlatfrom(const Vector3& platformPos) {
    // Control goes off so that steering cannot pull against the automatic walk, which Update then
    // carries out frame by frame.
    isPlayerControlActive = false;
    currentAim = platformPos;
    isPlayerProceedToFinalPlatform = true;
}

void PlayerControl::FixedUpdate() {
    if (isPlayerControlActive) {
        Rigidbody* rb = playerRb.Get();
        switch (steeringScheme) {
            case SteeringScheme::Own: PlayerMotion(); break;
            case SteeringScheme::Joystick:
                if (rb) JoystickMotion(*rb);
                break;
            case SteeringScheme::Swipe:
                if (rb) SwipeMotion(*rb);
                break;
        }
    }
    // Noted even while control is off, so Update can tell whether this frame had a physics step.
    lastStepFrame = Time::FrameCount();
}

// The per-frame updates run after the frame's physics steps, so by now it is known whether one ran.
void PlayerControl::PointerEdgesOfAFrameWithoutStep() {
    // The steering methods see press and release only inside physics steps, so an edge in a frame
    // without one would be lost. At 120 frames and 50 steps a second, about 70 frames each second
    // have no step.
    if (lastStepFrame == Time::FrameCount()) return;
    Rigidbody* rb = playerRb.Get();
    if (!rb) return;
    const Vector3 pointer = Input::PointerPosition();
    const Vector2 pointer2(pointer.x, pointer.y);
    if (Input::GetPointerDown()) pressPos = pointer2;
    if (Input::GetPointerUp()) ReleaseStops(*rb, pointer2);
}

void PlayerControl::ReleaseStops(Rigidbody& rb, const Vector2& pointer) {
    // Stops the runner in every direction, vertical included, and moves the press point to where
    // the finger was lifted.
    isPlayerRun = false;
    pressPos = pointer;
    rb.SetVelocity(Vectors::Zero);
}

void PlayerControl::Update() {
    if (isPlayerControlActive) PointerEdgesOfAFrameWithoutStep();
    AttachBody();
    // Runs before the turning and the joystick update, so a fall that begins in this frame already
    // blocks both.
    Falling();
    // The joystick and swipe schemes face the runner in their physics steps.
    if (isPlayerControlActive && steeringScheme == SteeringScheme::Own) RotationToDirection();
    UpdateFingerDirection();
    if (isPlayerProceedToFinalPlatform) ProceedToFinalPlatform();
}

void PlayerControl::LateUpdate() {
    if (isPlayerControlActive) IndicatorFacingCamera();
}

void PlayerControl::PlayerMotion() {
    Rigidbody* rb = playerRb.Get();
    if (!rb) return;
    const Vector3 pointer = Input::PointerPosition();
    const Vector2 pointer2(pointer.x, pointer.y);
    if (Input::GetPointerDown()) pressPos = pointer2;
    if (Input::GetPointer()) {
        const Vector3 v = rb->GetVelocity();
        // Sideways speed is wiped at each step and the push is added afresh, so speed does not
        // build up while the finger is held. With speedMotion 200 and a step of 0.02 s the push is
        // always 4. The vertical part is kept so that gravity goes on working.
        rb->SetVelocity(Vector3(0, v.y, 0));
        rb->SetAngularVelocity(Vectors::Zero);
        // Once the finger has left its press point the runner keeps going, even back on that point.
        bool push = isPlayerRun;
        if (!ApproximatelyEqual(pressPos, pointer2)) {
            isPlayerRun = true;
            push = true;
        }
        if (push) rb->AddVelocityChange(rb->GetTransform().Forward() * speedMotion * Time::FixedDeltaTime());
    }
    if (Input::GetPointerUp()) ReleaseStops(*rb, pointer2);
}

void PlayerControl::JoystickMotion(Rigidbody& rb) {
    const Vector3 pointer = Input::PointerPosition();
    const Vector2 pointer2(pointer.x, pointer.y);
    if (Input::GetPointerDown()) pressPos = pointer2;
    if (Input::GetPointer()) {
        const Vector3 v = rb.GetVelocity();
        rb.SetVelocity(Vector3(0, v.y, 0));
        rb.SetAngularVelocity(Vectors::Zero);
        // The knob in the middle is a stick let go: the runner stands.
        const Vector2 drag = DragInput(pressPos, 1.0f);
        // Worked out anew at each step, unlike in PlayerMotion, so bringing the finger back to the
        // press point stops the runner.
        isPlayerRun = !ApproximatelyEqual(pressPos, pointer2);
        if (isPlayerRun) {
            Transform& body = rb.GetTransform();
            // Screen right becomes world x and screen up becomes world z, so a drag straight up
            // faces the body along positive z.
            body.SetRotation(WithoutPitch(LookRotation(Vector3(drag.x, 0, drag.y))));
            Joystick(&rb, speedMotion, speedMotion, pressPos, ForceApplyType::PermanentLength, MotionType::Infinitely,
                     0, 0, 0, 1, 1);
        }
    }
    if (Input::GetPointerUp()) ReleaseStops(rb, pointer2);
}

void PlayerControl::SwipeMotion(Rigidbody& rb) {
    const Vector3 pointer = Input::PointerPosition();
    const Vector2 pointer2(pointer.x, pointer.y);
    if (Input::GetPointerDown()) pressPos = pointer2;
    // The frame the finger lands in, its jump from wherever the pointer last was is no swipe.
    if (Input::GetPointer() && !Input::GetPointerDown()) {
        rb.SetAngularVelocity(Vectors::Zero);
        // As fast as the game's own steering at most, on the floor, with gravity left alone.
        const float limit = speedMotion * Time::FixedDeltaTime();
        // The limit is the speed PlayerMotion would give, for example 200 * 0.02 = 4, while the
        // largest float leaves the vertical axis effectively unlimited.
        SwipeFree(&rb, speedMotion, limit, std::numeric_limits<float>::max(), limit, 1, SwipeSensitivity);
        const Vector3 v = rb.GetVelocity();
        const Vector3 flat(v.x, 0, v.z);
        // Taken from the actual speed over the floor, not from the finger. The test also keeps a
        // zero direction out of LookRotation.
        isPlayerRun = !ApproximatelyEqual(flat, Vectors::Zero);
        if (isPlayerRun) rb.GetTransform().SetRotation(WithoutPitch(LookRotation(flat)));
    }
    if (Input::GetPointerUp()) ReleaseStops(rb, pointer2);
}

// Turns the body towards the line from the press point to the finger. motX and motY hold that
// point for the drag, and mousePosition holds it for the test of whether the finger has moved at
// all.
void PlayerControl::RotationToDirection() {
    const Vector3 pointer = Input::PointerPosition();
    if (Input::GetPointerDown()) {
        motX = pointer.x;
        motY = pointer.y;
        mousePosition = pointer;
    }
    float dx = 0, dy = 0;
    if (Input::GetPointer()) {
        // On a screen 1080 wide and 1920 high, 108 pixels across and 192 pixels up both count as
        // 100, which gives a diagonal heading.
        dx = (pointer.x - motX) * kScreenUnits / Input::ScreenWidth();
        dy = (pointer.y - motY) * kScreenUnits / Input::ScreenHeight();
    }
    if (Input::GetPointerUp()) {
        motX = 0;
        motY = 0;
    }
    if (!Input::GetPointer()) return;
    // With the finger still on its press point dx and dy are zero and hold no heading, so the body
    // keeps its facing.
    if (ApproximatelyEqual(pointer, mousePosition)) return;
    Rigidbody* rb = playerRb.Get();
    if (!rb) return;
    Transform& body = rb->GetTransform();
    // The body's height goes into the direction as y; WithoutPitch below removes the tilt this
    // causes, leaving the turn about the vertical.
    const Quaternion target = LookRotation(Vector3(dx, body.GetPosition().y, dy));
    // The blend takes a share of the turn each frame: speedRotation 10 at 0.02 s gives 0.2.
    body.SetRotation(WithoutPitch(Blend(body.GetRotation(), target, speedRotation * Time::DeltaTime())));
}

void PlayerControl::Falling() {
    Rigidbody* rb = playerRb.Get();
    // isFalling stays set until ResetPlayer, so the camera release and the fall animation happen
    // once per fall.
    if (!rb || isFalling) return;
    if (!(rb->GetVelocity().y < kFallSpeed)) return;
    isPlayerControlActive = false;
    // Let go of the runner: the camera stays where it is and watches it drop out of view.
    if (CameraControl* camera = Singleton<CameraControl>::Instance()) camera->SetFollowPoint(nullptr, nullptr);
    if (PlayerAnimation* animation = Singleton<PlayerAnimation>::Instance()) animation->Fall();
    isFalling = true;
}

bool PlayerControl::HasLandedAfterFall() const {
    const Rigidbody* rb = playerRb.Get();
    // Being almost still vertically counts only after a fall has begun, so a runner simply
    // standing on a tile is not reported as landed.
    return isFalling && isPlayerAliwe && rb && std::fabs(rb->GetVelocity().y) < kLandedSpeed;
}

void PlayerControl::ProceedToFinalPlatform() {
    Rigidbody* rb = playerRb.Get();
    const GameConfig* config = Config();
    if (!rb || !config) return;
    const GameSettings& settings = config->GameSettings;
    Transform& root = GetTransform();
    const Vector3 rootPos = root.GetPosition();
    // Only x and z come from the aim. The height is the body's own, so the tile's height does not
    // affect the walk.
    const Vector3 target(currentAim.x, rb->GetPosition().y, currentAim.z);
    if (!ApproximatelyEqual(target, rootPos)) {
        Transform& body = rb->GetTransform();
        const Quaternion look = LookRotation(target - rootPos);
        body.SetRotation(WithoutPitch(Blend(body.GetRotation(), look, settings.enemyRotationSpeed * Time::DeltaTime())));
    }
    // Tests the position from before this frame's move, so arrival is handled one update after the
    // last step. The flag is cleared before the result is reported, so the walk reports only once.
    if (ApproximatelyEqual(rootPos, target)) {
        isPlayerProceedToFinalPlatform = false;
        if (PlayerAnimation* animation = Singleton<PlayerAnimation>::Instance()) animation->PlayerMotionState(false);
        if (PlatformLetterCounter* counter = Singleton<PlatformLetterCounter>::Instance())
            counter->ResultOfProgress(true);
        return;
    }
    // MoveTowards does not overshoot, which lets the arrival test succeed. At speed 3 and 0.02 s
    // per frame the root moves at most 0.06.
    root.SetPosition(MoveTowards(rootPos, target, settings.enemyMotionSpeed * Time::DeltaTime()));
}

Platform* PlayerControl::IdentifyPlatform() const {
    const Transform& root = GetTransform();
    RaycastHit hit;
    // The ray follows the root's own down direction. A miss, or a first hit without the Platform
    // tag, yields null.
    if (!Physics::Raycast(root.GetPosition(), -root.Up(), hit)) return nullptr;
    if (!hit.gameObject || !hit.gameObject->CompareTag("Platform")) return nullptr;
    return hit.gameObject->GetComponent<Platform>();
}

void PlayerControl::OnCollisionEnter(const Collision& collision) {
    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    if (!level || (level->lvlType != LvlType::WordTask && level->lvlType != LvlType::MathematicalTask)) return;
    char letter = 0;
    Platform* tile = LabelledTileTouched(collision.gameObject, letter);
    if (!tile) return;
    // An answer tile of a sum is only heard, and only while the countdown runs (not where the
    // runner lands at the level's start): the answer counts where the runner stands at the end.
    if (level->lvlType == LvlType::MathematicalTask) {
        const Timer* timer = FindOnOwnLevel<Timer>(level->GetGameObject());
        if (timer && timer->isTimerActive)
            if (SoundManager* sounds = SoundManager::Get())
                sounds->PlayTileTouched(tile->CompareTextContent(level->correctMathAnswer), level->GetGameObject());
        // Sum levels end here, so their tiles never reach the letter counter.
        return;
    }
    if (PlatformLetterCounter* counter = Singleton<PlatformLetterCounter>::Instance())
        counter->CheckLetterPlatform(letter, tile);
}

void PlayerControl::SetNewPlayerMatrial(Material* newMaterial) {
    MeshRenderer* renderer = playerMeshRenderer.Get();
    if (!renderer || !newMaterial) return;
    renderer->SetSharedMaterial(newMaterial);
}

void PlayerControl::SetNewTrailColor(const Template* newParticleSystem) {
    if (!isTrailEnabled || !newParticleSystem) return;
    ParticleSystem* oldTrail = playerTrail.Get();
    if (!oldTrail) return;
    LevelPrefab* level = Singleton<LevelPrefab>::Instance();
    SpawnOptions options;
    // The copy starts under the level, or without a parent if there is none, and moves to the old
    // trail's parent only once it proves usable.
    options.parent = level ? level->GetGameObject() : nullptr;
    options.worldPose = true;
    options.position = Vectors::Zero;
    options.rotation = IdentityRotation();
    GameObject* copy = Instantiate(GetScene(), *newParticleSystem, options);
    if (!copy) return;
    ParticleSystem* newTrail = copy->GetComponentInChildren<ParticleSystem>(true);
    if (!newTrail) {
        Log::Warning("PlayerControl - the trail '" + copy->name + "' has no particle system, the old trail stays");
        GetScene().DestroyImmediate(copy);
        return;
    }
    // The new trail takes over the old one's parent and local position, rotation and scale, so it
    // sits in the same place on the runner.
    GameObject* oldObject = oldTrail->GetGameObject();
    const Transform& from = oldObject->transform;
    copy->SetParent(oldObject->GetParent(), false);
    copy->transform.SetLocalPosition(from.GetLocalPosition());
    copy->transform.SetLocalRotation(from.GetLocalRotation());
    copy->transform.SetLocalScale(from.GetLocalScale());
    // The old object goes only after its placement has been copied. playerTrail then names the new
    // trail, which the next colour change will replace.
    GetScene().Destroy(oldObject);
    playerTrail = Ref<ParticleSystem>(newTrail);
}

void PlayerControl::RotatePlayerToCamera() {
    Rigidbody* rb = playerRb.Get();
    CameraControl* cameraControl = Singleton<CameraControl>::Instance();
    Camera* camera = cameraControl ? cameraControl->currentCamera.Get() : nullptr;
    const GameConfig* config = Config();
    if (!rb || !camera || !config) return;
    Transform& body = rb->GetTransform();
    const Vector3 cameraPos = camera->GetTransform().GetPosition();
    // Aims at the camera's x and z but at the body's height, which keeps the camera's elevation
    // from tilting the runner.
    const Vector3 lookAt(cameraPos.x, rb->GetPosition().y, cameraPos.z);
    const Quaternion end = LookRotation(lookAt - body.GetPosition());
    // The body may go before the controller does; the tween then has nothing left to turn.
    Ref<GameObject> bodyObject(rb->GetGameObject());
    // Once the body is gone this returns the end rotation, so the tween sees itself as already
    // finished.
    auto get = [bodyObject, end] {
        GameObject* o = bodyObject.Get();
        return o ? o->transform.GetRotation() : end;
    };
    auto set = [bodyObject](const Quaternion& q) {
        if (GameObject* o = bodyObject.Get()) o->transform.SetRotation(q);
    };
    Tweens()
        .TweenRotation(get, set, end, config->GameSettings.timeForRotationToCamera)
        ->SetOwner(OwnerId())
        .SetTarget(&body);
}

void PlayerControl::IndicatorFacingCamera() {
    GameObject* indicator = playerIndicator.Get();
    Camera* camera = mainCamera.Get();
    if (!indicator || !camera) return;
    indicator->transform.SetRotation(FacingCamera(*camera));
}

}  // namespace tf

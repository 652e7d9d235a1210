/*
 * Walks a runner's root towards its aim while motion is on, with the step and turn chosen by the
 * level's kind; its physics body supplies the height and is watched for a fall. runToLastPoint
 * drives a separate walk to the final tile that ends in a win. In an update the step comes before
 * the turn, because it leaves its result in stance for the turn to use. The name tag is turned in
 * the late update.
 */
#include "characters/Enemy.h"

#include "arena/Platform.h"
#include "characters/CameraFacing.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyLetterCounter.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {

// Delay after any start or stop before a drop counts as a fall: a runner settling onto its tile
// must not tip over.
constexpr float kFallArmingDelay = 1.0f;
// A fall is a body sinking strictly faster than this (units per second).
constexpr float kFallSpeed = -3.0f;

const GameSettings* Settings() {
    GameConfig* config = GameConfig::Instance();
    return config ? &config->GameSettings : nullptr;
}

}  // namespace

void Enemy::Reflect(FieldReader& f) {
    f.Field("meshRenderer", meshRenderer);
    f.Field("enemyModel", enemyModel);
    f.Field("enemyRb", enemyRb);
    f.Field("trailParent", trailParent);
    f.Field("canvas", canvas);
    f.Field("enemyIndicator", enemyIndicator);
    f.Field("enemyAnimation", enemyAnimation);
    f.Field("enemyLetterCounter", enemyLetterCounter);
}

void Enemy::SetPath(const std::vector<Vector3>& enemyPath) { path = enemyPath; }

// isFalling starts out true, which keeps Falling() switched off until the delay started here has
// run out. Stopping arms the check as well as starting, so a standing runner can still be seen to
// fall.
void Enemy::MotionState(bool state) {
    StartDelayed(kFallArmingDelay, [this] { isFalling = false; });
    if (EnemyAnimation* animation = enemyAnimation.Get()) animation->EnemyMotionState(state);
    motionEnable = state;
}

void Enemy::ProceedToLastPlatform(const Vector3& lastPos) {
    // Cleared so that the level's own step does not also move the root; Update() runs the final
    // walk from runToLastPoint alone.
    motionEnable = false;
    currentAim = lastPos;
    runToLastPoint = true;
}

void Enemy::Update() {
    if (motionEnable) {
        stance.known = false;
        if (!ownLevel) ownLevel = Ref<LevelPrefab>(FindOnOwnLevel<LevelPrefab>(GetGameObject()));
        const LevelPrefab* level = ownLevel.Get();
        if (level) {
            switch (level->lvlType) {
                case LvlType::ColorTask:
                case LvlType::PlayerColorTask:
                    MoveForwardPath();
                    RotateToAimPath();
                    break;
                case LvlType::WordTask:
                    MoveForwardPoint();
                    RotateToAimPoint();
                    break;
                case LvlType::MathematicalTask:
                case LvlType::ImageTask:
                    MoveForwardPointSingle();
                    RotateToAimPoint();
                    break;
            }
        }
        // The final walk below turns the runner without a StepTowards() of its own, so it must
        // find no stance and read the transforms instead.
        stance.known = false;
    }
    if (!isFalling) Falling();
    if (runToLastPoint) MoveToFinishPlatform();
}

void Enemy::LateUpdate() {
    if (motionEnable) IndicatorFacingCamera();
}

// The aim at the body's current height, so a height difference between tile and runner neither
// delays arrival nor tilts the turn.
Vector3 Enemy::FlatTarget(const Vector3& aim) const {
    const Rigidbody* rb = enemyRb.Get();
    const float y = rb ? rb->GetPosition().y : GetTransform().GetPosition().y;
    return Vector3(aim.x, y, aim.z);
}

void Enemy::PinBody() {
    Rigidbody* rb = enemyRb.Get();
    // With the body on the runner's own object there is no offset to remove, and zeroing its local
    // position would move the runner itself.
    if (!rb || rb->GetGameObject() == GetGameObject()) return;
    Transform& body = rb->GetTransform();
    body.SetLocalPosition(Vector3(0, body.GetLocalPosition().y, 0));
}

bool Enemy::StepTowards(const Vector3& aim) {
    const Vector3 target = FlatTarget(aim);
    PinBody();
    Transform& root = GetTransform();
    const Vector3 rootPos = root.GetPosition();
    stance.known = true;
    stance.bodyY = target.y;
    // Arrival is reported by the first step that begins at the target, not by the one that reaches
    // it: with 0.1 left and a step of 0.15 the root lands on the target and false is returned, and
    // the next frame returns true.
    if (ApproximatelyEqual(rootPos, target)) {
        stance.root = rootPos;
        return true;
    }
    const GameSettings* settings = Settings();
    const float speed = settings ? settings->enemyMotionSpeed : 0.0f;
    stance.root = root.SetPositionAndRead(MoveTowards(rootPos, target, speed * Time::DeltaTime()));
    return false;
}

void Enemy::TurnTowards(const Vector3& aim) {
    Rigidbody* rb = enemyRb.Get();
    const GameSettings* settings = Settings();
    if (!rb || !settings) return;
    const Vector3 d = stance.known ? Vector3(aim.x, stance.bodyY, aim.z) - stance.root
                                   : FlatTarget(aim) - GetTransform().GetPosition();
    // At the target there is no direction to look in, so the heading is kept.
    if (ApproximatelyEqual(d, Vectors::Zero)) return;
    Transform& body = rb->GetTransform();
    const Quaternion blended = Blend(body.GetRotation(), LookRotation(d), settings->enemyRotationSpeed * Time::DeltaTime());
    body.SetRotation(WithoutPitch(blended));
}

void Enemy::MoveForwardPath() {
    if (path.empty()) return;
    if (currentPointIndex < 0 || currentPointIndex >= static_cast<int32_t>(path.size())) return;
    if (!StepTowards(path[static_cast<size_t>(currentPointIndex)])) return;
    // With three points the index goes 0, 1, 2, and arriving at index 2 ends the walk. The path is
    // read afresh each frame, so its last point may be replaced on the way.
    if (currentPointIndex < static_cast<int32_t>(path.size()) - 1) {
        ++currentPointIndex;
        return;
    }
    motionEnable = false;
    if (EnemyAnimation* animation = enemyAnimation.Get()) animation->EnemyMotionState(false);
}

void Enemy::MoveForwardPoint() {
    if (!StepTowards(currentAim)) return;
    // A word runner does not stop on arrival: it gets its next aim at once and walks on in the
    // next frame.
    if (EnemyAI* ai = FindOnOwnLevel<EnemyAI>(GetGameObject())) currentAim = ai->GetNewTargetPoint(this);
}

void Enemy::MoveForwardPointSingle() {
    if (StepTowards(currentAim)) MotionState(false);
}

void Enemy::RotateToAimPath() {
    if (currentPointIndex < 0 || currentPointIndex >= static_cast<int32_t>(path.size())) return;
    TurnTowards(path[static_cast<size_t>(currentPointIndex)]);
}

void Enemy::RotateToAimPoint() { TurnTowards(currentAim); }

void Enemy::Falling() {
    const Rigidbody* rb = enemyRb.Get();
    if (!rb || isFalling) return;
    if (!(rb->GetVelocity().y < kFallSpeed)) return;
    if (EnemyAnimation* animation = enemyAnimation.Get()) animation->Fall();
    // Latched so the fall animation is triggered once, until a later MotionState() re-arms the
    // check.
    isFalling = true;
}

void Enemy::MoveToFinishPlatform() {
    const Vector3 target = FlatTarget(currentAim);
    PinBody();
    TurnTowards(currentAim);
    Transform& root = GetTransform();
    const Vector3 rootPos = root.GetPosition();
    if (ApproximatelyEqual(rootPos, target)) {
        // Cleared so that the arrival and the win are handled once, not in every frame the runner
        // stands here.
        runToLastPoint = false;
        MotionState(false);
        if (EnemyLetterCounter* counter = enemyLetterCounter.Get()) counter->EnemyWin();
        return;
    }
    const GameSettings* settings = Settings();
    const float speed = settings ? settings->enemyMotionSpeed : 0.0f;
    root.SetPosition(MoveTowards(rootPos, target, speed * Time::DeltaTime()));
}

void Enemy::IndicatorFacingCamera() {
    Text* tag = enemyIndicator.Get();
    Camera* camera = cameraInUse.Get();
    if (!tag || !camera) return;
    tag->GetTransform().SetRotation(FacingCamera(*camera), tagTurn);
}

Material* Enemy::IdentifyPlatformMaterial() {
    const Transform& root = GetTransform();
    RaycastHit hit;
    if (!Physics::Raycast(root.GetPosition(), -root.Up(), hit)) return nullptr;
    if (!hit.gameObject || !hit.gameObject->CompareTag("Platform")) return nullptr;
    Platform* tile = hit.gameObject->GetComponent<Platform>();
    if (!tile) return nullptr;
    // Set only on success: after a miss platformStayOn still names the tile found earlier, so read
    // it only when a material was returned.
    platformStayOn = Ref<Platform>(tile);
    return tile->platformMaterial;
}

void Enemy::SetNewMaterial(Material* newMaterial) {
    if (MeshRenderer* renderer = meshRenderer.Get()) renderer->SetSharedMaterial(newMaterial);
}

void Enemy::SetTrail(ParticleSystem* newTrail) {
    GameObject* parent = trailParent.Get();
    if (!newTrail || !parent) return;
    GameObject* trail = newTrail->GetGameObject();
    trail->SetParent(parent, false);
    trail->transform.SetLocalPosition(Vectors::Zero);
    trail->transform.SetRotation(IdentityRotation());
}

void Enemy::SetIndicator(const std::string& newIndicator) {
    if (Text* tag = enemyIndicator.Get()) tag->text = newIndicator;
    // The camera that is main at this moment is kept for turning the tag; a later change is not
    // followed until the indicator is set again.
    cameraInUse = Ref<Camera>(Camera::Main());
}

}  // namespace tf

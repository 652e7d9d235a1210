// One computer runner. Its root is moved straight towards a target point each frame while its body
// (a rigid-body child) stays free to drop when the tile beneath vanishes; the enemy AI decides where
// it goes. It also notices its own fall, walks to the final tile after spelling its word, finds the
// tile under it and keeps its name tag facing the camera.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class MeshRenderer;
class Rigidbody;
class Canvas;
class Text;
class Camera;
class Material;
class ParticleSystem;
class Platform;
class EnemyAnimation;
class EnemyLetterCounter;
class LevelPrefab;

class Enemy : public Component {
public:
    Ref<MeshRenderer> meshRenderer;
    Ref<GameObject> enemyModel;
    std::vector<Vector3> path;
    Vector3 currentAim{0, 0, 0};
    Ref<Rigidbody> enemyRb;
    Ref<GameObject> trailParent;
    Ref<Canvas> canvas;
    Ref<Text> enemyIndicator;
    Ref<EnemyAnimation> enemyAnimation;
    Ref<EnemyLetterCounter> enemyLetterCounter;
    Material* targetPlatformMaterial = nullptr;
    Ref<Platform> platformStayOn;
    int32_t currentPointIndex = 0;
    bool motionEnable = false;
    Ref<Camera> cameraInUse;
    bool isFalling = true;
    bool isAlive = true;
    bool runToLastPoint = false;

    const char* TypeName() const override { return "Enemy"; }
    void Reflect(FieldReader& f) override;
    void Update() override;
    void LateUpdate() override;

    void SetPath(const std::vector<Vector3>& enemyPath);
    void MotionState(bool state);
    void SetAliveState(bool state) { isAlive = state; }
    bool GetAliveState() const { return isAlive; }
    void ProceedToLastPlatform(const Vector3& lastPos);
    Material* IdentifyPlatformMaterial();
    void SetNewMaterial(Material* newMaterial);
    void SetTrail(ParticleSystem* newTrail);
    void SetIndicator(const std::string& newIndicator);

    // Per-frame steps, by level kind.
    void MoveForwardPath();
    void MoveForwardPoint();
    void MoveForwardPointSingle();
    void RotateToAimPath();
    void RotateToAimPoint();
    void Falling();
    void MoveToFinishPlatform();
    void IndicatorFacingCamera();

private:
    enum class Arrival { Path, Point, PointSingle };
    // Moves the root towards aim; true when it was already there (the arrival of this step).
    bool StepTowards(const Vector3& aim);
    void TurnTowards(const Vector3& aim);
    void Arrive(Arrival kind);
    Vector3 FlatTarget(const Vector3& aim) const;
    void PinBody();
    // Where a step of this frame's walk left the root: the turn that follows in the same update
    // reads it here rather than from the transforms again (nothing moves the root in between).
    // The body's height is kept as well: the flat target of the turn is the step's, since nothing
    // moves the body in the world between them.
    struct Stance {
        bool known = false;
        Vector3 root{0, 0, 0};
        float bodyY = 0;
    };
    Stance stance;
    // The name tag's last turn to the camera (the tag is turned again every frame).
    Transform::RotationSet tagTurn;
    // The level this runner belongs to, found once rather than every frame.
    Ref<LevelPrefab> ownLevel;
};

}  // namespace tf

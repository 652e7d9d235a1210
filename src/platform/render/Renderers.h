// What the game sets on visible things: mesh renderers with shared or own materials, particle
// systems (play, stop, clear, simulation speed) and the camera. The GL backend draws them; the
// headless build only keeps their state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace tf {

class Scene;

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 Center() const { return (min + max) * 0.5f; }
};

class MeshRenderer : public Component {
public:
    // Mesh kinds the renderer knows: "box", "prism" (n sides), "capsule", "sphere", "quad", "runner", "hat", "coin".
    std::string mesh = "box";
    Vector3 size{1, 1, 1};  // box / quad extents; prism: x = 2 * circumradius, y = height
    int32_t sides = 6;
    Material* sharedMaterial = nullptr;
    bool visible = true;
    // How the game poses the mesh in its own space (a runner's bob, lean or tip), applied before
    // the object's transform; identity for everything that holds still.
    Matrix4 pose{1.0f};

    void Reflect(FieldReader& f) override;
    // Switched on, it is listed with the scene's render registry; off or destroyed, it leaves.
    void OnEnable() override;
    void OnDisable() override;
    // The renderer's own copy of its material, made on first use (dissolve, tint).
    Material* GetMaterial();
    const Material* CurrentMaterial() const { return instance ? instance.get() : sharedMaterial; }
    // Replaces the material with a shared asset; any own copy is dropped.
    void SetSharedMaterial(Material* m);
    bool HasOwnMaterial() const { return instance != nullptr; }
    Bounds LocalBounds() const;
    Bounds WorldBounds() const;

    // What a backend resolved for this renderer's mesh kind and size, kept here so a frame
    // compares a few fields instead of looking the mesh up by name. The backend's business only.
    struct BackendMesh {
        uint64_t owner = 0;  // which backend instance resolved it
        int slot = -1;
        std::string mesh;
        Vector3 size{0, 0, 0};
        int32_t sides = 0;
    };
    mutable BackendMesh backendMesh;

private:
    std::unique_ptr<Material> instance;
};

class ParticleSystem : public Component {
public:
    float duration = 1;
    bool looping = false;
    bool playOnAwake = false;
    float simulationSpeed = 1;
    Color startColor = Color::White();

    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play(bool withChildren = true);
    // Stops emitting; `clear` also removes the living particles.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing; }
    bool IsAlive() const { return playing || aliveTime > 0; }
    float PlaybackTime() const { return elapsed; }

private:
    template <class F>
    void ForTree(bool withChildren, F&& f);
    bool playing = false;
    float elapsed = 0;
    float aliveTime = 0;  // particles still visible after emission stopped
};

class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.35f, 0.7f, 0.95f, 1};

    void Reflect(FieldReader& f) override;
    // Cameras list themselves with their scene, so finding the main one walks cameras, not objects.
    void Awake() override;
    void OnDestroy() override;
    // The first active camera tagged "MainCamera" (of the current scene, or of the one given).
    static Camera* Main();
    static Camera* Main(const Scene& scene);
};

}  // namespace tf

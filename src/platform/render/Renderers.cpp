/*
 * Keeps the state that mesh renderers, particle systems and cameras hold, and makes them findable
 * from their scene. Renderers and effects join the scene's RenderRegistry in OnEnable and leave it
 * in OnDisable. Cameras are listed from Awake to OnDestroy, so a switched-off camera stays listed
 * and Camera::Main has to skip it. Play, Stop and Clear change effects through ForTree, and Update
 * then moves their clocks on.
 */
#include "platform/render/Renderers.h"

#include <algorithm>

#include "platform/assets/FieldReader.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace tf {

void MeshRenderer::Reflect(FieldReader& f) {
    f.Field("mesh", mesh);
    f.Field("size", size);
    f.Field("sides", sides);
    f.Field("material", sharedMaterial);
    f.Field("visible", visible);
}

void MeshRenderer::OnEnable() { GetScene().System<RenderRegistry>().meshRenderers.Add(this); }

void MeshRenderer::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Of(GetScene())) registry->meshRenderers.Remove(this);
}

Material* MeshRenderer::GetMaterial() {
    // The clone is made once and belongs to this renderer; from then on CurrentMaterial returns it
    // instead of the shared one. With no shared material the result is null.
    if (!instance && sharedMaterial) instance = sharedMaterial->Clone();
    return instance.get();
}

void MeshRenderer::SetSharedMaterial(Material* m) {
    sharedMaterial = m;
    // Destroys the own copy, so a pointer obtained earlier from GetMaterial must not be used after
    // this.
    instance.reset();
}

Bounds MeshRenderer::LocalBounds() const {
    Vector3 h = size * 0.5f;
    return {-h, h};
}

Bounds MeshRenderer::WorldBounds() const {
    Bounds local = LocalBounds();
    Matrix4 m = GetTransform().LocalToWorld();
    // Starts inside out, so the first corner replaces both ends.
    Bounds out{Vector3(1e30f), Vector3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 (binary 101) takes max x, min y, max z. All eight
        // are needed because a rotation can make any of them the outermost.
        Vector3 c((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                  (i & 4) ? local.max.z : local.min.z);
        Vector3 w(m * Vector4(c, 1));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

void ParticleSystem::Reflect(FieldReader& f) {
    f.Field("duration", duration);
    f.Field("looping", looping);
    f.Field("playOnAwake", playOnAwake);
    f.Field("simulationSpeed", simulationSpeed);
    f.Field("startColor", startColor);
}

// Like any pooled effect, it starts again each time its object is switched on.
void ParticleSystem::OnEnable() {
    GetScene().System<RenderRegistry>().particleSystems.Add(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Of(GetScene())) registry->particleSystems.Remove(this);
}

namespace {
// One list for every effect's walk of its tree, with room for every effect alive, made when an
// effect is made: starting an effect in play then allocates nothing.
std::vector<ParticleSystem*>& TreeList() {
    thread_local std::vector<ParticleSystem*> all;
    return all;
}
thread_local size_t liveParticleSystems = 0;
}  // namespace

ParticleSystem::ParticleSystem() {
    std::vector<ParticleSystem*>& all = TreeList();
    // Growing at least twofold keeps reallocations rare: with room for 4, the fifth effect
    // reserves max(5, 8) = 8.
    if (all.capacity() < ++liveParticleSystems) all.reserve(std::max(liveParticleSystems, all.capacity() * 2));
}

ParticleSystem::~ParticleSystem() { --liveParticleSystems; }

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // `f` only sets fields and never comes back here, so the one list serves.
    std::vector<ParticleSystem*>& all = TreeList();
    // Clearing keeps the capacity the constructors reserved.
    all.clear();
    GetGameObject()->GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // An effect that is already playing keeps its time; only a stopped one starts from 0.
        if (!p.playing) p.elapsed = 0;
        p.playing = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) {
        // Only a playing effect gets a fade-out time, so a second Stop does not prolong the first.
        // With duration 2, IsAlive stays true until Update has counted 2 down to 0.
        if (p.playing) p.aliveTime = clear ? 0 : p.duration;
        p.playing = false;
        if (clear) p.aliveTime = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.aliveTime = 0; });
}

void ParticleSystem::Update() {
    float dt = Time::DeltaTime() * simulationSpeed;
    if (playing) {
        elapsed += dt;
        // A looping effect's elapsed time runs on past duration without wrapping. A one-shot that
        // reaches its end is dead at once, with no fade-out as after Stop.
        if (!looping && elapsed >= duration) {
            playing = false;
            aliveTime = 0;
        }
    } else if (aliveTime > 0) {
        aliveTime = std::max(0.0f, aliveTime - dt);
    }
}

void Camera::Reflect(FieldReader& f) {
    f.Field("fieldOfView", fieldOfView);
    f.Field("nearClip", nearClip);
    f.Field("farClip", farClip);
    f.Field("background", background);
}

namespace {

// The scene's cameras in the order they woke; asked every frame by whoever needs the main one.
class CameraList : public SceneSystem {
public:
    explicit CameraList(Scene&) {}
    std::vector<Camera*> cameras;
};

}  // namespace

void Camera::Awake() { GetScene().System<CameraList>().cameras.push_back(this); }

void Camera::OnDestroy() {
    // Erasing this way keeps the remaining cameras in waking order, which decides the one Main
    // picks.
    if (CameraList* list = GetScene().FindSystem<CameraList>())
        list->cameras.erase(std::remove(list->cameras.begin(), list->cameras.end(), this), list->cameras.end());
}

Camera* Camera::Main() {
    Scene* s = Scene::Current();
    return s ? Main(*s) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    CameraList* list = scene.FindSystem<CameraList>();
    if (!list) return nullptr;
    for (Camera* c : list->cameras) {
        const GameObject* o = c->GetGameObject();
        if (!o->IsDestroyed() && o->activeInHierarchy() && o->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace tf

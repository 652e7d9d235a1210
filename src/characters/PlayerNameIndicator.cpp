#include "characters/PlayerNameIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "characters/CameraFacing.h"
#include "platform/assets/FieldReader.h"
#include "platform/render/Renderers.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {

// Advance widths of printable ASCII (space to '~') in the bold face world labels are drawn in,
// DejaVu Sans Bold, in font-size units (ascent to descent is one unit). The plate is sized from
// them; a character outside the table counts as an average letter.
constexpr float kAdvance[95] = {
    0.30f, 0.39f, 0.45f, 0.72f, 0.60f, 0.86f, 0.75f, 0.26f, 0.39f, 0.39f, 0.45f, 0.72f, 0.33f, 0.36f, 0.33f, 0.31f,
    0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.60f, 0.34f, 0.34f, 0.72f, 0.72f, 0.72f, 0.50f,
    0.86f, 0.66f, 0.65f, 0.63f, 0.71f, 0.59f, 0.59f, 0.71f, 0.72f, 0.32f, 0.32f, 0.67f, 0.55f, 0.85f, 0.72f, 0.73f,
    0.63f, 0.73f, 0.66f, 0.62f, 0.59f, 0.70f, 0.66f, 0.95f, 0.66f, 0.62f, 0.62f, 0.39f, 0.31f, 0.39f, 0.72f, 0.43f,
    0.43f, 0.58f, 0.61f, 0.51f, 0.61f, 0.58f, 0.37f, 0.61f, 0.61f, 0.29f, 0.29f, 0.57f, 0.29f, 0.90f, 0.61f, 0.59f,
    0.61f, 0.61f, 0.42f, 0.51f, 0.41f, 0.61f, 0.56f, 0.79f, 0.55f, 0.56f, 0.50f, 0.61f, 0.31f, 0.61f, 0.72f};
constexpr float kAverageAdvance = 0.62f;

// The letters span about -0.50 (descenders) to +0.34 (ascenders) around the capitals' centre;
// the plate leaves a margin round that and round ends as wide as half its height.
constexpr float kPlateHeight = 1.12f;
constexpr float kPlatePadX = 0.38f;
// Behind the letters along the tag's forward axis (away from the camera), so labels drawn
// farthest first put the plate under its own name.
constexpr float kPlateDepth = 0.02f;
// A world picture without a rectangle of its own is drawn this many units square, then scaled.
constexpr float kWorldPictureSize = 0.7f;

// The on-screen spread: at most this many rows above the tag's own place, a row being the plate
// height plus a small gap; tags reach their row at this rate (per second of game time).
constexpr int kMaxRows = 3;
constexpr float kRowGap = 0.12f;  // in font-size units
constexpr float kLiftRate = 12.0f;
// A tag whose body drops faster than this (units per second) is falling and leaves the layout,
// so a runner sinking past the others does not push their tags about.
constexpr float kSinkSpeed = 2.0f;
// A tag that has moved up stays up until the names are this far apart side by side (in plate
// heights), so two runners walking past each other do not make their tags flicker between rows.
constexpr float kParting = 0.15f;

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->GetParent())
        if (o == ancestor) return true;
    return false;
}

// Lays out every live name tag once a frame, after the late updates have put each at its place:
// where two plates would overlap on screen, the one higher on screen (usually the runner farther
// away) moves up by a row. Screen positions are compared on the camera's view plane at unit
// distance, which is the screen up to one scale for every tag, whatever the lens.
class NameTagLayout : public SceneSystem {
public:
    explicit NameTagLayout(Scene& s) : scene(s) {}

    void Add(PlayerNameIndicator* i) {
        if (std::find(tags.begin(), tags.end(), i) == tags.end()) tags.push_back(i);
    }
    void Remove(PlayerNameIndicator* i) { tags.erase(std::remove(tags.begin(), tags.end(), i), tags.end()); }

    void AfterLateUpdate() override {
        Camera* camera = cameraInUse.Get();
        if (!camera || !camera->IsActiveAndEnabled()) {
            camera = Camera::Main();
            cameraInUse = Ref<Camera>(camera);
        }
        const float dt = scene.time.deltaTime;
        placed.clear();
        entries.clear();
        if (camera) {
            // Measuring moves nothing: each tag's chain of parents (the level holds them all) is
            // looked at once.
            const Transform::StillScope still;
            const Transform& view = camera->GetTransform();
            const Quaternion turn = view.GetRotation();
            const Vector3 eye = view.GetPosition(), forward = ForwardOf(turn), right = RightOf(turn), up = UpOf(turn);
            for (size_t n = 0; n < tags.size(); ++n) {
                Entry e;
                e.index = n;
                if (Measure(*tags[n], eye, forward, right, up, e)) entries.push_back(e);
            }
        }
        // Lowest on screen first: it keeps its place, the ones above it make room; tags level on
        // screen go in the order they were switched on. Sorted as places in `entries`, with that
        // order breaking ties, so no two compare equal and any sort gives the same order, with no
        // scratch room; a place that is not a number (a broken pose) has no order, and there a
        // stable insertion sort decides as it always has.
        order.clear();
        bool comparable = true;
        for (size_t n = 0; n < entries.size(); ++n) {
            order.push_back(static_cast<uint32_t>(n));
            comparable = comparable && !std::isnan(entries[n].y);
        }
        if (comparable)
            std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
                return entries[a].y < entries[b].y || (entries[a].y == entries[b].y && a < b);
            });
        else
            for (size_t i = 1; i < order.size(); ++i)
                for (size_t j = i; j > 0 && entries[order[j]].y < entries[order[j - 1]].y; --j)
                    std::swap(order[j], order[j - 1]);
        for (const uint32_t place : order) {
            Entry& e = entries[place];
            const float parting = e.tag->spreadLift > 0.25f * e.rowWorld ? kParting * e.halfH * 2 : 0.0f;
            int rows = 0;
            for (; rows < kMaxRows; ++rows) {
                const float y = e.y + static_cast<float>(rows) * e.rowStep;
                bool clear = true;
                for (const Placed& p : placed)
                    if (std::fabs(e.x - p.x) < e.halfW + p.halfW + parting &&
                        std::fabs(y - p.y) < e.halfH + p.halfH) {
                        clear = false;
                        break;
                    }
                if (clear) break;
            }
            e.target = static_cast<float>(rows) * e.rowWorld;
            placed.push_back({e.x, e.y + static_cast<float>(rows) * e.rowStep, e.halfW, e.halfH});
        }
        // Every tag eases to its row; one out of the layout eases back to its own place.
        const float k = dt > 0 ? 1.0f - std::exp(-kLiftRate * dt) : 0.0f;
        // Each tag's row, by its place in the list: a hundred runners are a hundred look-ups,
        // not a search of every entry for every tag.
        targets.assign(tags.size(), 0.0f);
        for (const Entry& e : entries) targets[e.index] = e.target;
        for (size_t n = 0; n < tags.size(); ++n) {
            PlayerNameIndicator* i = tags[n];
            const float target = targets[n];
            float& lift = i->spreadLift;
            const bool placedNow = i->placedThisFrame;
            i->placedThisFrame = false;
            if (!placedNow) {
                lift = 0;  // hidden or not placed: nothing to lift from
                continue;
            }
            lift += (target - lift) * k;
            if (std::fabs(target - lift) < 1e-4f) lift = target;
            CanvasGroup* group = i->PlayerIndicator.Get();
            if (!group || lift == 0 || !Movable(*i)) continue;
            Transform& t = group->GetTransform();
            t.SetPosition(t.GetPosition() + t.Up() * lift);
        }
    }

private:
    struct Entry {
        PlayerNameIndicator* tag = nullptr;
        size_t index = 0;  // the tag's place in `tags`
        float x = 0, y = 0, halfW = 0, halfH = 0;
        float rowStep = 0;   // a row on the view plane
        float rowWorld = 0;  // a row in world units
        float target = 0;
    };
    struct Placed {
        float x, y, halfW, halfH;
    };

    // A tag the layout may move: a separate object that does not carry its own runner.
    static bool Movable(const PlayerNameIndicator& i) {
        const CanvasGroup* group = i.PlayerIndicator.Get();
        return group && !IsUnder(i.GetGameObject(), group->GetGameObject());
    }

    bool Measure(PlayerNameIndicator& i, const Vector3& eye, const Vector3& forward, const Vector3& right,
                 const Vector3& up, Entry& e) const {
        if (!i.IsEnabled || i.sinking || !i.IsActiveAndEnabled() || !Movable(i)) return false;
        const CanvasGroup* group = i.PlayerIndicator.Get();
        if (!group->GetGameObject()->activeInHierarchy()) return false;
        const Text* text = i.TagText();
        if (!text || text->text.empty()) return false;
        const Vector3 base = group->GetTransform().GetPosition() - eye;
        const float depth = glm::dot(base, forward);
        if (depth <= 0.05f) return false;
        const float size = text->fontSize > 0 ? text->fontSize : 1.0f;
        const Vector2 plate = PlayerNameIndicator::PlateSize(text->text) * size;
        const float centre = PlayerNameIndicator::kPlateCentreY * size;
        e.tag = &i;
        e.x = glm::dot(base, right) / depth;
        e.y = (glm::dot(base, up) + centre) / depth;
        e.halfW = plate.x * 0.5f / depth;
        e.halfH = plate.y * 0.5f / depth;
        e.rowWorld = plate.y + kRowGap * size;
        e.rowStep = e.rowWorld / depth;
        return true;
    }

    Scene& scene;
    Ref<Camera> cameraInUse;
    std::vector<PlayerNameIndicator*> tags;  // enabled ones, in the order they were switched on
    std::vector<Entry> entries;
    std::vector<uint32_t> order;  // places in `entries`, lowest on screen first
    std::vector<Placed> placed;
    std::vector<float> targets;  // this frame's row of each tag, by its place in `tags`
};

}  // namespace

void PlayerNameIndicator::Reflect(FieldReader& f) {
    f.Field("PlayerIndicator", PlayerIndicator);
    f.Field("Transparency", Transparency);
    f.Field("IsEnabled", IsEnabled);
    f.Field("plate", plate);
    f.Field("plateSprites", plateSprites);
}

void PlayerNameIndicator::Awake() {
    if (CanvasGroup* tag = PlayerIndicator.Get())
        offset = GetTransform().GetPosition() - tag->GetTransform().GetPosition();
}

void PlayerNameIndicator::OnEnable() {
    hasLastBase = false;
    sinking = false;
    spreadLift = 0;
    GetScene().System<NameTagLayout>().Add(this);
}

void PlayerNameIndicator::OnDisable() {
    if (NameTagLayout* layout = GetScene().FindSystem<NameTagLayout>()) layout->Remove(this);
}

Text* PlayerNameIndicator::TagText() const {
    CanvasGroup* tag = PlayerIndicator.Get();
    if (!tag) return nullptr;
    // Looked up once and kept: the text found is the first on the tag's object, components are
    // only ever added after it, and a destroyed one reads as gone at once, so while it lives no
    // other is found in its place. No text found is looked for again, in case one is added.
    if (tagTextOf.Get() == tag)
        if (Text* text = tagText.Get()) return text;
    Text* text = tag->GetGameObject()->GetComponent<Text>();
    tagText = Ref<Text>(text);
    tagTextOf = Ref<CanvasGroup>(tag);
    return text;
}

void PlayerNameIndicator::LateUpdate() {
    CanvasGroup* tag = PlayerIndicator.Get();
    if (!tag) return;
    GameObject* tagObject = tag->GetGameObject();
    if (!IsEnabled) {
        tagObject->SetActive(false);
        return;
    }
    tagObject->SetActive(true);
    const Vector3 base = GetTransform().GetPosition() - offset;
    tagObject->transform.SetPosition(base);
    tag->alpha = Transparency;
    placedThisFrame = true;

    // The tag is read square on whatever the body does: turning to the camera on a win, walking
    // to the last tile, tipping over as it falls.
    Camera* camera = cameraInUse.Get();
    if (!camera || !camera->IsActiveAndEnabled()) {
        camera = Camera::Main();
        cameraInUse = Ref<Camera>(camera);
    }
    if (camera) tagObject->transform.SetRotation(FacingCamera(*camera), tagTurn);

    const float dt = Time::DeltaTime();
    if (hasLastBase && dt > 0) sinking = (lastBaseY - base.y) / dt > kSinkSpeed;
    lastBaseY = base.y;
    hasLastBase = true;

    if (Text* text = TagText()) FitPlate(*text);
}

void PlayerNameIndicator::FitPlate(Text& text) {
    Image* image = plate.Get();
    if (!image) return;
    if (text.text == plateFor && text.fontSize == plateFontSize) return;
    plateFor = text.text;
    plateFontSize = text.fontSize;
    GameObject* plateObject = image->GetGameObject();
    if (text.text.empty()) {
        plateObject->SetActive(false);
        return;
    }
    plateObject->SetActive(true);
    const float size = text.fontSize > 0 ? text.fontSize : 1.0f;
    const Vector2 extent = PlateSize(text.text);
    if (Sprite* sprite = NearestPlate(plateSprites, extent.x / extent.y)) image->sprite = sprite;
    Transform& t = plateObject->transform;
    t.SetLocalPosition(Vector3(0, kPlateCentreY * size, kPlateDepth));
    t.SetLocalRotation(IdentityRotation());
    t.SetLocalScale(Vector3(extent.x * size / kWorldPictureSize, extent.y * size / kWorldPictureSize, 1));
}

float PlayerNameIndicator::TextWidth(const std::string& text) {
    float width = 0, line = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            width = std::max(width, line);
            line = 0;
        } else if (c >= 32 && c < 127) {
            line += kAdvance[c - 32];
        } else if (c >= 0xC0) {
            line += kAverageAdvance;  // the first byte of a character beyond ASCII
        }
        // continuation bytes and other control characters take no room
    }
    return std::max(width, line);
}

Vector2 PlayerNameIndicator::PlateSize(const std::string& text) {
    return {std::max(TextWidth(text) + 2 * kPlatePadX, kPlateHeight), kPlateHeight};
}

Sprite* PlayerNameIndicator::NearestPlate(const std::vector<Sprite*>& sprites, float aspect) {
    Sprite* best = nullptr;
    float bestMiss = 0;
    for (Sprite* s : sprites) {
        if (!s || s->width <= 0 || s->height <= 0) continue;
        // Compared as ratios: a plate half as wide is as far off as one twice as wide.
        const float miss = std::fabs(std::log(static_cast<float>(s->width) / static_cast<float>(s->height) / aspect));
        if (!best || miss < bestMiss) {
            best = s;
            bestMiss = miss;
        }
    }
    return best;
}

}  // namespace tf

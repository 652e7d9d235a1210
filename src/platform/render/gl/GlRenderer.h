// Draws what the scene holds with OpenGL 3.3 core or GL ES 3.0: lit meshes of the mesh
// renderers (with the tile dissolve), particle billboards, world labels and pictures from the
// main camera, then the interface canvases on top: plain and nine-slice images, aligned texts in
// two weights, shadow and outline copies, pressed buttons tinted. It reads the scene and never
// changes it: what it draws comes from the scene's render registry, meshes that share a mesh and
// a material go out as one instanced draw, and every pose and value is the game's, taken as is.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshBatcher.h"

namespace tf {

class Scene;
class GameObject;
class Camera;
class Canvas;
class MeshRenderer;
class ParticleSystem;
class Text;
class Image;
class Sprite;

class GlRenderer {
public:
    // `gl` must stay loaded, and its context current, for the renderer's whole life.
    explicit GlRenderer(const GlApi& gl);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and bakes the glyph atlases of the two weights (the usual fonts' may be
    // under way already: GlyphAtlas::BakeSharedAhead). A missing bold font only
    // costs the text (logged), a missing regular one draws its texts bold; a shader the context
    // refuses is an error.
    bool Init(std::string& error, const std::string& fontFile = GlyphAtlas::kDefaultFont,
              const std::string& regularFontFile = GlyphAtlas::kRegularFont);
    // From now on draws into a framebuffer of its own of this size (pictures without a window).
    bool UseOffscreenTarget(int width, int height, std::string& error);
    bool HasOffscreenTarget() const { return offscreen.fbo != 0; }
    // Draws each window picture into a multisampled framebuffer of its own, sized to the window,
    // and resolves it into the window, so edges are smoothed although the window itself has no
    // multisampled visual: a software driver takes a few hundred milliseconds to set one up, a
    // framebuffer costs it nothing. Without a framebuffer the window is drawn into straight.
    void SmoothWindowEdges(bool on);

    // Compiles the shader variants Init left for later (those of dissolving meshes): best called
    // once the first picture is shown, so that none waits for its first use mid-game.
    void PrepareRemainingShaders();

    // One picture of the scene, `width` × `height` pixels.
    void Render(Scene& scene, int width, int height);
    // The picture last rendered, RGBA, rows from the top.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);

    // What the last Render sent to GL: draw calls of every kind, and the mesh instances drawn.
    struct FrameStats {
        int drawCalls = 0;
        int meshDraws = 0;  // of them, instanced mesh draws
        int meshInstances = 0;
    };
    const FrameStats& LastFrameStats() const { return stats; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        int solidCount = 0;  // of them, what a whole opaque copy can show (MeshData::SolidIndices)
        Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // of its vertices, in its own space
        bool closed = false;  // its faces turned away from the camera are always hidden
    };
    struct SpriteVertex {
        Vector3 position;
        Vector2 uv;
        Vector4 color;
    };
    struct Particle {
        Vector3 origin{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        int64_t cycle = -1;
        bool alive = false;
    };
    static constexpr int kParticles = 14;
    struct ParticleTrack {
        float time = 0;  // the system's own clock, kept running while it fades out
        double lastGameTime = 0;
        bool seen = false;
        std::array<Particle, kParticles> particles;
    };
    struct Offscreen {
        unsigned fbo = 0, color = 0, depth = 0, resolveFbo = 0, resolveColor = 0;
        int width = 0, height = 0;
    };
    struct WorldWidget {
        float distance;
        uint32_t order;
        const Image* image;
        const Text* text;
    };
    using MeshKey = std::tuple<std::string, int, float, float, float>;
    // Vertex attribute locations of the per-instance values (model matrix, normal matrix, colour, parameters).
    static constexpr unsigned kInstanceFirstAttribute = 3, kInstanceEndAttribute = 12;

    bool MakeTarget(int width, int height, bool withResolve, Offscreen& target, std::string& error);
    void FreeTarget(Offscreen& target);
    // The framebuffer this Render draws into, and the resolve of a window's picture into the window.
    unsigned BeginWindowTarget(int width, int height);
    void EndWindowTarget(int width, int height);
    bool BuildPrograms(std::string& error);
    bool BuildMeshProgram(int variant, std::string& error);
    unsigned Compile(unsigned kind, const char* body, const char* defines, std::string& error);
    // Both stages get the same `defines`.
    unsigned Link(const char* vs, const char* fs, const char* defines, std::string& error);
    void CreateBatch();
    // With `made`, the smaller levels are those given (a glyph atlas makes its own ahead).
    unsigned MakeTexture(int w, int h, const uint8_t* pixels, bool singleChannel,
                         const std::vector<MipLevel>* made = nullptr);
    // The slot in `meshSlots` of the renderer's mesh, built on first use; -1 for an unknown kind.
    int MeshSlotFor(const MeshRenderer& r);
    int BuildMesh(const MeshRenderer& r);
    unsigned TextureFor(const Sprite* sprite);

    void SetUpCamera(const Camera& camera, int width, int height);
    void DrawMeshes(Scene& scene);
    // `whole`: a copy without holes drawn opaque, which leaves out the triangles it always hides.
    void DrawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count, bool whole);
    // Back faces are skipped on closed meshes seen whole; a dissolving one shows its inside through
    // its holes and a see-through one its far side, so those draw both.
    void SetFaceCulling(bool cull, bool mirrored);
    void DrawWorldWidgets(Scene& scene);
    void DrawParticles(Scene& scene);
    void DrawParticleSystem(Scene& scene, const ParticleSystem& ps);
    void DrawCanvases(Scene& scene, int width, int height);
    void RefreshWidgetLists(Scene& scene);
    void DrawWidgetTree(const GameObject& o, float alpha, const Color& tint, const Vector2& scale);
    // Whether an interface rectangle in screen pixels (with this widget's effect copies) can show.
    bool OnScreen(const Vector2& lo, const Vector2& hi) const;
    void DrawImage(const Image& img, const Vector2& lo, const Vector2& hi, const Vector2& scale, const Vector4& color);
    void DrawText(const std::string& text, const Matrix4& place, const Color& color, bool bold = true,
                  const TextPlacement& placement = {}, const std::vector<std::pair<Vector2, Vector4>>* effects = nullptr);

    void PushQuad(const Vector3 (&corners)[4], const Vector2 (&uv)[4], const Vector4& color, unsigned texture,
                  bool glyph);
    void Flush();

    const GlApi& gl;
    const uint64_t serial;  // tells the meshes this renderer resolved from another renderer's
    const int dissolveProperty, scrollProperty;
    // The process's shared atlases for the usual fonts (the interface measures with the same ones),
    // or atlases of the renderer's own for other font files.
    GlyphAtlas ownBold, ownRegular;
    const GlyphAtlas* atlas = &ownBold;
    const GlyphAtlas* regularAtlas = &ownRegular;
    // The lit mesh shader in one variant for each combination of the dissolve and the water.
    static constexpr int kDissolveVariant = 1, kWaterVariant = 2, kMeshVariants = 4;
    // Not a shader of its own: instances placed mirrored (a negative scale) wind the other way, so
    // they are drawn apart from the others of their mesh.
    static constexpr int kMirroredDraw = 4;
    struct MeshProgram {
        unsigned program = 0;
        bool failed = false;  // refused once: not tried again every frame
        struct {
            int viewProj, lightDir, cameraPos, fogColor, fog;
        } uniform{};
    };
    MeshProgram meshPrograms[kMeshVariants];
    unsigned spriteProgram = 0;
    struct {
        int matrix, texture, glyph;
    } spriteUniform{};
    std::map<MeshKey, int> meshes;  // looked up only when a renderer's mesh kind or size changes
    std::vector<GpuMesh> meshSlots;
    MeshBatcher batcher;
    unsigned instanceVbo = 0;
    size_t instanceCapacity = 0;
    FrameStats stats;
    std::unordered_map<std::string, unsigned> spriteTextures;
    std::vector<uint8_t> mipScratch[2];  // one level made from the other
    unsigned whiteTexture = 0, glyphTexture = 0, regularGlyphTexture = 0, dotTexture = 0;
    unsigned batchVao = 0, batchVbo = 0;
    size_t batchCapacity = 0;
    std::vector<SpriteVertex> batch;
    unsigned batchTexture = 0;
    bool batchGlyph = false;
    std::unordered_map<int64_t, ParticleTrack> tracks;
    Offscreen offscreen;
    Offscreen windowTarget;
    bool smoothWindow = false;
    bool resolveTried = false, resolveThroughCopy = false;
    int cullState = -1;  // what SetFaceCulling last set this frame: 0 off, 1 on, 2 on and mirrored

    // This frame's camera.
    Matrix4 viewProj{1};
    Frustum frustum;
    Vector3 cameraPos{0, 0, 0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    Color background{0, 0, 0, 1};
    Vector2 screenSize{0, 0};
    std::vector<WorldWidget> worldWidgets;
    std::vector<std::pair<const Canvas*, uint32_t>> canvases;  // this frame's, in drawing order
    // The registry's widgets sorted out: images and texts in the world, canvases at the top of
    // their tree, as they stood when `widgetListsFor` was taken.
    struct WidgetListsKey {
        const Scene* scene = nullptr;
        uint64_t generation = 0;  // of scenes: one made at a freed one's address is not taken for it
        uint64_t images = 0, texts = 0, canvases = 0, hierarchy = 0;
        bool operator==(const WidgetListsKey&) const = default;
    };
    WidgetListsKey widgetListsFor;
    std::vector<const Image*> worldImages;
    std::vector<const Text*> worldTexts;
    std::vector<const Canvas*> rootCanvases;
    std::vector<GlyphQuad> glyphs;
    std::vector<Vector2> effectOffsets;
    std::vector<std::pair<Vector2, Vector4>> effects;  // offset (canvas pixels) and colour of each copy
};

}  // namespace tf

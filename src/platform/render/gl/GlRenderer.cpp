#include "platform/render/gl/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/log/Log.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderers.h"
#include "platform/render/MipChain.h"
#include "platform/render/gl/MeshBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace tf {

namespace {

// Light from above and a little behind the usual camera. A face looking straight up gets exactly
// full light, so the colour the player must match on a tile top is the authored colour.
const Vector3 kLightDir = glm::normalize(Vector3(-0.3f, 1.0f, -0.45f));
constexpr float kFogStart = 45, kFogEnd = 110;
constexpr float kWorldImageSize = 0.7f;  // a world picture without a rectangle of its own
constexpr float kPi = 3.14159265f;

// Lit per vertex: every surface here is either flat (tiles, boxes, coin faces), where that is
// exact, or a finely divided round one, where it cannot be told apart; the fragment shader then
// has only the surface effects left. The fog is per vertex too, except on the water, a single
// huge face whose distance to the eye does not vary linearly across it.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTint;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec3 vShade;
#if WATER
out vec3 vWorld;
#else
out float vFog;
#endif
#if DISSOLVE
out vec3 vLocal;
#endif
flat out vec4 vParams;
flat out float vAlpha;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 N = normalize(iNormalMat * aNormal);
    vec3 toEye = uCameraPos - w.xyz;
    // Seen from its back (the inside of a dissolving tile), a face is lit as its front would be.
    if (dot(N, toEye) < 0.0) N = -N;
    float diffuse = clamp(dot(N, uLightDir) / uLightDir.y, 0.0, 1.0);
    vShade = iColor.rgb * aTint * (0.55 + 0.45 * diffuse);
#if WATER
    vWorld = w.xyz;
#else
    vFog = smoothstep(uFog.x, uFog.y, length(toEye));
#endif
#if DISSOLVE
    vLocal = aPos;
#endif
    vParams = iParams;
    vAlpha = iColor.a;
    gl_Position = uViewProj * w;
}
)";

// The dissolve eats the surface where a fixed noise falls below the value, with a warm rim at
// the edge of the holes; at 1 nothing is left. Dissolve, water scroll and drift come per instance
// (vParams: dissolve, scroll, offset). The dissolve and the water are built in only into the
// variants that draw them (DISSOLVE, WATER): a software driver runs every branch of a shader for
// every pixel, and a shader that may discard cannot have its hidden pixels rejected early.
const char* kMeshFs = R"(
in vec3 vShade;
#if WATER
in vec3 vWorld;
#else
in float vFog;
#endif
#if DISSOLVE
in vec3 vLocal;
#endif
flat in vec4 vParams;
flat in float vAlpha;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#if DISSOLVE
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
#endif
#if WATER
// The same noise on the whole-numbered plane z = `layer`, where the third axis adds nothing.
float PlaneNoise(vec2 x, float layer) {
    vec2 i = floor(x);
    vec2 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(vec3(i, layer)), Hash(vec3(i + vec2(1, 0), layer)), f.x),
               mix(Hash(vec3(i + vec2(0, 1), layer)), Hash(vec3(i + vec2(1, 1), layer)), f.x), f.y);
}
#endif
void main() {
#if DISSOLVE
    float dissolve = vParams.x;
    float n = Noise(vLocal * 7.0) * 0.65 + Noise(vLocal * 19.0) * 0.35;
    n = clamp((n - 0.2) / 0.6, 0.0, 1.0);
    if (n <= dissolve) discard;
    float rim = 1.0 - smoothstep(0.0, 0.08, n - dissolve);
#endif
    vec3 c = vShade;
#if DISSOLVE
    c = mix(c, vec3(1.0, 0.78, 0.35), rim * 0.9);
#endif
#if WATER
    // Water: two layers of soft ripples with light crests, drifting with the material's texture
    // offset (a scroller advances it) at the material's scroll speed, the finer layer against it.
    float scroll = vParams.y;
    vec2 p = vWorld.xz * 0.45;
    vec2 drift = vParams.zw * scroll;
    float r1 = PlaneNoise(p + drift, 0.0);
    float r2 = PlaneNoise(p * 2.3 - vec2(drift.x * 0.8, 0.0), 3.0);
    float w = r1 * 0.6 + r2 * 0.4;
    c *= 0.92 + 0.16 * w;
    c = mix(c, vec3(1.0), smoothstep(0.72, 0.8, w) * 0.35);
    float fog = smoothstep(uFog.x, uFog.y, length(uCameraPos - vWorld));
#else
    float fog = vFog;
#endif
    fragColor = vec4(mix(c, uFogColor, fog), vAlpha);
}
)";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// Glyphs keep their coverage in the red channel; pictures are plain RGBA.
const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uGlyph;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uGlyph == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
    if (fragColor.a <= 0.002) discard;
}
)";

bool UnderCanvas(const GameObject* o) {
    for (const GameObject* g = o; g; g = g->GetParent())
        if (g->GetComponent<Canvas>()) return true;
    return false;
}

// A stable pseudo-random number in [0, 1) for particle `i` of a system in a given cycle.
float Hash01(int64_t id, int i, int64_t cycle, int salt) {
    uint64_t h = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull ^
                 (static_cast<uint64_t>(i) + 1) * 0xC2B2AE3D27D4EB4Full ^
                 (static_cast<uint64_t>(cycle) + 7) * 0x165667B19E3779F9ull ^
                 static_cast<uint64_t>(salt) * 0xD6E8FEB86659FD93ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

Vector4 ToVec(const Color& c, float alpha = 1) { return {c.r, c.g, c.b, c.a * alpha}; }

// World labels and pictures are one-sided, read by a camera looking along their forward axis;
// from behind they would show mirrored, so they are not drawn.
bool SeenFromBehind(const Transform& t, const Vector3& cameraPos) {
    return glm::dot(t.Forward(), t.GetPosition() - cameraPos) < 0;
}

}  // namespace

namespace {
uint64_t nextRendererSerial = 1;
}  // namespace

GlRenderer::GlRenderer(const GlApi& api)
    : gl(api),
      serial(nextRendererSerial++),
      dissolveProperty(MaterialProperty::Id("_DissolveValue")),
      scrollProperty(MaterialProperty::Id("_ScrollSpeed")) {}

GlRenderer::~GlRenderer() {
    for (GpuMesh& m : meshSlots) {
        if (!m.count) continue;
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [path, t] : spriteTextures)
        if (t) gl.DeleteTextures(1, &t);
    for (unsigned* t : {&whiteTexture, &glyphTexture, &regularGlyphTexture, &dotTexture})
        if (*t) gl.DeleteTextures(1, t);
    if (batchVao) gl.DeleteVertexArrays(1, &batchVao);
    if (batchVbo) gl.DeleteBuffers(1, &batchVbo);
    if (instanceVbo) gl.DeleteBuffers(1, &instanceVbo);
    FreeTarget(offscreen);
    FreeTarget(windowTarget);
    for (const MeshProgram& mp : meshPrograms)
        if (mp.program) gl.DeleteProgram(mp.program);
    if (spriteProgram) gl.DeleteProgram(spriteProgram);
}

bool GlRenderer::Init(std::string& error, const std::string& fontFile, const std::string& regularFontFile) {
    if (!BuildPrograms(error)) return false;
    CreateBatch();
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, white, false);
    // A soft round dot for particles.
    constexpr int kDot = 32;
    std::vector<uint8_t> dot(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &dot[(y * kDot + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::min(1.0f, a * 2.2f) * 255);
        }
    dotTexture = MakeTexture(kDot, kDot, dot.data(), false);
    std::string fontError;
    auto load = [&fontError](GlyphAtlas& own, const std::string& file, bool bold) -> const GlyphAtlas* {
        if (file == (bold ? GlyphAtlas::kDefaultFont : GlyphAtlas::kRegularFont))
            return &GlyphAtlas::Shared(bold, &fontError);
        own.Load(file, fontError);
        return &own;
    };
    atlas = load(ownBold, fontFile, true);
    if (atlas->IsLoaded())
        glyphTexture = MakeTexture(atlas->Width(), atlas->Height(), atlas->Pixels().data(), true, &atlas->Mips());
    else
        Log::Warning("GlRenderer - " + fontError + "; text is not drawn");
    regularAtlas = load(ownRegular, regularFontFile, false);
    if (regularAtlas->IsLoaded())
        regularGlyphTexture =
            MakeTexture(regularAtlas->Width(), regularAtlas->Height(), regularAtlas->Pixels().data(), true,
                        &regularAtlas->Mips());
    else if (glyphTexture)
        Log::Warning("GlRenderer - " + fontError + "; regular text is drawn bold");
    return true;
}

unsigned GlRenderer::Compile(unsigned kind, const char* body, const char* defines, std::string& error) {
    const char* header =
        gl.es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const char* sources[] = {header, defines, body};
    unsigned s = gl.CreateShader(kind);
    gl.ShaderSource(s, 3, sources, nullptr);
    gl.CompileShader(s);
    int ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

unsigned GlRenderer::Link(const char* vsBody, const char* fsBody, const char* defines, std::string& error) {
    unsigned vs = Compile(GL_VERTEX_SHADER, vsBody, defines, error);
    if (!vs) return 0;
    unsigned fs = Compile(GL_FRAGMENT_SHADER, fsBody, defines, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    unsigned p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    int ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

bool GlRenderer::BuildMeshProgram(int v, std::string& error) {
    MeshProgram& mp = meshPrograms[v];
    if (mp.program || mp.failed) return mp.program != 0;
    const std::string defines = std::string("#define DISSOLVE ") + ((v & kDissolveVariant) ? "1" : "0") +
                                "\n#define WATER " + ((v & kWaterVariant) ? "1" : "0") + "\n";
    mp.program = Link(kMeshVs, kMeshFs, defines.c_str(), error);
    mp.failed = !mp.program;
    if (!mp.program) return false;
    auto m = [&](const char* n) { return gl.GetUniformLocation(mp.program, n); };
    mp.uniform = {m("uViewProj"), m("uLightDir"), m("uCameraPos"), m("uFogColor"), m("uFog")};
    return true;
}

bool GlRenderer::BuildPrograms(std::string& error) {
    // What a first frame draws: plain meshes and the water; the dissolving variants wait for
    // PrepareRemainingShaders (or their first use), so the first frame does not wait for them.
    if (!BuildMeshProgram(0, error) || !BuildMeshProgram(kWaterVariant, error)) return false;
    spriteProgram = Link(kSpriteVs, kSpriteFs, "", error);
    if (!spriteProgram) return false;
    auto s = [&](const char* n) { return gl.GetUniformLocation(spriteProgram, n); };
    spriteUniform = {s("uMatrix"), s("uTexture"), s("uGlyph")};
    return true;
}

void GlRenderer::PrepareRemainingShaders() {
    for (int v = 0; v < kMeshVariants; ++v) {
        std::string error;
        if (!meshPrograms[v].program && !meshPrograms[v].failed && !BuildMeshProgram(v, error))
            Log::Error("GlRenderer - " + error + "; dissolving meshes are not drawn");
    }
}

void GlRenderer::CreateBatch() {
    gl.GenBuffers(1, &instanceVbo);
    gl.GenVertexArrays(1, &batchVao);
    gl.GenBuffers(1, &batchVbo);
    gl.BindVertexArray(batchVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, batchVbo);
    batchCapacity = 6 * 512;
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchCapacity * sizeof(SpriteVertex)), nullptr,
                  GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    gl.BindVertexArray(0);
    batch.reserve(batchCapacity);
}

unsigned GlRenderer::MakeTexture(int w, int h, const uint8_t* pixels, bool singleChannel,
                                 const std::vector<MipLevel>* made) {
    unsigned t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The smaller levels are made here rather than by glGenerateMipmap, which a software driver
    // answers by building a shader first (see MipChain.h).
    const int channels = singleChannel ? 1 : 4;
    const GLenum internal = singleChannel ? GL_R8 : GL_RGBA8, format = singleChannel ? GL_RED : GL_RGBA;
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (made) {
        int level = 1;
        for (const MipLevel& m : *made)
            gl.TexImage2D(GL_TEXTURE_2D, level++, static_cast<GLint>(internal), m.width, m.height, 0, format,
                          GL_UNSIGNED_BYTE, m.pixels.data());
    } else {
        const uint8_t* above = pixels;
        for (int level = 1; w > 1 || h > 1; ++level) {
            std::vector<uint8_t>& next = mipScratch[level % 2];
            HalvePicture(above, w, h, channels, next, w, h);
            gl.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                          next.data());
            above = next.data();
        }
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

bool GlRenderer::MakeTarget(int width, int height, bool withResolve, Offscreen& o, std::string& error) {
    int maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::clamp(maxSamples, 0, 4);
    o = {};
    o.width = width;
    o.height = height;
    unsigned rbs[3] = {};
    gl.GenRenderbuffers(withResolve ? 3 : 2, rbs);
    o.color = rbs[0];
    o.depth = rbs[1];
    o.resolveColor = rbs[2];
    gl.BindRenderbuffer(GL_RENDERBUFFER, o.color);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, o.depth);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    gl.GenFramebuffers(1, &o.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.color);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, o.depth);
    bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (withResolve) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, o.resolveColor);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl.GenFramebuffers(1, &o.resolveFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, o.resolveFbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.resolveColor);
        complete = complete && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the GL context cannot render into a framebuffer of " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    return true;
}

void GlRenderer::FreeTarget(Offscreen& o) {
    if (o.fbo) gl.DeleteFramebuffers(1, &o.fbo);
    if (o.resolveFbo) gl.DeleteFramebuffers(1, &o.resolveFbo);
    unsigned rbs[] = {o.color, o.depth, o.resolveColor};
    for (unsigned rb : rbs)
        if (rb) gl.DeleteRenderbuffers(1, &rb);
    o = {};
}

bool GlRenderer::UseOffscreenTarget(int width, int height, std::string& error) {
    FreeTarget(offscreen);
    return MakeTarget(width, height, true, offscreen, error);
}

void GlRenderer::SmoothWindowEdges(bool on) {
    smoothWindow = on;
    if (!on) FreeTarget(windowTarget);
}

unsigned GlRenderer::BeginWindowTarget(int width, int height) {
    if (!smoothWindow || offscreen.fbo) return offscreen.fbo;
    if (windowTarget.fbo && windowTarget.width == width && windowTarget.height == height) return windowTarget.fbo;
    // A new window size: a new target. Where the context refuses one, the window is drawn into
    // straight, without smoothed edges.
    FreeTarget(windowTarget);
    std::string error;
    if (!MakeTarget(width, height, false, windowTarget, error)) {
        Log::Warning("GlRenderer - " + error + "; edges are not smoothed");
        FreeTarget(windowTarget);
        smoothWindow = false;
        return 0;
    }
    return windowTarget.fbo;
}

void GlRenderer::EndWindowTarget(int width, int height) {
    if (!windowTarget.fbo || offscreen.fbo) return;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, windowTarget.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (!resolveThroughCopy) {
        // GL ES resolves only into a window of the very same colour format; where the first
        // resolve is refused, the samples go through a plain framebuffer of ours, which may be
        // copied into any window.
        if (!resolveTried)
            while (gl.GetError() != GL_NO_ERROR) {
            }
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (!resolveTried) resolveThroughCopy = gl.GetError() != GL_NO_ERROR;
        resolveTried = true;
    }
    if (resolveThroughCopy) {
        if (!windowTarget.resolveFbo) {
            gl.GenRenderbuffers(1, &windowTarget.resolveColor);
            gl.BindRenderbuffer(GL_RENDERBUFFER, windowTarget.resolveColor);
            gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            gl.GenFramebuffers(1, &windowTarget.resolveFbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, windowTarget.resolveFbo);
            gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       windowTarget.resolveColor);
        }
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, windowTarget.resolveFbo);
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, windowTarget.resolveFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

int GlRenderer::MeshSlotFor(const MeshRenderer& r) {
    // The renderer remembers what it was resolved to; only a changed kind or size looks again.
    MeshRenderer::BackendMesh& known = r.backendMesh;
    if (known.owner == serial && known.sides == r.sides && known.size == r.size && known.mesh == r.mesh)
        return known.slot;
    const int sides = r.mesh == "prism" ? r.sides : 0;
    MeshKey key{r.mesh, sides, r.size.x, r.size.y, r.size.z};
    auto it = meshes.find(key);
    int slot = it != meshes.end() ? it->second : BuildMesh(r);
    if (it == meshes.end()) meshes.emplace(key, slot);
    known = {serial, slot, r.mesh, r.size, r.sides};
    return slot;
}

int GlRenderer::BuildMesh(const MeshRenderer& r) {
    MeshData data;
    if (!MeshBuilder::Build(r.mesh, r.size, r.sides, data)) {
        Log::Warning("GlRenderer - '" + r.GetGameObject()->name + "' names the unknown mesh \"" + r.mesh +
                     "\"; it is not drawn");
        return -1;
    }
    GpuMesh gpu;
    gl.GenVertexArrays(1, &gpu.vao);
    gl.GenBuffers(1, &gpu.vbo);
    gl.GenBuffers(1, &gpu.ibo);
    gl.BindVertexArray(gpu.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    // Per-instance attributes: the mesh's array object keeps them switched on, one value per
    // instance; each draw points them at its own stretch of the frame's instance buffer.
    for (unsigned a = kInstanceFirstAttribute; a < kInstanceEndAttribute; ++a) {
        gl.EnableVertexAttribArray(a);
        gl.VertexAttribDivisor(a, 1);
    }
    gl.BindVertexArray(0);
    gpu.count = static_cast<int>(data.indices.size());
    gpu.solidCount = static_cast<int>(data.SolidIndices());
    gpu.closed = data.closed;
    if (!data.vertices.empty()) {
        gpu.boundsMin = gpu.boundsMax = data.vertices.front().position;
        for (const MeshVertex& v : data.vertices) {
            gpu.boundsMin = glm::min(gpu.boundsMin, v.position);
            gpu.boundsMax = glm::max(gpu.boundsMax, v.position);
        }
    }
    meshSlots.push_back(gpu);
    return static_cast<int>(meshSlots.size()) - 1;
}

unsigned GlRenderer::TextureFor(const Sprite* sprite) {
    if (!sprite) return whiteTexture;
    auto it = spriteTextures.find(sprite->path);
    if (it != spriteTextures.end()) return it->second ? it->second : whiteTexture;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(sprite->path.c_str(), &w, &h, &n, 4);
    unsigned t = 0;
    if (pixels) {
        t = MakeTexture(w, h, pixels, false);
        stbi_image_free(pixels);
    } else {
        Log::Warning("GlRenderer - cannot read the picture " + sprite->path + "; it shows as a plain colour");
    }
    spriteTextures.emplace(sprite->path, t);
    return t ? t : whiteTexture;
}

void GlRenderer::Render(Scene& scene, int width, int height) {
    stats = {};
    if (width <= 0 || height <= 0) return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, BeginWindowTarget(width, height));
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DITHER);
    gl.Disable(GL_CULL_FACE);  // on only for the closed meshes (SetFaceCulling)
    cullState = 0;

    const Camera* camera = Camera::Main(scene);
    background = camera ? camera->background : Color(0.1f, 0.1f, 0.12f, 1);
    gl.ClearColor(background.r, background.g, background.b, 1);
    gl.DepthMask(GL_TRUE);
    // Stencil with depth, though nothing uses it: a packed depth-stencil buffer is then cleared in
    // one plain fill, where depth alone has to keep each pixel's stencil bits.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (camera) {
        SetUpCamera(*camera, width, height);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        DrawMeshes(scene);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        DrawWorldWidgets(scene);
        DrawParticles(scene);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_DEPTH_TEST);
    }
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawCanvases(scene, width, height);
    gl.Disable(GL_BLEND);
    EndWindowTarget(width, height);
}

void GlRenderer::SetUpCamera(const Camera& camera, int width, int height) {
    const Transform& t = camera.GetTransform();
    const Quaternion rot = glm::normalize(t.GetRotation());
    cameraPos = t.GetPosition();
    cameraRight = RightOf(rot);
    cameraUp = UpOf(rot);
    // The camera looks along its +Z; GL's eye looks along -Z, so the view flips Z, which keeps
    // screen right on the camera's right (world +X for a camera looking down +Z).
    Matrix4 world = glm::translate(Matrix4(1), cameraPos) * glm::mat4_cast(rot);
    Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
    float nearClip = std::max(0.01f, camera.nearClip);
    float farClip = std::max(nearClip + 0.01f, camera.farClip);
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    Matrix4 proj =
        glm::perspective(glm::radians(fov), static_cast<float>(width) / static_cast<float>(height), nearClip, farClip);
    viewProj = proj * view;
    frustum = Frustum(viewProj);
}

void GlRenderer::DrawMeshes(Scene& scene) {
    RenderRegistry* registry = RenderRegistry::Of(scene);
    if (!registry) return;
    batcher.Begin();
    for (const MeshRenderer* r : registry->meshRenderers.Items()) {
        if (!r->visible) continue;
        const int slot = MeshSlotFor(*r);
        if (slot < 0) continue;
        const Material* m = r->CurrentMaterial();
        MeshInstance instance;
        instance.params.x = m ? std::clamp(m->GetFloat(dissolveProperty), 0.0f, 1.0f) : 0.0f;
        if (instance.params.x >= 1) continue;
        instance.color = m ? Vector4(m->color.r, m->color.g, m->color.b, m->color.a) : Vector4(0.8f, 0.8f, 0.8f, 1);
        instance.params.y = m ? m->GetFloat(scrollProperty) : 0.0f;
        if (m) {
            instance.params.z = m->textureOffset.x;
            instance.params.w = m->textureOffset.y;
        }
        instance.model = r->GetTransform().LocalToWorld() * r->pose;
        const GpuMesh& gpu = meshSlots[static_cast<size_t>(slot)];
        if (frustum.Outside(instance.model, gpu.boundsMin, gpu.boundsMax)) continue;
        instance.normal = glm::transpose(glm::inverse(glm::mat3(instance.model)));
        const bool blended = m && m->color.a < 0.999f;
        const float distance = blended ? SqrLength(r->GetTransform().GetPosition() - cameraPos) : 0.0f;
        const bool mirrored = glm::determinant(glm::mat3(instance.model)) < 0;
        const int variant = (instance.params.x > 0 ? kDissolveVariant : 0) |
                            (instance.params.y > 0 ? kWaterVariant : 0) | (mirrored ? kMirroredDraw : 0);
        batcher.Add(slot, m ? m->Asset() : nullptr, blended, distance, instance, variant);
    }
    batcher.Finish();
    const std::vector<MeshInstance>& instances = batcher.Instances();
    if (instances.empty()) return;

    // Each variant's camera and light, set once a frame before its first draw.
    bool primed[kMeshVariants] = {};
    int current = -1;
    auto use = [&](int draw) {
        const int variant = draw & (kMeshVariants - 1);
        if (variant == current) return true;
        if (!meshPrograms[variant].program) {
            PrepareRemainingShaders();
            if (!meshPrograms[variant].program) return false;
        }
        current = variant;
        const MeshProgram& mp = meshPrograms[variant];
        gl.UseProgram(mp.program);
        if (primed[variant]) return true;
        primed[variant] = true;
        gl.UniformMatrix4fv(mp.uniform.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        gl.Uniform3fv(mp.uniform.lightDir, 1, &kLightDir[0]);
        gl.Uniform3fv(mp.uniform.cameraPos, 1, &cameraPos[0]);
        const Vector3 fogColor(background.r, background.g, background.b);
        gl.Uniform3fv(mp.uniform.fogColor, 1, &fogColor[0]);
        const float fog[2] = {kFogStart, kFogEnd};
        gl.Uniform2fv(mp.uniform.fog, 1, fog);
        return true;
    };
    gl.Disable(GL_BLEND);

    // The whole frame's instances in one upload; the buffer grows only when a frame needs more.
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (instances.size() > instanceCapacity) instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(MeshInstance)), nullptr,
                  GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data());
    auto drawOpaque = [&](const MeshDraw& d) {
        if (!use(d.variant)) return;
        const GpuMesh& mesh = meshSlots[static_cast<size_t>(d.mesh)];
        const bool whole = !(d.variant & kDissolveVariant);
        SetFaceCulling(mesh.closed && whole, (d.variant & kMirroredDraw) != 0);
        DrawInstances(mesh, d.first, d.count, whole);
    };
    // Opaque things write depth, so their order changes nothing on screen; the water, which lies
    // under everything and fills the screen, goes last, so that its ripples are worked out only
    // where nothing stands in front of it.
    for (const MeshDraw& d : batcher.Draws()) {
        if (d.blended || (d.variant & kWaterVariant)) continue;
        drawOpaque(d);
    }
    for (const MeshDraw& d : batcher.Draws()) {
        if (d.blended || !(d.variant & kWaterVariant)) continue;
        drawOpaque(d);
    }
    bool blending = false;
    for (const MeshDraw& d : batcher.Draws()) {
        if (!d.blended) continue;
        if (!blending) {
            // Farthest first, so nearer see-through things blend over farther ones.
            blending = true;
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.DepthMask(GL_FALSE);
            SetFaceCulling(false, false);
        }
        if (use(d.variant)) DrawInstances(meshSlots[static_cast<size_t>(d.mesh)], d.first, d.count, false);
    }
    SetFaceCulling(false, false);
    gl.BindVertexArray(0);
    if (blending) {
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
    }
}

void GlRenderer::SetFaceCulling(bool cull, bool mirrored) {
    const int state = cull ? (mirrored ? 2 : 1) : 0;
    if (state == cullState) return;
    if (!cull) {
        gl.Disable(GL_CULL_FACE);
    } else {
        // Meshes wind counter-clockwise seen from outside in the scene's axes; the view flips Z
        // into GL's, which turns that clockwise on screen, and a mirrored placement turns it back.
        if (cullState <= 0) gl.Enable(GL_CULL_FACE);
        gl.FrontFace(mirrored ? GL_CCW : GL_CW);
    }
    cullState = state;
}

void GlRenderer::DrawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count, bool whole) {
    gl.BindVertexArray(mesh.vao);
    // The instance buffer is still bound to GL_ARRAY_BUFFER; the attributes read from `first` on.
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (unsigned c = 0; c < 4; ++c)
        gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(MeshInstance, model) + c * sizeof(Vector4)));
    for (unsigned c = 0; c < 3; ++c)
        gl.VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(MeshInstance, normal) + c * sizeof(Vector3)));
    gl.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    gl.VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, params)));
    gl.DrawElementsInstanced(GL_TRIANGLES, whole ? mesh.solidCount : mesh.count, GL_UNSIGNED_INT, nullptr,
                             static_cast<GLsizei>(count));
    ++stats.drawCalls;
    ++stats.meshDraws;
    stats.meshInstances += static_cast<int>(count);
}

void GlRenderer::PushQuad(const Vector3 (&corners)[4], const Vector2 (&uv)[4], const Vector4& color, unsigned texture,
                          bool glyph) {
    // Every quad is blended by its alpha without writing depth: a transparent one (a faded-out
    // panel, a hidden hint) leaves the picture as it was, so it is not drawn at all.
    if (!(color.w > 0)) return;
    if (texture != batchTexture || glyph != batchGlyph || batch.size() + 6 > batchCapacity) {
        Flush();
        batchTexture = texture;
        batchGlyph = glyph;
    }
    for (int k : {0, 1, 2, 0, 2, 3}) batch.push_back({corners[k], uv[k], color});
}

void GlRenderer::Flush() {
    if (batch.empty()) return;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, batchTexture);
    gl.Uniform1i(spriteUniform.glyph, batchGlyph ? 1 : 0);
    gl.BindVertexArray(batchVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, batchVbo);
    // Orphan the old contents so the driver need not wait for the previous draw.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchCapacity * sizeof(SpriteVertex)), nullptr,
                  GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.size() * sizeof(SpriteVertex)), batch.data());
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    ++stats.drawCalls;
    gl.BindVertexArray(0);
    batch.clear();
}

void GlRenderer::DrawText(const std::string& text, const Matrix4& place, const Color& color, bool bold,
                          const TextPlacement& placement, const std::vector<std::pair<Vector2, Vector4>>* extra) {
    const bool regular = !bold && regularGlyphTexture;
    const unsigned texture = regular ? regularGlyphTexture : glyphTexture;
    if (text.empty() || !texture) return;
    glyphs.clear();
    (regular ? regularAtlas : atlas)->Layout(text, glyphs, placement);
    // Offsets are in font-size units of the placed text.
    auto emit = [&](const Vector2& offset, const Vector4& c) {
        const Matrix4 m = place * glm::translate(Matrix4(1), Vector3(offset, 0));
        for (const GlyphQuad& g : glyphs) {
            const Vector2 lo = g.min, hi = g.max;
            const Vector3 corners[4] = {Vector3(m * Vector4(lo.x, lo.y, 0, 1)), Vector3(m * Vector4(hi.x, lo.y, 0, 1)),
                                        Vector3(m * Vector4(hi.x, hi.y, 0, 1)), Vector3(m * Vector4(lo.x, hi.y, 0, 1))};
            const Vector2 uv[4] = {
                {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
            PushQuad(corners, uv, c, texture, true);
        }
    };
    if (extra && !extra->empty()) {
        for (const auto& [offset, c] : *extra) emit(offset, c);
    } else if (0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.6f) {
        // Light letters without an effect of their own get a faint dark rim so they stay readable
        // over a light floor.
        const Vector4 rim(0, 0, 0, 0.3f * color.a);
        constexpr float d = 0.035f;
        for (Vector2 o : {Vector2(d, -d), Vector2(-d, -d), Vector2(d, d), Vector2(-d, d)}) emit(o, rim);
    }
    emit({0, 0}, ToVec(color));
}

void GlRenderer::DrawWorldWidgets(Scene& scene) {
    gl.UseProgram(spriteProgram);
    gl.UniformMatrix4fv(spriteUniform.matrix, 1, GL_FALSE, &viewProj[0][0]);
    gl.Uniform1i(spriteUniform.texture, 0);
    // Labels lie a hair above their tile; the offset keeps them in front of it.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1, -2);
    // They write no depth, so they are drawn farthest first: a name tag in front of a label wins.
    worldWidgets.clear();
    auto distance = [this](const Component& c) { return SqrLength(c.GetTransform().GetPosition() - cameraPos); };
    RefreshWidgetLists(scene);
    for (const Image* img : worldImages)
        if (!SeenFromBehind(img->GetTransform(), cameraPos))
            worldWidgets.push_back({distance(*img), static_cast<uint32_t>(worldWidgets.size()), img, nullptr});
    for (const Text* text : worldTexts)
        if (!text->text.empty() && !SeenFromBehind(text->GetTransform(), cameraPos))
            worldWidgets.push_back({distance(*text), static_cast<uint32_t>(worldWidgets.size()), nullptr, text});
    // Ties keep their order (a stable sort would need a buffer every frame).
    std::sort(worldWidgets.begin(), worldWidgets.end(), [](const WorldWidget& a, const WorldWidget& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const WorldWidget& w : worldWidgets) {
        if (const Image* img = w.image) {
            const Matrix4 m = img->GetTransform().LocalToWorld();
            const float h = kWorldImageSize * 0.5f;
            const Vector3 corners[4] = {Vector3(m * Vector4(-h, -h, 0, 1)), Vector3(m * Vector4(h, -h, 0, 1)),
                                        Vector3(m * Vector4(h, h, 0, 1)), Vector3(m * Vector4(-h, h, 0, 1))};
            PushQuad(corners, uv, ToVec(img->color), TextureFor(img->sprite), false);
        } else {
            const float size = w.text->fontSize > 0 ? w.text->fontSize : 1.0f;
            DrawText(w.text->text,
                     w.text->GetTransform().LocalToWorld() * glm::scale(Matrix4(1), Vector3(size, size, 1)),
                     w.text->color);
        }
    }
    Flush();
    gl.Disable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::RefreshWidgetLists(Scene& scene) {
    RenderRegistry* registry = RenderRegistry::Of(scene);
    if (!registry) {
        worldImages.clear();
        worldTexts.clear();
        rootCanvases.clear();
        widgetListsFor = {};
        return;
    }
    // Whether a widget stands under a canvas changes only when widgets or canvases come and go or
    // objects change parents, so the walk up each widget's parents is made only then.
    const WidgetListsKey key{&scene,
                             Scene::Generation(),
                             registry->images.Version(),
                             registry->texts.Version(),
                             registry->canvases.Version(),
                             scene.HierarchyVersion()};
    if (key == widgetListsFor) return;
    widgetListsFor = key;
    worldImages.clear();
    worldTexts.clear();
    rootCanvases.clear();
    for (const Image* img : registry->images.Items())
        if (!UnderCanvas(img->GetGameObject())) worldImages.push_back(img);
    for (const Text* text : registry->texts.Items())
        if (!UnderCanvas(text->GetGameObject())) worldTexts.push_back(text);
    for (const Canvas* c : registry->canvases.Items())
        if (!c->GetGameObject()->GetParent() || !UnderCanvas(c->GetGameObject()->GetParent()))
            rootCanvases.push_back(c);
}

void GlRenderer::DrawParticles(Scene& scene) {
    gl.UseProgram(spriteProgram);
    gl.UniformMatrix4fv(spriteUniform.matrix, 1, GL_FALSE, &viewProj[0][0]);
    gl.Uniform1i(spriteUniform.texture, 0);
    for (auto& [id, track] : tracks) track.seen = false;
    if (RenderRegistry* registry = RenderRegistry::Of(scene))
        for (const ParticleSystem* ps : registry->particleSystems.Items())
            if (ps->IsAlive()) DrawParticleSystem(scene, *ps);
    Flush();
    // Systems that are gone or idle lose their particles; a new play starts afresh.
    std::erase_if(tracks, [](const auto& entry) { return !entry.second.seen; });
}

void GlRenderer::DrawParticleSystem(Scene& scene, const ParticleSystem& ps) {
    const int64_t id = ps.GetInstanceID();
    const double now = scene.time.time;
    auto [it, fresh] = tracks.try_emplace(id);
    ParticleTrack& track = it->second;
    bool restart = fresh;
    float t;
    if (ps.IsPlaying()) {
        t = ps.PlaybackTime();
        if (t + 1e-4f < track.time) restart = true;
    } else {
        t = track.time + static_cast<float>(std::max(0.0, now - track.lastGameTime)) * ps.simulationSpeed;
    }
    track.time = t;
    track.lastGameTime = now;
    track.seen = true;

    const Vector3 emitter = ps.GetTransform().GetPosition();
    const Vector4 base = ToVec(ps.startColor);
    auto draw = [&](const Vector3& p, float size, float alpha, float shade) {
        const Vector3 r = cameraRight * size, u = cameraUp * size;
        const Vector3 corners[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Vector4 c(std::min(1.0f, base.x * shade), std::min(1.0f, base.y * shade), std::min(1.0f, base.z * shade),
                  base.w * alpha);
        PushQuad(corners, uv, c, dotTexture, false);
    };

    if (ps.looping) {
        // A steady stream: particle i lives one cycle of `life` seconds, staggered, and is born
        // where the emitter is at the time, so a moving emitter leaves a trail.
        constexpr float life = 0.7f;
        for (int i = 0; i < kParticles; ++i) {
            Particle& p = track.particles[i];
            const float phase = t + life * static_cast<float>(i) / kParticles;
            const auto cycle = static_cast<int64_t>(std::floor(phase / life));
            const float age = phase - static_cast<float>(cycle) * life;
            if (cycle != p.cycle || restart) {
                p.cycle = cycle;
                p.alive = ps.IsPlaying();
                const float a = Hash01(id, i, cycle, 1) * 2 * kPi, rad = Hash01(id, i, cycle, 2) * 0.22f;
                p.origin = emitter + Vector3(std::cos(a) * rad, Hash01(id, i, cycle, 3) * 0.1f, std::sin(a) * rad);
                p.velocity = Vector3(std::cos(a) * 0.15f, 0.35f + Hash01(id, i, cycle, 4) * 0.4f, std::sin(a) * 0.15f);
            }
            if (!p.alive) continue;
            const float k = age / life;
            draw(p.origin + p.velocity * age, 0.07f * (1 - 0.5f * k), 1 - k, 0.9f + 0.3f * Hash01(id, i, cycle, 5));
        }
        return;
    }
    // A burst: everything leaves the emitter at once, flies out and falls, fading over the duration.
    const float life = std::max(0.2f, ps.duration);
    if (restart)
        for (int i = 0; i < kParticles; ++i) {
            Particle& p = track.particles[i];
            const float a = (static_cast<float>(i) + Hash01(id, i, 0, 1)) / kParticles * 2 * kPi;
            const float speed = 1.0f + Hash01(id, i, 0, 2) * 1.2f;
            p.origin = emitter;
            p.velocity = Vector3(std::cos(a) * speed, 2.0f + Hash01(id, i, 0, 3) * 1.5f, std::sin(a) * speed);
            p.alive = true;
        }
    if (t > life) return;
    const float gravity = -5.0f / std::max(1.0f, life);
    const float k = t / life;
    for (int i = 0; i < kParticles; ++i) {
        const Particle& p = track.particles[i];
        if (!p.alive) continue;
        const Vector3 pos = p.origin + p.velocity * t + Vector3(0, 0.5f * gravity * t * t, 0);
        draw(pos, 0.09f, 1 - k * k, 0.75f + 0.5f * Hash01(id, i, 0, 4));
    }
}

void GlRenderer::DrawCanvases(Scene& scene, int width, int height) {
    RefreshWidgetLists(scene);
    if (rootCanvases.empty()) return;
    // Sort orders may change from frame to frame; the list itself only when canvases come and go.
    // Equal orders keep the scene's order (a stable sort would need a buffer every frame).
    canvases.clear();
    for (size_t i = 0; i < rootCanvases.size(); ++i) canvases.push_back({rootCanvases[i], static_cast<uint32_t>(i)});
    std::sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sortOrder != b.first->sortOrder ? a.first->sortOrder < b.first->sortOrder
                                                        : a.second < b.second;
    });
    gl.UseProgram(spriteProgram);
    const Matrix4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    gl.UniformMatrix4fv(spriteUniform.matrix, 1, GL_FALSE, &ortho[0][0]);
    gl.Uniform1i(spriteUniform.texture, 0);
    screenSize = {static_cast<float>(width), static_cast<float>(height)};
    for (const auto& entry : canvases) {
        const Canvas* c = entry.first;
        // Rectangles are laid out on the uniformly scaled canvas, as the pointer hit test maps them.
        const float s = UISystem::CanvasScale({static_cast<float>(width), static_cast<float>(height)});
        DrawWidgetTree(*c->GetGameObject(), 1.0f, Color::White(), {s, s});
    }
    Flush();
}

void GlRenderer::DrawImage(const Image& img, const Vector2& lo, const Vector2& hi, const Vector2& scale,
                          const Vector4& color) {
    const unsigned texture = TextureFor(img.sprite);
    const Vector4 border = img.type == Image::Type::Sliced && img.sprite && img.sprite->width > 0 &&
                                   img.sprite->height > 0
                               ? img.sprite->Border()
                               : Vector4(0);
    if (border == Vector4(0)) {
        const Vector3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        PushQuad(corners, uv, color, texture, false);
        return;
    }
    // Nine slices: the corners keep their size on screen (shrunk together when the rectangle is
    // smaller than they are), the edges stretch one way and the middle both.
    const float perUnit = img.pixelsPerUnitMultiplier > 0 ? img.pixelsPerUnitMultiplier : 1.0f;
    const Vector2 own = img.GetComponent<RectTransform>() ? img.GetComponent<RectTransform>()->CanvasScale()
                                                          : Vector2(1, 1);
    const Vector2 px = glm::abs(own) * scale / perUnit;  // screen pixels per sprite pixel
    float l = border.x * px.x, b = border.y * px.y, r = border.z * px.x, t = border.w * px.y;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (l + r > w && l + r > 0) {
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h && b + t > 0) {
        const float k = h / (b + t);
        b *= k;
        t *= k;
    }
    const float sw = static_cast<float>(img.sprite->width), sh = static_cast<float>(img.sprite->height);
    const float xs[4] = {lo.x, lo.x + l, hi.x - r, hi.x};
    const float ys[4] = {lo.y, lo.y + b, hi.y - t, hi.y};
    const float us[4] = {0, border.x / sw, 1 - border.z / sw, 1};
    const float vs[4] = {1, 1 - border.y / sh, border.w / sh, 0};  // v runs down the picture
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            const Vector3 corners[4] = {{xs[col], ys[row], 0},
                                        {xs[col + 1], ys[row], 0},
                                        {xs[col + 1], ys[row + 1], 0},
                                        {xs[col], ys[row + 1], 0}};
            const Vector2 uv[4] = {
                {us[col], vs[row]}, {us[col + 1], vs[row]}, {us[col + 1], vs[row + 1]}, {us[col], vs[row + 1]}};
            PushQuad(corners, uv, color, texture, false);
        }
}

namespace {
Vector4 Tinted(const Color& c, const Color& tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}
}  // namespace

void GlRenderer::DrawWidgetTree(const GameObject& o, float alpha, const Color& parentTint, const Vector2& scale) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (const CanvasGroup* group = o.GetComponent<CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0) return;
    Color tint = parentTint;
    if (const Button* button = o.GetComponent<Button>(); button && button->IsPressed())
        tint = {tint.r * button->pressedColor.r, tint.g * button->pressedColor.g, tint.b * button->pressedColor.b,
                tint.a * button->pressedColor.a};
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        Vector2 min, size;
        rt->CanvasRect(min, size);
        const Vector2 lo = min * scale, hi = (min + size) * scale;
        const float along = std::min(scale.x, scale.y);
        const Image* img = o.GetComponent<Image>();
        const Text* label = o.GetComponent<Text>();
        const float graphicAlpha = img ? img->color.a : label ? label->color.a : 1.0f;
        // Shadow and outline copies, drawn before the graphic they belong to.
        effects.clear();
        for (const auto& c : o.Components()) {
            const auto* effect = dynamic_cast<const Shadow*>(c.get());
            if (!effect) continue;
            effectOffsets.clear();
            effect->Offsets(effectOffsets);
            const Vector4 ec =
                Tinted(effect->effectColor, tint, alpha * (effect->useGraphicAlpha ? graphicAlpha : 1.0f));
            for (const Vector2& off : effectOffsets) effects.push_back({off * along, ec});
        }
        if (img && OnScreen(lo, hi)) {
            for (const auto& [off, ec] : effects)
                DrawImage(*img, lo + off, hi + off, scale, ec);
            DrawImage(*img, lo, hi, scale, Tinted(img->color, tint, alpha));
        }
        if (const Text* text = o.GetComponent<Text>(); text && !text->text.empty() && glyphTexture && size.x > 0 &&
                                                     size.y > 0) {
            // Sized by the smaller axis scale so letters keep their shape; a line wider than its
            // rectangle is shrunk to fit rather than spilling out.
            const bool bold = text->fontStyle == FontStyle::Bold || !regularGlyphTexture;
            const GlyphAtlas& font = bold ? *atlas : *regularAtlas;
            const Vector2 own = rt->CanvasScale();
            float px = text->fontSize * along * std::min(std::fabs(own.x), std::fabs(own.y));
            float w = 0, h = 0;
            font.Measure(text->text, w, h, text->upperCase);
            const float room = (hi.x - lo.x);
            if (w * px > room && w > 0 && room > 0) px = room / w;
            if (px > 0) {
                const Vector2 centre = (lo + hi) * 0.5f;
                const Matrix4 place =
                    glm::translate(Matrix4(1), Vector3(centre, 0)) * glm::scale(Matrix4(1), Vector3(px, px, 1));
                Color c = text->color;
                c.a *= alpha;
                c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
                for (auto& effect : effects) effect.first /= px;  // canvas pixels to font-size units
                DrawText(text->text, place, c, bold, text->Placement((hi - lo) / px), img ? nullptr : &effects);
            }
        }
    }
    for (const GameObject* child : o.Children()) DrawWidgetTree(*child, alpha, tint, scale);
}

bool GlRenderer::OnScreen(const Vector2& lo, const Vector2& hi) const {
    // An image covers its rectangle and its shadow and outline copies their offsets beside it; one
    // that has no area, or lies wholly off the screen with its copies, shows nothing.
    if (!(hi.x > lo.x && hi.y > lo.y)) return false;
    Vector2 reach(0, 0);
    for (const auto& [off, ec] : effects) reach = glm::max(reach, glm::abs(off));
    return hi.x + reach.x > 0 && hi.y + reach.y > 0 && lo.x - reach.x < screenSize.x && lo.y - reach.y < screenSize.y;
}

bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    if (offscreen.fbo) {
        if (width > offscreen.width || height > offscreen.height) return false;
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, offscreen.fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreen.resolveFbo);
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, offscreen.resolveFbo);
    } else {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.ReadBuffer(GL_BACK);
    }
    while (gl.GetError() != GL_NO_ERROR) {
    }  // only the read's own faults count below
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (gl.GetError() != GL_NO_ERROR) return false;
    // GL's rows run from the bottom; pictures run from the top.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
    return true;
}

}  // namespace tf

/*
 * Draws the 3D world of a frame in two halves: a walk that gathers, then GL calls that draw.
 * Collect descends the active and the persistent scene and turns meshes, models and bodies into
 * opaque or translucent items and shadow casters, noting the light and settings it meets. Render
 * sorts the items, fills the shadow map, draws opaque before translucent, and stretches the
 * picture to the screen when it was drawn smaller. The item lists live for one frame, while
 * uploaded meshes and the still casters' depth are kept. Init must succeed before Render.
 */
#include "engine/gl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/ShadowFit.h"
#include "engine/gl/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/view/BoneAttachment.h"
#include "engine/view/DirectionalLight.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/Model.h"
#include "engine/view/RenderSettings.h"
#include "engine/view/SkinnedMeshRenderer.h"

namespace bw {
namespace {

// Colours are sRGB as authored; light is added up in linear terms and encoded once per pixel.
// The sun, its shadow and the sky and ground fill are worked out per pixel. Each
// variant is compiled for what it draws (SHADED, TEXTURED, ALPHA_TEST), because a software
// rasterizer runs both sides of a branch and cannot skip hidden pixels behind a discard.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform mat3 uNormalMat;
uniform vec2 uTiling;
uniform vec3 uEye;
uniform vec2 uFogRange;
out vec2 vUv;
out vec3 vNormal;
out vec3 vShadow;
out float vFog;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUv = aUv * uTiling;
    vec3 n = normalize(uNormalMat * aNormal);
    vNormal = n;
    // Looked up a few centimetres off the surface, so a lit face never shadows itself.
    vShadow = (uShadowMat * vec4(w.xyz + n * 0.04, 1.0)).xyz;
    vFog = 0.0;
    if (uFogRange.y > uFogRange.x)
        vFog = clamp((distance(w.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0,
                     1.0);
    gl_Position = uViewProj * w;
}
)";

// Colours meet in linear terms: the texel is squared here, uColor arrives already squared, and the
// square root at the end encodes the result, fog included. The normal is turned round for a back
// face, so a flat piece is lit from the side it is seen from. For the ambient, n.y of 1 gives all
// sky, -1 all ground and 0 half of each.
const char* kFragment = R"(
in vec2 vUv;
in vec3 vNormal;
in vec3 vShadow;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadowMap;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
#if TEXTURED
    vec4 t = texture(uTex, vUv);
    base *= vec4(t.rgb * t.rgb, t.a);
#endif
#if ALPHA_TEST
    if (base.a < 0.02) discard;
#endif
    vec3 n = gl_FrontFacing ? vNormal : -vNormal;
    float facing = max(dot(n, -uLightDir), 0.0);
    // One filtered comparison: a soft edge a texel wide. Outside the map, sunlit.
    float lit = texture(uShadowMap, vShadow);
    vec2 inside = step(vec2(0.0), vShadow.xy) * step(vShadow.xy, vec2(1.0));
    lit = mix(1.0, lit, inside.x * inside.y);
    // Sky from above, ground from below: linear in the normal, so the same as worked out at the
    // corners, for fewer values to carry across each triangle.
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
    vec3 rgb = base.rgb * (ambient + uLightColor * facing * lit);
#if ALPHA_TEST
    if (uUnlit == 1) rgb = base.rgb;
#endif
    rgb = mix(rgb, uFogColor, vFog);
    fragColor = vec4(sqrt(rgb), base.a);
}
)";

// Depth only, from the sun.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPos, 1.0); }
)";

const char* kShadowFragment = R"(
void main() {}
)";

// The world's picture stretched over the screen, one filtered lookup a pixel: a plain textured
// rectangle, which a software rasterizer fills on its fast path (a framebuffer blit is not).
const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    const vec2 corner[6] =
        vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vUv = corner[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The world's picture is already encoded for the screen, so it is copied without another square
// root.
const char* kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() { fragColor = texture(uWorld, vUv); }
)";

const glm::vec4 kDetailColor(0.08f, 0.06f, 0.06f, 1.0f);
const glm::vec4 kMissingSlotColor(0.7f, 0.7f, 0.7f, 1.0f);

// A flat shape has a single layer of triangles, so with culling on it would vanish from behind.
bool TwoSided(MeshShape s) {
    return s == MeshShape::Plane || s == MeshShape::Quad;
}

// A gamma of 2, the pair of the shader's square root on the way out: within a few per cent of
// the sRGB curve and a fraction of its cost per pixel on a software rasterizer.
float Linear(float c) {
    // 0.5 becomes 0.25, and the shader's square root brings it back to 0.5.
    return c * c;
}

glm::vec3 Linear(glm::vec3 c) {
    return {Linear(c.r), Linear(c.g), Linear(c.b)};
}

glm::vec4 Linear(glm::vec4 c) {
    return {Linear(glm::vec3(c)), c.a};
}

}  // namespace

// What the walk finds for the whole frame. A pointer stays null when no enabled component of its
// kind is met, and Render then falls back on a default sun or default settings.
struct SceneRenderer::Environment {
    DirectionalLight* light = nullptr;
    RenderSettings* settings = nullptr;
};

// A delete runs only when the name is set and the GL function is there, so objects that were never
// made, such as an unused world target, are passed over.
SceneRenderer::~SceneRenderer() {
    if (sampler_ && gl.DeleteSamplers) gl.DeleteSamplers(1, &sampler_);
    if (shadowFbo_ && gl.DeleteFramebuffers) gl.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_ && gl.DeleteTextures) gl.DeleteTextures(1, &shadowTex_);
    if (stillFbo_ && gl.DeleteFramebuffers) gl.DeleteFramebuffers(1, &stillFbo_);
    if (stillTex_ && gl.DeleteTextures) gl.DeleteTextures(1, &stillTex_);
    if (white_ && gl.DeleteTextures) gl.DeleteTextures(1, &white_);
    if (worldFbo_ && gl.DeleteFramebuffers) {
        gl.DeleteFramebuffers(1, &worldFbo_);
        gl.DeleteRenderbuffers(1, &worldDepth_);
        gl.DeleteTextures(1, &worldColor_);
    }
    if (upscaleVao_ && gl.DeleteVertexArrays) gl.DeleteVertexArrays(1, &upscaleVao_);
}

bool SceneRenderer::Init(GlslDialect dialect, std::string& error) {
    if (!depth_.Build(kShadowVertex, kShadowFragment, dialect, error)) return false;
    if (!upscale_.Build(kUpscaleVertex, kUpscaleFragment, dialect, error)) return false;
    upscale_.Use();
    gl.Uniform1i(upscale_.Uniform("uWorld"), 0);
    gl.GenVertexArrays(1, &upscaleVao_);
    dialect_ = dialect;
    for (int k = 0; k < kPrograms; ++k) {
        // The defines go in front of the fragment shader only; the vertex shader is the same for
        // each variant. kPlain gets neither feature, kTextured gets TEXTURED, and kGeneric gets
        // both, so it serves untextured items by way of a white texel.
        std::string defines = std::string("#define TEXTURED ") + (k == kPlain ? "0" : "1") +
                              "\n#define ALPHA_TEST " + (k == kGeneric ? "1" : "0") + "\n";
        ShaderProgram& prog = lit_[k];
        if (!prog.Build(kVertex, defines + kFragment, dialect, error)) return false;
        Uniforms& u = u_[k];
        u.model = prog.Uniform("uModel");
        u.viewProj = prog.Uniform("uViewProj");
        u.shadowMat = prog.Uniform("uShadowMat");
        u.normalMat = prog.Uniform("uNormalMat");
        u.tiling = prog.Uniform("uTiling");
        u.color = prog.Uniform("uColor");
        u.tex = prog.Uniform("uTex");
        u.unlit = prog.Uniform("uUnlit");
        u.lightDir = prog.Uniform("uLightDir");
        u.lightColor = prog.Uniform("uLightColor");
        u.sky = prog.Uniform("uSkyAmbient");
        u.ground = prog.Uniform("uGroundAmbient");
        u.eye = prog.Uniform("uEye");
        u.fogColor = prog.Uniform("uFogColor");
        u.fogRange = prog.Uniform("uFogRange");
        u.shadowMap = prog.Uniform("uShadowMap");
    }
    // What the general program samples for an item without a texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &white_);
    gl.BindTexture(GL_TEXTURE_2D, white_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    uLightMvp_ = depth_.Uniform("uLightMvp");
    // A sampler object overrides the wrap and filter settings of whatever texture is bound to its
    // unit, so the textures themselves need not be altered. Repeat is what makes a tiling above 1
    // show the picture several times.
    gl.GenSamplers(1, &sampler_);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // One mip level per sample: trilinear costs a software rasterizer twice the fetches.
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

namespace {

// A square depth texture and a framebuffer drawing into it; false (nothing left over) when the
// driver cannot draw depth into a texture.
bool MakeDepthTarget(int size, GLuint& tex, GLuint& fbo) {
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each lookup is already a 2 x 2 soft test.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The comparison mode is what a sampler2DShadow reads: with LEQUAL a lookup gives 1 where the
    // point is no farther from the sun than the stored depth, and 0 where something nearer covers
    // it.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // Zeroed names are the sign of failure that later code goes by: DrawShadows tests stillFbo_
    // against 0 to know whether it has a copy.
    if (!ok) {
        gl.DeleteFramebuffers(1, &fbo);
        gl.DeleteTextures(1, &tex);
        fbo = tex = 0;
    }
    return ok;
}

}  // namespace

// Makes the map in the first frame that needs it. A failure is remembered in shadowBroken_, so it
// is not tried again every frame.
bool SceneRenderer::EnsureShadowMap() {
    if (shadowFbo_) return true;
    if (shadowBroken_) return false;
    if (!MakeDepthTarget(kShadowSize, shadowTex_, shadowFbo_)) {
        // Without a depth target the world is lit without shadows.
        shadowBroken_ = true;
        return false;
    }
    // Without the copy every caster is drawn every frame.
    MakeDepthTarget(kShadowSize, stillTex_, stillFbo_);
    return true;
}

// On true, worldFbo_ is complete at exactly `size`. A change of size gives the same texture and
// depth buffer new storage instead of making new ones.
bool SceneRenderer::EnsureWorldTarget(glm::ivec2 size) {
    if (worldFbo_ && worldSize_ == size) return true;
    if (worldBroken_) return false;
    if (!worldFbo_) {
        gl.GenFramebuffers(1, &worldFbo_);
        gl.GenRenderbuffers(1, &worldDepth_);
        gl.GenTextures(1, &worldColor_);
    }
    gl.BindTexture(GL_TEXTURE_2D, worldColor_);
    // Stored blue first where the context lets us ask: the layout of the screen, which the
    // software rasterizer's fast path wants on both ends of the stretch.
    if (dialect_ == GlslDialect::Desktop330)
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      nullptr);
    else
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.BindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor_, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Drawn straight to the screen at full size instead.
        gl.DeleteFramebuffers(1, &worldFbo_);
        gl.DeleteRenderbuffers(1, &worldDepth_);
        gl.DeleteTextures(1, &worldColor_);
        worldFbo_ = worldDepth_ = worldColor_ = 0;
        worldBroken_ = true;
        return false;
    }
    worldSize_ = size;
    return true;
}

// Tests a sphere against the frustum planes. Their normals have unit length, so the sum is a
// distance, negative outside. A centre 2 outside with a radius of 3 is kept, since -2 is not below
// -3. Near a corner a sphere may pass unseen, which costs a draw but loses nothing.
bool SceneRenderer::Visible(glm::vec3 c, float r) const {
    if (!cull_) return true;
    for (const auto& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// `model` places the shape without its size, which is applied here ahead of the rest of the
// matrix. The colour turns linear here, since AddItem uses it as given. An alpha of 0 draws
// nothing and throws no shadow.
void SceneRenderer::AddMesh(MeshShape shape, glm::vec3 size, const glm::mat4& model,
                            glm::vec4 color, const std::shared_ptr<Sprite>& texture,
                            glm::vec2 tiling, bool unlit, bool castShadows,
                            StaticShadows::Key key) {
    if (color.a <= 0.0f) return;
    AddItem(meshes_.Get(shape, size), glm::scale(model, size), Linear(color), texture, tiling,
            unlit, TwoSided(shape), castShadows, key);
}

void SceneRenderer::AddItem(const GpuMesh& mesh, const glm::mat4& m, glm::vec4 color,
                            const std::shared_ptr<Sprite>& texture, glm::vec2 tiling, bool unlit,
                            bool twoSided, bool castShadows, StaticShadows::Key key) {
    // The bounding sphere in world space. The radius grows by the longest axis, so the sphere
    // still holds a mesh that is stretched unevenly: scaled by (1, 3, 2), a unit box of radius
    // 0.87 gets about 2.6.
    glm::vec3 c(m * glm::vec4(mesh.boundsCenter(), 1.0f));
    float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    float radius = mesh.boundsRadius() * scale;
    const GpuTexture* tex = textures_.Get(texture);
    bool translucent = color.a < 0.999f || (tex && tex->translucent);
    // Glows, see-through things and crumbs (eyes, buttons) throw no shadow; solids off screen
    // still may.
    if (castShadows && !unlit && !translucent && radius > kSmallestCaster)
        casters_.push_back({&mesh, m, c, radius, twoSided, key, false});
    // Comes after the caster is recorded, because the shadow of something out of view can still
    // fall into it.
    if (!Visible(c, radius)) {
        ++culled_;
        return;
    }
    // A placeholder texture (missing file) leaves the plain colour.
    int program = translucent || unlit ? kGeneric : tex ? kTextured : kPlain;
    // The general program takes whatever needs blending or no light, yet an unlit solid still goes
    // into the opaque list. The normal matrix is the inverse transpose, which keeps normals
    // perpendicular under uneven scale. The distance to the sphere's centre is the sorting key.
    Item item{&mesh,
              m,
              glm::transpose(glm::inverse(glm::mat3(m))),
              color,
              tex ? tex->id : white_,
              tiling,
              unlit,
              twoSided,
              glm::distance(c, eye_),
              program};
    (translucent ? translucent_ : opaque_).push_back(item);
}

// Uploads a model's parts once, one mesh per part in the same order, so that one index fits both
// this list and model->parts().
const std::vector<std::unique_ptr<GpuMesh>>& SceneRenderer::ModelMeshes(
    const std::shared_ptr<const Model>& model) {
    auto it = models_.find(model.get());
    // An expired weak pointer locks to null and so does not equal a live model, which keeps a
    // reused address from finding the old meshes.
    if (it != models_.end() && it->second.model.lock() == model) return it->second.meshes;
    ModelEntry e;
    e.model = model;
    for (const ModelPart& part : model->parts()) {
        MeshData data;
        data.vertices.reserve(part.positions.size());
        for (size_t i = 0; i < part.positions.size(); ++i)
            data.vertices.push_back({part.positions[i], part.normals[i], part.uvs[i]});
        data.indices = part.indices;
        e.meshes.push_back(std::make_unique<GpuMesh>(data));
    }
    // Replaces an entry whose model is gone (another may now live at its address).
    models_[model.get()] = std::move(e);
    return models_[model.get()].meshes;
}

// Poses a body at most once a frame. Both the body's own drawing and anything attached to its
// joints come here; whichever is first updates the animator, and the rest get the stored result.
// Render empties posed_ at the start of each frame.
const SceneRenderer::Posed* SceneRenderer::Pose(SkinnedMeshRenderer& body, const glm::mat4& world,
                                                double now) {
    auto it = posed_.find(&body);
    if (it != posed_.end()) return &it->second;
    // A height of 1.4 scales by 0.8; a height of 0 or less leaves the size alone.
    float h = body.height > 0.0f ? body.height / 1.75f : 1.0f;
    Posed p;
    p.root = glm::scale(world, glm::vec3(h));
    p.bones = CharacterAnimator::BoneMatrices(animator_.Update(body, now));
    return &posed_.emplace(&body, p).first->second;
}

// Walks an object and its children depth first and files what they draw. `fix`, when set, is a
// world-space correction that goes in front of the matrices below, for things carried by a body's
// joint. An inactive object hides its whole subtree.
void SceneRenderer::Collect(SceneObject* obj, Environment& env, double now, const glm::mat4* fix) {
    if (!obj->activeSelf()) return;
    glm::mat4 attached;
    // Attachments are looked for before anything is drawn, since the fix applies to the object's
    // other components whatever their order in the list.
    for (const auto& comp : obj->components()) {
        auto* ba = dynamic_cast<BoneAttachment*>(comp.get());
        if (!ba || !ba->enabled() || ba->engineState().destroyed) continue;
        SkinnedMeshRenderer* body = ba->FindBody();
        // A negative bone turns into a huge number here, so the one comparison below rejects both
        // ends. Without a body or a valid bone the object stays where its own transform, or an
        // inherited fix, puts it.
        auto bi = static_cast<size_t>(ba->bone);
        if (!body || bi >= BodyPose::kBones) break;
        glm::mat4 bodyWorld = body->transform().localToWorldMatrix();
        if (fix) bodyWorld = *fix * bodyWorld;
        const Posed* p = Pose(*body, bodyWorld, now);
        float h = body->height > 0.0f ? body->height / 1.75f : 1.0f;
        // The joint's place in the world. The root carries the body's scale h, so the offset grows
        // with the body, and the final 1/h takes that scale off again so that the carried thing
        // keeps its own size.
        glm::mat4 at = p->root * p->bones[bi] * glm::translate(glm::mat4(1.0f), ba->offset) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / h));
        // Everything under the object is drawn as if the object stood at the joint.
        attached = at * glm::inverse(obj->transform().localToWorldMatrix());
        // The inverse cancels the object's own world matrix, so placed() turns it into `at` and
        // the children keep their places relative to it. The pointer goes to a local of this call,
        // which lives until the children are done.
        fix = &attached;
        break;
    }
    auto placed = [&](const glm::mat4& m) { return fix ? *fix * m : m; };
    // UI lives on canvases and is drawn by the UI pass.
    bool any = !obj->components().empty();
    if (any) {
        for (const auto& comp : obj->components()) {
            Component* c = comp.get();
            if (!c->enabled() || c->engineState().destroyed) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                glm::mat4 world =
                    glm::translate(placed(obj->transform().localToWorldMatrix()), mr->center);
                if (mr->model) {
                    if (mr->color.a <= 0.0f) continue;
                    const auto& meshes = ModelMeshes(mr->model);
                    const auto& parts = mr->model->parts();
                    glm::mat4 m = glm::scale(world, mr->size);
                    glm::vec4 tint = Linear(mr->color);
                    // The parts share the renderer's size and tint. The key joins the renderer
                    // with the part's index, so that the parts of one renderer can be told apart
                    // from frame to frame.
                    for (size_t i = 0; i < meshes.size() && i < parts.size(); ++i)
                        AddItem(*meshes[i], m, parts[i].color * tint, mr->texture, mr->tiling,
                                mr->unlit || parts[i].unlit, false, mr->castShadows,
                                {mr, static_cast<uint32_t>(i)});
                    continue;
                }
                AddMesh(mr->shape, mr->size, world, mr->color, mr->texture, mr->tiling, mr->unlit,
                        mr->castShadows, {mr, 0});
            } else if (auto* body = dynamic_cast<SkinnedMeshRenderer*>(c)) {
                glm::mat4 world = placed(obj->transform().localToWorldMatrix());
                // A generous sphere, centred at half the height with the full height as its
                // radius. A body outside the view is skipped before it is posed here, and so adds
                // no shadow casters either.
                glm::vec3 centre(world * glm::vec4(0.0f, body->height * 0.5f, 0.0f, 1.0f));
                if (!Visible(centre, body->height)) {
                    ++culled_;
                    continue;
                }
                const Posed* posed = Pose(*body, world, now);
                const auto& bones = posed->bones;
                const glm::mat4& root = posed->root;
                const std::vector<BodyPart>* standard = nullptr;
                if (body->standardBody) {
                    const BodySlots& sl = body->slots;
                    // The key holds the slots, the hair style and the skirt, so a body that
                    // changes one of them gets another list instead of a stale one.
                    std::array<int, 7> key{sl.skin,
                                           sl.hair,
                                           sl.top,
                                           sl.bottom,
                                           sl.shoes,
                                           static_cast<int>(body->hairStyle),
                                           body->skirt ? 1 : 0};
                    auto it = standardBodies_.find(key);
                    if (it == standardBodies_.end())
                        it = standardBodies_
                                 .emplace(key, SkinnedMeshRenderer::StandardParts(
                                                   sl, body->hairStyle, body->skirt))
                                 .first;
                    standard = &it->second;
                }
                // Draws one part at its joint: the part turns about its own centre, then moves by
                // its offset, the bone and the root. A bone outside the pose is skipped, a
                // negative one included.
                auto drawPart = [&](const BodyPart& part) {
                    auto bi = static_cast<size_t>(part.bone);
                    if (bi >= bones.size()) return;
                    // Parts sit relative to their joint, which the bone matrix already holds.
                    glm::mat4 m = root * bones[bi] * glm::translate(glm::mat4(1.0f), part.center) *
                                  glm::mat4_cast(Transform::FromEuler(part.rotation));
                    if (part.material < 0) {
                        AddMesh(part.shape, part.size, m, kDetailColor, nullptr, {1, 1}, false,
                                true);
                        return;
                    }
                    const Material* mat = body->material(part.material);
                    if (mat)
                        AddMesh(part.shape, part.size, m, mat->color, mat->mainTexture, mat->tiling,
                                false, true);
                    else
                        AddMesh(part.shape, part.size, m, kMissingSlotColor, nullptr, {1, 1}, false,
                                true);
                };
                // The standard body is the same for every body built alike: made once.
                if (standard)
                    for (const BodyPart& part : *standard)
                        drawPart(part);
                for (const BodyPart& part : body->parts)
                    drawPart(part);
            } else if (auto* l = dynamic_cast<DirectionalLight*>(c)) {
                // The first one met wins. The active scene is walked before the persistent one, so
                // its light and settings take precedence.
                if (!env.light) env.light = l;
            } else if (auto* rs = dynamic_cast<RenderSettings*>(c)) {
                if (!env.settings) env.settings = rs;
            } else if (dynamic_cast<Canvas*>(c)) {
                // Leaves the children out as well, so nothing under a canvas reaches the world
                // pass.
                return;
            }
        }
    }
    for (const auto& child : obj->children())
        Collect(child.get(), env, now, fix);
}

// Draws the list in the order given and skips state that is already set. Depth and blend state are
// the caller's, as are the uniforms that hold for the whole frame.
void SceneRenderer::DrawItems(std::vector<Item>& items) {
    const GpuMesh* bound = nullptr;
    GLuint texture = ~0u;
    int program = -1, unlit = -1;
    glm::vec2 tiling(-1.0f);
    bool culling = true;
    gl.Enable(GL_CULL_FACE);
    for (const Item& it : items) {
        const Uniforms& u = u_[it.program];
        if (it.program != program) {
            program = it.program;
            lit_[program].Use();
            // Uniforms belong to a program, so what was last sent to the previous one says nothing
            // about this one. Mesh and texture bindings belong to the context and stay valid
            // across the switch.
            unlit = -1;
            tiling = glm::vec2(-1.0f);
        }
        if (it.mesh != bound) {
            it.mesh->Bind();
            bound = it.mesh;
        }
        gl.UniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(it.model));
        gl.UniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(it.normal));
        gl.Uniform4f(u.color, it.color.r, it.color.g, it.color.b, it.color.a);
        if (program != kPlain) {
            if (it.texture != texture) {
                gl.BindTexture(GL_TEXTURE_2D, it.texture);
                texture = it.texture;
            }
            if (it.tiling != tiling) {
                gl.Uniform2f(u.tiling, it.tiling.x, it.tiling.y);
                tiling = it.tiling;
            }
        }
        if (program == kGeneric && static_cast<int>(it.unlit) != unlit) {
            unlit = it.unlit ? 1 : 0;
            gl.Uniform1i(u.unlit, unlit);
        }
        // Flat pieces are seen from both sides; closed solids only from outside.
        if (it.twoSided == culling) {
            // Equal values mean the state is wrong: a two-sided item wants culling off, a closed
            // one wants it on.
            culling = !it.twoSided;
            if (culling)
                gl.Enable(GL_CULL_FACE);
            else
                gl.Disable(GL_CULL_FACE);
        }
        it.mesh->DrawBound();
        ++drawCalls_;
    }
}

// Collects, sorts and draws one frame. With a null view no scene is walked and the screen is only
// cleared. glSeconds_ counts from glStart on, so the walk and the sorting are left out of it.
void SceneRenderer::Render(Engine& engine, const RenderView* view, glm::ivec2 viewport) {
    using Clock = std::chrono::steady_clock;
    drawCalls_ = 0;
    culled_ = 0;
    shadowDraws_ = 0;
    opaque_.clear();
    translucent_.clear();
    casters_.clear();
    posed_.clear();

    Environment env;
    if (view) {
        viewProj_ = view->projection * view->view;
        viewLookup_ = view->view;
        eye_ = view->eye;
        // Frustum planes (Gribb & Hartmann), normalised.
        glm::mat4 t = glm::transpose(viewProj_);
        // The transpose puts the matrix rows where glm indexes columns, and the rows give the
        // planes: a point is inside the left edge when x >= -w, that is, when row 3 plus row 0 is
        // not negative for it. The other planes follow the same way.
        planes_[0] = t[3] + t[0];
        planes_[1] = t[3] - t[0];
        planes_[2] = t[3] + t[1];
        planes_[3] = t[3] - t[1];
        planes_[4] = t[3] + t[2];
        planes_[5] = t[3] - t[2];
        for (auto& p : planes_)
            p /= glm::length(glm::vec3(p));
        cull_ = true;
    }
    // Another level: nothing of the old one's shadows is kept.
    if (engine.activeScene() != scene_) {
        scene_ = engine.activeScene();
        still_.Reset();
    }
    double now = engine.time();
    auto walk = [&](Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->roots())
            Collect(root.get(), env, now, nullptr);
    };
    if (view) {
        walk(engine.activeScene());
        walk(&engine.persistentScene());
    }
    RenderSettings defaults;
    const RenderSettings& rs = env.settings ? *env.settings : defaults;
    // Drops the uploads of models that no longer exist. An entry used in this frame's walk cannot
    // go, since its renderer still holds the model.
    if (++frames_ % 600 == 0) {
        animator_.Prune();
        for (auto it = models_.begin(); it != models_.end();)
            it = it->second.model.expired() ? models_.erase(it) : std::next(it);
    }
    // Near to far, so the depth test rejects hidden pixels before they are shaded: on a
    // software rasterizer the pixels, not the state changes, are what costs.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Item& a, const Item& b) { return a.depth < b.depth; });
    // Far to near, because blending needs what lies behind to be in place first.
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });

    // From here on everything is GL calls.
    auto glStart = Clock::now();
    const glm::ivec2 screen = viewport;
    // A software rasterizer pays for every pixel: it draws the world at a lower resolution and
    // scales it up, the UI still sharp over it.
    target_ = 0;
    if (view && resolutionScale_ < 0.999f) {
        // At 0.75 a 1280 x 720 screen becomes 960 x 540. The floor of 1 keeps a tiny window from
        // asking for a texture without pixels.
        glm::ivec2 size = glm::max(glm::ivec2(glm::vec2(screen) * resolutionScale_), glm::ivec2(1));
        if (EnsureWorldTarget(size)) {
            target_ = worldFbo_;
            viewport = size;
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_);
    gl.Viewport(0, 0, viewport.x, viewport.y);
    // Without a camera there is no world to see: black behind the UI.
    glm::vec4 sky = view ? view->clearColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    gl.ClearColor(sky.r, sky.g, sky.b, 1.0f);
    // Clearing depth obeys the depth mask, so writing must be on first.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view) {
        glSeconds_ = std::chrono::duration<double>(Clock::now() - glStart).count();
        return;
    }

    glm::vec3 lightDir = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    glm::vec3 lightColor(0.9f, 0.88f, 0.82f);
    if (env.light) {
        lightDir = glm::normalize(env.light->transform().forward());
        lightColor = Linear(glm::vec3(env.light->color)) * env.light->intensity;
    }
    // A sun that gives no light needs no map. When the map cannot be made, FitShadow returns false
    // and the frame goes on without shadows.
    bool shadows = lightColor != glm::vec3(0.0f) && FitShadow(lightDir);
    if (shadows) DrawShadows();
    // DrawShadows leaves the viewport at the map's size.
    gl.Viewport(0, 0, viewport.x, viewport.y);

    glm::vec3 skyFill = Linear(glm::vec3(rs.ambientColor));
    glm::vec3 ground = Linear(glm::vec3(rs.groundColor));
    glm::vec3 fog = Linear(glm::vec3(rs.fogColor));
    // Without a shadow map every point falls outside it, and so in the sun.
    glm::mat4 shadowMat = shadows ? lightViewProj_
                                  : glm::translate(glm::mat4(1.0f), glm::vec3(-8.0f)) *
                                        glm::scale(glm::mat4(1.0f), glm::vec3(0.0f));
    // A uniform keeps its value per program, so the frame's values go to each of them. Colour
    // textures sit on unit 0 and the shadow map on unit 1.
    for (int k = 0; k < kPrograms; ++k) {
        const Uniforms& u = u_[k];
        lit_[k].Use();
        gl.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        gl.UniformMatrix4fv(u.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
        gl.Uniform3f(u.lightDir, lightDir.x, lightDir.y, lightDir.z);
        gl.Uniform3f(u.lightColor, lightColor.x, lightColor.y, lightColor.z);
        gl.Uniform3f(u.sky, skyFill.x, skyFill.y, skyFill.z);
        gl.Uniform3f(u.ground, ground.x, ground.y, ground.z);
        gl.Uniform3f(u.eye, eye_.x, eye_.y, eye_.z);
        gl.Uniform3f(u.fogColor, fog.x, fog.y, fog.z);
        gl.Uniform2f(u.fogRange, rs.fogStart, rs.fogEnd);
        gl.Uniform1i(u.tex, 0);
        gl.Uniform1i(u.shadowMap, 1);
    }
    gl.ActiveTexture(GL_TEXTURE1);
    // The shadow map's unit gets no sampler object here, since one would replace the comparison
    // mode set on the texture itself.
    gl.BindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, sampler_);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Our solids wind outwards in a left-handed world, which the screen sees clockwise.
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_BLEND);
    DrawItems(opaque_);

    // Translucent items come last, tested against the solid world but writing no depth, so one
    // pane does not hide another. Alpha is blended apart from colour: a half-clear pane over alpha
    // 1 gives 0.5 + 0.5 = 1, and the picture stays opaque.
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    DrawItems(translucent_);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    // Otherwise the stretch below would read the world's texture through the mipmap filter of
    // sampler_, and that texture has no mipmaps.
    gl.BindSampler(0, 0);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(0);
    if (target_) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, screen.x, screen.y);
        // The corners come from gl_VertexID, so the vertex array holds no attributes; it is bound
        // because a core context will not draw without one.
        upscale_.Use();
        gl.BindTexture(GL_TEXTURE_2D, worldColor_);
        gl.BindVertexArray(upscaleVao_);
        gl.DrawArrays(GL_TRIANGLES, 0, 6);
        gl.BindVertexArray(0);
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }
    glSeconds_ = std::chrono::duration<double>(Clock::now() - glStart).count();
}

bool SceneRenderer::FitShadow(glm::vec3 lightDir) {
    if (!EnsureShadowMap()) return false;
    // The camera's forward, from the view: the map covers the ground ahead of it, where the
    // teacher and what she walks to are.
    glm::mat3 r(viewLookup_);
    // The third row of the view's rotation is the eye's +Z axis in the world, and the eye looks
    // down -Z, hence the minus.
    glm::vec3 forward = -glm::vec3(r[0][2], r[1][2], r[2][2]);
    glm::vec3 flat(forward.x, 0.0f, forward.z);
    float len = glm::length(flat);
    flat = len > 1e-4f ? flat / len : glm::vec3(0.0f);
    // The focus lies 0.55 of the half width ahead; a half width of 20 would put it 11 away.
    // Looking straight down leaves no horizontal direction, and the focus is then right under the
    // camera.
    glm::vec3 focus = eye_ + flat * (kShadowHalfWidth * 0.55f);
    focus.y = 0.0f;
    ShadowFit fit =
        ShadowFit::Fit(lightDir, focus, kShadowHalfWidth, kShadowSize, 120.0f, kShadowStepTexels);
    // Both matrices must come from the same fit: viewProj draws the casters, and textureMatrix
    // looks them up.
    lightViewProj_ = fit.textureMatrix;
    shadowFit_ = fit;
    return true;
}

// Draws either the still or the moving casters that touch the map into the framebuffer the caller
// has bound, with depth_ in use. `drawn`, when given, collects the texels they may cover, for the
// next frame to restore.
void SceneRenderer::DrawCasters(bool still, DirtyRects* drawn) {
    const GpuMesh* bound = nullptr;
    for (const Caster& c : casters_) {
        if (c.still != still || !shadowFit_.Covers(c.center, c.radius)) continue;
        if (drawn) drawn->Add(shadowFit_.TexelRect(c.center, c.radius, kShadowSize));
        if (c.mesh != bound) {
            c.mesh->Bind();
            bound = c.mesh;
        }
        glm::mat4 mvp = shadowFit_.viewProj * c.model;
        gl.UniformMatrix4fv(uLightMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        c.mesh->DrawBound();
    }
}

void SceneRenderer::DrawShadows() {
    // The still casters come from the kept copy, drawn again only when one of them or the map
    // has moved; the rest are drawn over it every frame.
    bool copy = stillFbo_ != 0;
    bool redraw = false;
    if (copy) {
        still_.Begin(shadowFit_.viewProj);
        for (Caster& c : casters_)
            c.still = still_.Add(c.key, c.mesh, c.model);
        redraw = still_.End();
        copy = still_.stillCount() > 0;
    }
    // With nothing still, or no second target, every caster counts as moving and is drawn into a
    // cleared map.
    if (!copy)
        for (Caster& c : casters_)
            c.still = false;
    for (const Caster& c : casters_)
        if (shadowFit_.Covers(c.center, c.radius)) ++shadowDraws_;

    gl.Viewport(0, 0, kShadowSize, kShadowSize);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Pushed away from the sun a little so lit faces don't shadow themselves.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1.5f, 2.0f);
    // Both sides are drawn, so flat pieces cast a shadow whichever way they face the sun.
    gl.Disable(GL_CULL_FACE);
    depth_.Use();
    if (copy && redraw) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(true, nullptr);
        ++stillRedraws_;
    }
    if (copy) {
        // The whole copy when it is new to the map; else only where last frame's movers were.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        if (redraw || !mapFromCopy_) {
            gl.BlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize,
                               GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        } else {
            // Outside these rectangles the map still holds the still casters' depth from earlier
            // frames, so only what was drawn over is restored.
            for (const glm::ivec4& r : movers_.rects())
                gl.BlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT,
                                   GL_NEAREST);
        }
    }
    // Emptied after the copy has used last frame's rectangles and before DrawCasters records this
    // frame's.
    movers_.Clear();
    mapFromCopy_ = copy;
    gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    if (!copy) gl.Clear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(false, copy ? &movers_ : nullptr);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_);
}

}  // namespace bw

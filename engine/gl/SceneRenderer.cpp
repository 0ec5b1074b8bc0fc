#include "engine/gl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/view/DirectionalLight.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/RenderSettings.h"
#include "engine/view/SkinnedMeshRenderer.h"

namespace bw {
namespace {

// Lighting and fog are worked out per vertex: the light is directional and there are no
// highlights, so the pixels would get the same answer at a fraction of the cost.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uTiling;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec2 uFogRange;
out vec2 vUv;
out vec3 vLightFront;
out vec3 vLightBack;
out float vFog;
vec3 Light(vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    return uAmbient * (0.8 + 0.2 * n.y) + uLightColor * diffuse;
}
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUv = aUv * uTiling;
    if (uUnlit == 1) {
        vLightFront = vec3(1.0);
        vLightBack = vec3(1.0);
    } else {
        vec3 n = normalize(uNormalMat * aNormal);
        vLightFront = Light(n);
        // Flat pieces are seen from behind too, lit as their other face.
        vLightBack = Light(-n);
    }
    vFog = 0.0;
    if (uFogRange.y > uFogRange.x)
        vFog = clamp((distance(w.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0,
                     1.0);
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec3 vLightFront;
in vec3 vLightBack;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uUseTex == 1) base *= texture(uTex, vUv);
    if (base.a < 0.02) discard;
    vec3 rgb = base.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
    fragColor = vec4(mix(rgb, uFogColor, vFog), base.a);
}
)";

const glm::vec4 kDetailColor(0.08f, 0.06f, 0.06f, 1.0f);
const glm::vec4 kMissingSlotColor(0.7f, 0.7f, 0.7f, 1.0f);

bool TwoSided(MeshShape s) {
    return s == MeshShape::Plane || s == MeshShape::Quad;
}

}  // namespace

struct SceneRenderer::Environment {
    DirectionalLight* light = nullptr;
    RenderSettings* settings = nullptr;
};

SceneRenderer::~SceneRenderer() {
    if (sampler_ && gl.DeleteSamplers) gl.DeleteSamplers(1, &sampler_);
}

bool SceneRenderer::Init(GlslDialect dialect, std::string& error) {
    if (!lit_.Build(kVertex, kFragment, dialect, error)) return false;
    u_.model = lit_.Uniform("uModel");
    u_.viewProj = lit_.Uniform("uViewProj");
    u_.normalMat = lit_.Uniform("uNormalMat");
    u_.tiling = lit_.Uniform("uTiling");
    u_.color = lit_.Uniform("uColor");
    u_.useTex = lit_.Uniform("uUseTex");
    u_.tex = lit_.Uniform("uTex");
    u_.unlit = lit_.Uniform("uUnlit");
    u_.lightDir = lit_.Uniform("uLightDir");
    u_.lightColor = lit_.Uniform("uLightColor");
    u_.ambient = lit_.Uniform("uAmbient");
    u_.eye = lit_.Uniform("uEye");
    u_.fogColor = lit_.Uniform("uFogColor");
    u_.fogRange = lit_.Uniform("uFogRange");
    gl.GenSamplers(1, &sampler_);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // One mip level per sample: trilinear costs a software rasterizer twice the fetches.
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

bool SceneRenderer::Visible(glm::vec3 c, float r) const {
    if (!cull_) return true;
    for (const auto& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneRenderer::AddMesh(MeshShape shape, glm::vec3 size, const glm::mat4& model,
                            glm::vec4 color, const std::shared_ptr<Sprite>& texture,
                            glm::vec2 tiling, bool unlit) {
    if (color.a <= 0.0f) return;
    const GpuMesh& mesh = meshes_.Get(shape, size);
    glm::mat4 m = glm::scale(model, size);
    glm::vec3 c(m * glm::vec4(mesh.boundsCenter(), 1.0f));
    float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    if (!Visible(c, mesh.boundsRadius() * scale)) {
        ++culled_;
        return;
    }
    const GpuTexture* tex = textures_.Get(texture);
    // A placeholder texture (missing file) leaves the plain colour.
    Item item{&mesh,
              m,
              glm::transpose(glm::inverse(glm::mat3(m))),
              color,
              tex ? tex->id : 0u,
              tiling,
              unlit,
              TwoSided(shape),
              glm::distance(c, eye_)};
    bool translucent = color.a < 0.999f || (tex && tex->translucent);
    (translucent ? translucent_ : opaque_).push_back(item);
}

void SceneRenderer::Collect(SceneObject* obj, Environment& env, double now) {
    if (!obj->activeSelf()) return;
    // UI lives on canvases and is drawn by the UI pass.
    bool any = !obj->components().empty();
    if (any) {
        for (const auto& comp : obj->components()) {
            Component* c = comp.get();
            if (!c->enabled() || c->engineState().destroyed) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                glm::mat4 world = glm::translate(obj->transform().localToWorldMatrix(), mr->center);
                AddMesh(mr->shape, mr->size, world, mr->color, mr->texture, mr->tiling, mr->unlit);
            } else if (auto* body = dynamic_cast<SkinnedMeshRenderer*>(c)) {
                glm::mat4 world = obj->transform().localToWorldMatrix();
                float h = body->height > 0.0f ? body->height / 1.75f : 1.0f;
                glm::vec3 centre(world * glm::vec4(0.0f, body->height * 0.5f, 0.0f, 1.0f));
                if (!Visible(centre, body->height)) {
                    ++culled_;
                    continue;
                }
                BodyPose pose = animator_.Update(*body, now);
                auto bones = CharacterAnimator::BoneMatrices(pose);
                glm::mat4 root = glm::scale(world, glm::vec3(h));
                const std::vector<BodyPart>* standard = nullptr;
                if (body->standardBody) {
                    const BodySlots& sl = body->slots;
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
                auto drawPart = [&](const BodyPart& part) {
                    auto bi = static_cast<size_t>(part.bone);
                    if (bi >= bones.size()) return;
                    // Parts sit relative to their joint, which the bone matrix already holds.
                    glm::mat4 m = root * bones[bi] * glm::translate(glm::mat4(1.0f), part.center) *
                                  glm::mat4_cast(Transform::FromEuler(part.rotation));
                    if (part.material < 0) {
                        AddMesh(part.shape, part.size, m, kDetailColor, nullptr, {1, 1}, false);
                        return;
                    }
                    const Material* mat = body->material(part.material);
                    if (mat)
                        AddMesh(part.shape, part.size, m, mat->color, mat->mainTexture, mat->tiling,
                                false);
                    else
                        AddMesh(part.shape, part.size, m, kMissingSlotColor, nullptr, {1, 1},
                                false);
                };
                // The standard body is the same for every body built alike: made once.
                if (standard)
                    for (const BodyPart& part : *standard)
                        drawPart(part);
                for (const BodyPart& part : body->parts)
                    drawPart(part);
            } else if (auto* l = dynamic_cast<DirectionalLight*>(c)) {
                if (!env.light) env.light = l;
            } else if (auto* rs = dynamic_cast<RenderSettings*>(c)) {
                if (!env.settings) env.settings = rs;
            } else if (dynamic_cast<Canvas*>(c)) {
                return;
            }
        }
    }
    for (const auto& child : obj->children())
        Collect(child.get(), env, now);
}

void SceneRenderer::DrawItems(std::vector<Item>& items) {
    const GpuMesh* bound = nullptr;
    GLuint texture = ~0u;
    int useTex = -1, unlit = -1;
    glm::vec2 tiling(-1.0f);
    bool culling = true;
    gl.Enable(GL_CULL_FACE);
    for (const Item& it : items) {
        if (it.mesh != bound) {
            it.mesh->Bind();
            bound = it.mesh;
        }
        gl.UniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(it.model));
        gl.UniformMatrix3fv(u_.normalMat, 1, GL_FALSE, glm::value_ptr(it.normal));
        gl.Uniform4f(u_.color, it.color.r, it.color.g, it.color.b, it.color.a);
        int wantTex = it.texture ? 1 : 0;
        if (wantTex != useTex) {
            gl.Uniform1i(u_.useTex, wantTex);
            useTex = wantTex;
        }
        if (it.texture && it.texture != texture) {
            gl.BindTexture(GL_TEXTURE_2D, it.texture);
            texture = it.texture;
        }
        if (it.tiling != tiling) {
            gl.Uniform2f(u_.tiling, it.tiling.x, it.tiling.y);
            tiling = it.tiling;
        }
        if (static_cast<int>(it.unlit) != unlit) {
            unlit = it.unlit ? 1 : 0;
            gl.Uniform1i(u_.unlit, unlit);
        }
        // Flat pieces are seen from both sides; closed solids only from outside.
        if (it.twoSided == culling) {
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

void SceneRenderer::Render(Engine& engine, const RenderView* view, glm::ivec2 viewport) {
    using Clock = std::chrono::steady_clock;
    drawCalls_ = 0;
    culled_ = 0;
    opaque_.clear();
    translucent_.clear();

    Environment env;
    if (view) {
        viewProj_ = view->projection * view->view;
        eye_ = view->eye;
        // Frustum planes (Gribb & Hartmann), normalised.
        glm::mat4 t = glm::transpose(viewProj_);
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
    double now = engine.time();
    auto walk = [&](Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->roots())
            Collect(root.get(), env, now);
    };
    if (view) {
        walk(engine.activeScene());
        walk(&engine.persistentScene());
    }
    RenderSettings defaults;
    const RenderSettings& rs = env.settings ? *env.settings : defaults;
    if (++frames_ % 600 == 0) animator_.Prune();
    // Near to far, so the depth test rejects hidden pixels before they are shaded: on a
    // software rasterizer the pixels, not the state changes, are what costs.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Item& a, const Item& b) { return a.depth < b.depth; });
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });

    // From here on everything is GL calls.
    auto glStart = Clock::now();
    gl.Viewport(0, 0, viewport.x, viewport.y);
    // Without a camera there is no world to see: black behind the UI.
    glm::vec4 sky = view ? view->clearColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    gl.ClearColor(sky.r, sky.g, sky.b, 1.0f);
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
        lightColor = glm::vec3(env.light->color) * env.light->intensity;
    }

    lit_.Use();
    gl.UniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    gl.Uniform3f(u_.lightDir, lightDir.x, lightDir.y, lightDir.z);
    gl.Uniform3f(u_.lightColor, lightColor.x, lightColor.y, lightColor.z);
    gl.Uniform3f(u_.ambient, rs.ambientColor.r, rs.ambientColor.g, rs.ambientColor.b);
    gl.Uniform3f(u_.eye, eye_.x, eye_.y, eye_.z);
    gl.Uniform3f(u_.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    gl.Uniform2f(u_.fogRange, rs.fogStart, rs.fogEnd);
    gl.Uniform1i(u_.tex, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, sampler_);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Our solids wind outwards in a left-handed world, which the screen sees clockwise.
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_BLEND);
    DrawItems(opaque_);

    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    DrawItems(translucent_);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindSampler(0, 0);
    gl.BindVertexArray(0);
    glSeconds_ = std::chrono::duration<double>(Clock::now() - glStart).count();
}

}  // namespace bw

#pragma once
#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/CharacterAnimator.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/RenderView.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/ShadowFit.h"
#include "engine/gl/StaticShadows.h"
#include "engine/view/BodyPart.h"

namespace bw {

class Engine;
class SceneObject;
class TextureCache;
struct Material;
class Model;
class Sprite;
class SkinnedMeshRenderer;

// Draws the 3D world of the engine's scenes: every active mesh renderer and character body,
// lit by the first active directional light and the scene's ambient light, over the camera's
// background colour, with optional fog. Opaque surfaces first, then translucent ones from far
// to near.
class SceneRenderer {
public:
    explicit SceneRenderer(TextureCache& textures) : textures_(textures) {}
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(GlslDialect dialect, std::string& error);
    // Clears the viewport and draws; without a view, only clears to the sky colour.
    void Render(Engine& engine, const RenderView* view, glm::ivec2 viewport);

    size_t drawCalls() const { return drawCalls_; }
    // The world's share of the screen's resolution in each direction (1: full), scaled up to
    // the screen when drawn; the renderer sets it lower on a software rasterizer.
    void SetResolutionScale(float scale) {
        resolutionScale_ = scale > 0.1f && scale < 1.0f ? scale : 1.0f;
    }
    float resolutionScale() const { return resolutionScale_; }
    // Solids drawn into the sun's shadow map in the last Render.
    size_t shadowCasters() const { return shadowDraws_; }
    // Times the kept copy of the still casters' shadows was drawn again.
    size_t stillShadowRedraws() const { return stillRedraws_; }
    // Side of the square shadow map in texels, and half the width of ground it covers (m).
    static constexpr int kShadowSize = 1024;
    static constexpr float kShadowHalfWidth = 20.0f;
    // The map follows the camera in steps of this many texels (5 m), so that between steps the
    // still casters' depths can be kept.
    static constexpr int kShadowStepTexels = 128;
    // Solids smaller than this (bounding radius, m) are left out of the shadow map.
    static constexpr float kSmallestCaster = 0.06f;
    size_t culled() const { return culled_; }
    // Time spent inside GL calls during the last Render (the driver's share of it).
    double glSeconds() const { return glSeconds_; }

private:
    struct Item {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;  // linear
        GLuint texture;
        glm::vec2 tiling;
        bool unlit;
        bool twoSided;
        float depth;
        int program;
    };
    // A solid that throws a shadow: drawn into the sun's depth map when it is inside it.
    struct Caster {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec3 center;
        float radius;
        bool twoSided;
        StaticShadows::Key key;
        bool still;
    };
    struct Environment;

    // `fix` redraws a subtree elsewhere (under a bone attachment); null draws it where it is.
    void Collect(SceneObject* obj, Environment& env, double now, const glm::mat4* fix);
    struct Posed {
        glm::mat4 root;
        std::array<glm::mat4, BodyPose::kBones> bones;
    };
    // A body's joints this frame, worked out once however often they are needed.
    const Posed* Pose(SkinnedMeshRenderer& body, const glm::mat4& world, double now);
    std::map<const SkinnedMeshRenderer*, Posed> posed_;
    // `key` follows a caster from frame to frame, for the kept copy of the still ones.
    void AddMesh(MeshShape shape, glm::vec3 size, const glm::mat4& model, glm::vec4 color,
                 const std::shared_ptr<Sprite>& texture, glm::vec2 tiling, bool unlit,
                 bool castShadows, StaticShadows::Key key = {});
    void AddItem(const GpuMesh& mesh, const glm::mat4& m, glm::vec4 linearColor,
                 const std::shared_ptr<Sprite>& texture, glm::vec2 tiling, bool unlit,
                 bool twoSided, bool castShadows, StaticShadows::Key key = {});
    bool Visible(glm::vec3 center, float radius) const;
    // Plain solids, textured solids, and everything blended, alpha-tested or unlit.
    enum Program { kPlain, kTextured, kGeneric, kPrograms };
    void DrawItems(std::vector<Item>& items);
    // The sun's view of the ground around what the camera looks at; false when it has none.
    bool FitShadow(glm::vec3 lightDir);
    bool EnsureShadowMap();
    // The still or the moving casters inside the map; the patches they touch into `drawn`.
    void DrawCasters(bool still, DirtyRects* drawn);
    bool EnsureWorldTarget(glm::ivec2 size);
    void DrawShadows();

    // The uploaded parts of a model, one mesh per part.
    const std::vector<std::unique_ptr<GpuMesh>>& ModelMeshes(const std::shared_ptr<const Model>& m);

    TextureCache& textures_;
    MeshCache meshes_;
    struct ModelEntry {
        std::weak_ptr<const Model> model;
        std::vector<std::unique_ptr<GpuMesh>> meshes;
    };
    std::map<const Model*, ModelEntry> models_;
    CharacterAnimator animator_;
    ShaderProgram lit_[kPrograms];
    ShaderProgram depth_;
    struct Uniforms {
        GLint model, viewProj, shadowMat, normalMat, tiling, color, tex, unlit, lightDir,
            lightColor, sky, ground, eye, fogColor, fogRange, shadowMap;
    } u_[kPrograms]{};
    GLuint white_ = 0;
    float resolutionScale_ = 1.0f;
    GLuint worldFbo_ = 0, worldColor_ = 0, worldDepth_ = 0, target_ = 0;
    ShaderProgram upscale_;
    GLuint upscaleVao_ = 0;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    glm::ivec2 worldSize_{0};
    bool worldBroken_ = false;
    GLint uLightMvp_ = -1;
    GLuint sampler_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    // The still casters' depths, kept while the map stays put; copied under the movers.
    GLuint stillTex_ = 0, stillFbo_ = 0;
    StaticShadows still_;
    // The map holds the copy plus the movers drawn over it in these patches (else: no copy).
    bool mapFromCopy_ = false;
    DirtyRects movers_;
    const void* scene_ = nullptr;
    size_t stillRedraws_ = 0;
    bool shadowBroken_ = false;
    glm::mat4 lightViewProj_{1.0f};  // world to shadow-map coordinates
    ShadowFit shadowFit_;
    glm::mat4 viewLookup_{1.0f};
    std::vector<Item> opaque_, translucent_;
    std::vector<Caster> casters_;
    // Standard bodies by slots, hair style and skirt.
    std::map<std::array<int, 7>, std::vector<BodyPart>> standardBodies_;
    glm::vec4 planes_[6]{};
    glm::mat4 viewProj_{1.0f};
    glm::vec3 eye_{0.0f};
    bool cull_ = false;
    size_t drawCalls_ = 0;
    size_t shadowDraws_ = 0;
    size_t culled_ = 0;
    double glSeconds_ = 0.0;
    unsigned frames_ = 0;
};

}  // namespace bw

#pragma once
#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/CharacterAnimator.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/RenderView.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/view/BodyPart.h"

namespace bw {

class Engine;
class SceneObject;
class TextureCache;
struct Material;
class Sprite;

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
    size_t culled() const { return culled_; }
    // Time spent inside GL calls during the last Render (the driver's share of it).
    double glSeconds() const { return glSeconds_; }

private:
    struct Item {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        GLuint texture;
        glm::vec2 tiling;
        bool unlit;
        bool twoSided;
        float depth;
    };
    struct Environment;

    void Collect(SceneObject* obj, Environment& env, double now);
    void AddMesh(MeshShape shape, glm::vec3 size, const glm::mat4& model, glm::vec4 color,
                 const std::shared_ptr<Sprite>& texture, glm::vec2 tiling, bool unlit);
    bool Visible(glm::vec3 center, float radius) const;
    void DrawItems(std::vector<Item>& items);

    TextureCache& textures_;
    MeshCache meshes_;
    CharacterAnimator animator_;
    ShaderProgram lit_;
    struct Uniforms {
        GLint model, viewProj, normalMat, tiling, color, useTex, tex, unlit, lightDir, lightColor,
            ambient, eye, fogColor, fogRange;
    } u_{};
    GLuint sampler_ = 0;
    std::vector<Item> opaque_, translucent_;
    // Standard bodies by slots, hair style and skirt.
    std::map<std::array<int, 7>, std::vector<BodyPart>> standardBodies_;
    glm::vec4 planes_[6]{};
    glm::mat4 viewProj_{1.0f};
    glm::vec3 eye_{0.0f};
    bool cull_ = false;
    size_t drawCalls_ = 0;
    size_t culled_ = 0;
    double glSeconds_ = 0.0;
    unsigned frames_ = 0;
};

}  // namespace bw

#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/gl/Font.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/UIPainter.h"
#include "engine/ui/UIText.h"

namespace bw {

class Engine;
class SceneObject;
class TextureCache;
class UIButton;

// Draws the UI of the engine's scenes: root canvases in the hit test's order (the same one the
// pointer sees), and inside each, parents before children. Images draw their sprite (or a plain
// rectangle without one) tinted by their colour, with their fill; texts use DejaVu Sans (bold:
// DejaVu Sans Bold) at their font size times the canvas scale. A button's own image darkens
// while it is pressed, lightens under the mouse, and fades when it can't be used; the button
// the keys have focused gets a ring.
class UIRenderer {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    static constexpr glm::vec4 kHoverTint{0.93f, 0.93f, 0.93f, 1.0f};
    static constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    static constexpr glm::vec4 kFocusColor{1.0f, 0.85f, 0.2f, 1.0f};

    UIRenderer(UIPainter& painter, TextureCache& textures);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // Reads the fonts; without them (one error line) texts are not drawn.
    void Init();
    bool hasFonts() const { return regular_ != nullptr; }

    // `hovered` is the button under the mouse, if any.
    void Render(Engine& engine, glm::vec2 screen, const UIButton* hovered);

    // Text in a screen rectangle (pixels, y up) for overlays drawn outside any canvas.
    void DrawText(const std::string& text, glm::vec2 min, glm::vec2 max, float px,
                  TextAnchor alignment, glm::vec4 color, bool bold);

    size_t elementsDrawn() const { return elements_; }

private:
    void Draw(SceneObject* obj, const glm::mat4& parent, bool isRoot);
    void DrawFocusRing(const glm::mat4& m, glm::vec2 lo, glm::vec2 hi);
    void UploadAtlas();
    void DrawTextOnce(const std::string& text, glm::vec2 min, glm::vec2 max, float px,
                      TextAnchor alignment, glm::vec4 color, bool bold, bool retry);

    UIPainter& painter_;
    TextureCache& textures_;
    std::unique_ptr<Font> regular_, bold_;
    GlyphAtlas atlas_{2048};
    GLuint atlasTexture_ = 0;
    const UIButton* hovered_ = nullptr;
    const UIButton* focused_ = nullptr;
    size_t elements_ = 0;
};

}  // namespace bw

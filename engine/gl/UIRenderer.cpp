/*
 * Draws the UI of the active canvases through the painter. Render sets the frame's state and calls
 * Draw on each canvas root; Draw carries the matrix down the tree and turns images into polygons
 * and texts into glyph quads, an object's own components before its children. Texts share one
 * glyph atlas, whose changed rows are uploaded before the quads that need them are queued. Init
 * must come first, as text needs its font and atlas texture.
 */
#include "engine/gl/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/ImageGeometry.h"
#include "engine/gl/TextLayout.h"
#include "engine/gl/TextureCache.h"
#include "engine/input/MenuFocus.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIImage.h"

namespace bw {

UIRenderer::UIRenderer(UIPainter& painter, TextureCache& textures)
    : painter_(painter), textures_(textures) {}

UIRenderer::~UIRenderer() {
    if (atlasTexture_ && gl.DeleteTextures) gl.DeleteTextures(1, &atlasTexture_);
}

// Only the regular font is essential: without it this stops before the atlas texture is made, and
// DrawTextOnce returns at once.
void UIRenderer::Init() {
    std::string error;
    regular_ = Font::Load(kRegularFont, error);
    if (!regular_) {
        Log::Error("no UI font (" + error + "): texts are not drawn; install fonts-dejavu-core");
        return;
    }
    bold_ = Font::Load(kBoldFont, error);
    if (!bold_) Log::Error("no bold UI font (" + error + "): bold texts use the regular one");
    gl.GenTextures(1, &atlasTexture_);
    gl.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are one byte per pixel and tightly packed; GL's default alignment of 4 would expect
    // padding whenever the width is not a multiple of four.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED,
                  GL_UNSIGNED_BYTE, atlas_.pixels().data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlas_.MarkUploaded();
}

void UIRenderer::UploadAtlas() {
    // Nothing new in the atlas: leave early, which also spares the painter a flush and keeps its
    // batch going.
    if (atlas_.dirtyMax() <= atlas_.dirtyMin()) return;
    // The painter may hold quads that sample the old atlas; draw them first.
    painter_.Flush();
    gl.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Whole rows are sent, so the source needs no row length. In an atlas 512 wide, dirty rows 10
    // up to 14 are 4 rows starting at byte 5120.
    int y0 = atlas_.dirtyMin(), rows = atlas_.dirtyMax() - y0;
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas_.size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                     atlas_.pixels().data() + static_cast<size_t>(y0) * atlas_.size());
    atlas_.MarkUploaded();
}

void UIRenderer::DrawText(const std::string& text, glm::vec2 min, glm::vec2 max, float px,
                          TextAnchor alignment, glm::vec4 color, bool bold) {
    DrawTextOnce(text, min, max, px, alignment, color, bold, true);
}

void UIRenderer::DrawTextOnce(const std::string& text, glm::vec2 min, glm::vec2 max, float px,
                              TextAnchor alignment, glm::vec4 color, bool bold, bool retry) {
    // Written as a negated test so that a NaN size is turned away as well.
    if (!regular_ || text.empty() || color.a <= 0.0f || !(px >= 1.0f)) return;
    const Font& font = bold && bold_ ? *bold_ : *regular_;
    int fontId = bold && bold_ ? 1 : 0;
    // Sizes of 11.6 and 12.4 both ask the atlas for glyphs of 12 pixels, so a slowly changing
    // scale does not need new glyphs at every step.
    px = std::min(std::round(px), 256.0f);
    TextLayout layout = TextLayout::Build(font, px, text, max.x - min.x, max.y - min.y, alignment);
    struct Quad {
        glm::vec2 p[4];
        glm::vec2 uv[4];
    };
    // Quads wait here rather than going straight to the painter, because their texture coordinates
    // are void if the atlas starts over during the loop.
    std::vector<Quad> quads;
    quads.reserve(layout.glyphs.size());
    const int generation = atlas_.generation();
    const float inv = 1.0f / static_cast<float>(atlas_.size());
    for (const auto& g : layout.glyphs) {
        GlyphAtlas::Glyph a = atlas_.Get(font, fontId, px, g.codepoint);
        if (a.w <= 0) continue;
        float x0 = std::round(min.x + g.x) + static_cast<float>(a.xoff);
        // The layout counts y down from the top of the box while the screen counts up. With max.y
        // 100, a baseline of 17 and yoff -12 the top is 95, and a glyph 14 high ends at 81.
        float top = max.y - std::round(g.baseline) - static_cast<float>(a.yoff);
        float x1 = x0 + static_cast<float>(a.w), bottom = top - static_cast<float>(a.h);
        float u0 = static_cast<float>(a.x) * inv, v0 = static_cast<float>(a.y) * inv;
        float u1 = static_cast<float>(a.x + a.w) * inv, v1 = static_cast<float>(a.y + a.h) * inv;
        quads.push_back({{{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}},
                         {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}});
    }
    // The atlas started over part way: the earlier glyphs moved. Lay the text out once more.
    if (atlas_.generation() != generation && retry) {
        // Passing false limits this to one repeat, even if the second pass makes the atlas start
        // over again.
        DrawTextOnce(text, min, max, px, alignment, color, bold, false);
        return;
    }
    // Comes before the new quads are queued: its flush then draws only older ones, which still
    // match the texture as it was.
    UploadAtlas();
    for (const auto& q : quads)
        painter_.Quad(q.p, q.uv, color, atlasTexture_, UIPainter::Mode::Coverage);
}

// Checking the object's own flag is enough here, since an inactive parent ends the walk before its
// children are reached.
void UIRenderer::Draw(SceneObject* obj, const glm::mat4& parent, bool isRoot) {
    if (!obj->activeSelf()) return;
    glm::mat4 m;
    if (isRoot) {
        m = RectTransform::LocalToScreenOf(obj);
    } else {
        if (auto* rt = obj->GetComponent<RectTransform>()) rt->Sync();
        m = parent * obj->transform().localMatrix();
    }
    for (const auto& comp : obj->components()) {
        Component* c = comp.get();
        if (!c->enabled() || c->engineState().destroyed) continue;
        if (auto* image = dynamic_cast<UIImage*>(c)) {
            glm::vec4 color = image->color();
            // At most one tint applies: disabled goes before pressed, and pressed before hovered.
            if (auto* button = obj->GetComponent<UIButton>()) {
                if (!button->IsInteractable())
                    color *= kDisabledTint;
                else if (button->pressed())
                    color *= kPressedTint;
                else if (button == hovered_)
                    color *= kHoverTint;
            }
            // Tested after the tint, which may change alpha. An image skipped here gets no focus
            // ring either.
            if (color.a <= 0.0f) continue;
            GLuint texture = 0;
            // Speaks for the picture alone; Polygon still blends when the colour's alpha is below
            // 1.
            bool opaque = true;
            if (const auto& sprite = image->sprite()) {
                const GpuTexture* t = textures_.Get(sprite);
                if (!t) continue;  // a picture that could not be read draws nothing
                texture = t->id;
                opaque = !t->translucent;
            }
            UIRect r = RectTransform::LocalRectOf(obj);
            glm::vec2 lo = r.min(), hi = r.max();
            FillMethod method =
                image->type == ImageType::Filled ? image->fillMethod : FillMethod::None;
            std::vector<glm::vec2> outline = ImageGeometry::FillOutline(
                lo, hi, method, image->fillOrigin, image->drawnFraction(), image->fillClockwise);
            if (outline.empty()) continue;
            std::vector<glm::vec2> uv(outline.size()), screen(outline.size());
            for (size_t i = 0; i < outline.size(); ++i) {
                // Taken from the untransformed outline against the whole rectangle, so a partly
                // filled image shows part of its picture instead of squeezing all of it in.
                uv[i] = ImageGeometry::UvAt(outline[i], lo, hi);
                screen[i] = glm::vec2(m * glm::vec4(outline[i], 0.0f, 1.0f));
            }
            painter_.Polygon(screen, uv, color, texture, opaque);
            ++elements_;
            if (focused_ && obj->GetComponent<UIButton>() == focused_) DrawFocusRing(m, lo, hi);
        } else if (auto* text = dynamic_cast<UIText*>(c)) {
            if (text->text().empty()) continue;
            UIRect r = RectTransform::LocalRectOf(obj);
            // The matrix may mirror the rectangle, so the corners are put back in order when
            // passed on.
            glm::vec2 a(m * glm::vec4(r.min(), 0.0f, 1.0f));
            glm::vec2 b(m * glm::vec4(r.max(), 0.0f, 1.0f));
            // Length of the matrix's x axis: a font size of 20 under a scale of 1.5 is laid out at
            // 30 pixels.
            float scale = glm::length(glm::vec3(m[0]));
            DrawText(text->text(), glm::min(a, b), glm::max(a, b),
                     static_cast<float>(text->fontSize) * scale, text->alignment, text->color(),
                     text->bold);
            ++elements_;
        }
    }
    for (const auto& child : obj->children())
        Draw(child.get(), m, false);
}

// A ring just outside the button, so keys and gamepads show where Enter goes.
void UIRenderer::DrawFocusRing(const glm::mat4& m, glm::vec2 lo, glm::vec2 hi) {
    glm::vec2 a(m * glm::vec4(lo, 0.0f, 1.0f)), b(m * glm::vec4(hi, 0.0f, 1.0f));
    glm::vec2 mn = glm::min(a, b), mx = glm::max(a, b);
    // Four percent of the shorter side, but at least 3 pixels: a button of 200 by 50 gets 3, one
    // of 400 by 200 gets 8.
    const float w = std::max(3.0f, 0.04f * std::min(mx.x - mn.x, mx.y - mn.y));
    mn -= glm::vec2(w);
    mx += glm::vec2(w);
    painter_.Rect(mn, {mx.x, mn.y + w}, kFocusColor);
    painter_.Rect({mn.x, mx.y - w}, mx, kFocusColor);
    // The side bars stop where the top and bottom ones begin, so no corner is painted twice, which
    // would show with a translucent colour.
    painter_.Rect({mn.x, mn.y + w}, {mn.x + w, mx.y - w}, kFocusColor);
    painter_.Rect({mx.x - w, mn.y + w}, {mx.x, mx.y - w}, kFocusColor);
}

void UIRenderer::Render(Engine& engine, glm::vec2 screen, const UIButton* hovered) {
    elements_ = 0;
    hovered_ = hovered;
    auto* focus = engine.FindService<MenuFocus>();
    // Null without the service, and then no ring is drawn. Draw only compares this pointer and
    // hovered_ with the buttons it meets.
    focused_ = focus ? focus->Shown() : nullptr;
    painter_.Begin(screen);
    for (Canvas* canvas : UIHitTest::CanvasesInOrder()) {
        SceneObject* root = canvas->gameObject();
        // Draw looks at the root's own flag only, so a canvas below an inactive object has to be
        // caught here.
        if (!root || !root->activeInHierarchy() || !canvas->enabled()) continue;
        Draw(root, glm::mat4(1.0f), true);
    }
    // Sends the last batch; without it the shapes still pending would not appear.
    painter_.End();
}

}  // namespace bw

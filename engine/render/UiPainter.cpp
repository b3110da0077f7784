#include "engine/render/UiPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/GpuResources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace cf {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Vertex {
    float x, y, u, v, r, g, b, a;
};

class Batcher {
public:
    Batcher(GpuResources& gpu, glm::vec2 screen) : gpu_(gpu) {
        for (bool textured : {false, true}) {
            ShaderProgram& s = gpu.uiShader(textured);
            s.use();
            glUniform2f(s.uniform("uScreen"), screen.x, screen.y);
            glUniform1i(s.uniform("uTex"), 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(gpu.uiVao());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.uiVbo());
    }
    void triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
        if (texture != texture_) flush();
        texture_ = texture;
        vertices_.insert(vertices_.end(), {a, b, c});
    }
    void quad(GLuint texture, UiRect r, glm::vec2 uvMin, glm::vec2 uvMax, Color c) {
        const Vertex v00{r.min.x, r.min.y, uvMin.x, uvMin.y, c.r, c.g, c.b, c.a};
        const Vertex v10{r.max.x, r.min.y, uvMax.x, uvMin.y, c.r, c.g, c.b, c.a};
        const Vertex v11{r.max.x, r.max.y, uvMax.x, uvMax.y, c.r, c.g, c.b, c.a};
        const Vertex v01{r.min.x, r.max.y, uvMin.x, uvMax.y, c.r, c.g, c.b, c.a};
        triangle(texture, v00, v10, v11);
        triangle(texture, v00, v11, v01);
        ++stats.quads;
    }
    // Corners lower left, lower right, upper right, upper left.
    void quad(GLuint texture, UiRect r, const std::array<glm::vec2, 4>& uv, Color c) {
        const Vertex v00{r.min.x, r.min.y, uv[0].x, uv[0].y, c.r, c.g, c.b, c.a};
        const Vertex v10{r.max.x, r.min.y, uv[1].x, uv[1].y, c.r, c.g, c.b, c.a};
        const Vertex v11{r.max.x, r.max.y, uv[2].x, uv[2].y, c.r, c.g, c.b, c.a};
        const Vertex v01{r.min.x, r.max.y, uv[3].x, uv[3].y, c.r, c.g, c.b, c.a};
        triangle(texture, v00, v10, v11);
        triangle(texture, v00, v11, v01);
        ++stats.quads;
    }
    void flush() {
        if (vertices_.empty()) return;
        // Plain panels and bars (the white texture) skip the texture lookup: a dimming panel
        // over the whole screen is a million lookups on a software rasteriser.
        const bool textured = texture_ != gpu_.whiteTexture();
        ShaderProgram& s = gpu_.uiShader(textured);
        if (&s != program_) {
            program_ = &s;
            s.use();
        }
        if (textured) glBindTexture(GL_TEXTURE_2D, texture_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        ++stats.drawCalls;
        vertices_.clear();
    }
    UiPaintStats stats;

private:
    GpuResources& gpu_;
    const ShaderProgram* program_ = nullptr;
    GLuint texture_ = 0;
    std::vector<Vertex> vertices_;
};

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vertex at(const UiRect& r, glm::vec2 f, Color c) {
    return {r.min.x + (r.max.x - r.min.x) * f.x, r.min.y + (r.max.y - r.min.y) * f.y, f.x, f.y, c.r, c.g, c.b, c.a};
}

// A radial fill as a fan of thin triangles from the centre, starting at the top and going
// clockwise (or the other way) over `amount` of the full turn.
void radialFill(Batcher& out, GLuint tex, const UiRect& r, float amount, bool clockwise, Color c) {
    const int steps = std::max(1, static_cast<int>(std::ceil(amount * 64.f)));
    const Vertex centre = at(r, {0.5f, 0.5f}, c);
    auto edge = [&](float turn) {
        const float angle = kPi / 2 + (clockwise ? -1.f : 1.f) * turn * 2.f * kPi;
        glm::vec2 d(std::cos(angle), std::sin(angle));
        d /= std::max(std::abs(d.x), std::abs(d.y));  // onto the square's border
        return at(r, glm::vec2(0.5f) + d * 0.5f, c);
    };
    for (int i = 0; i < steps; ++i) {
        const float t0 = amount * static_cast<float>(i) / static_cast<float>(steps);
        const float t1 = amount * static_cast<float>(i + 1) / static_cast<float>(steps);
        out.triangle(tex, centre, edge(t0), edge(t1));
    }
}

// A bar filled along `axis` (0 across, 1 up) from its start, or from its end with `fromEnd`.
void linearFill(Batcher& out, GLuint tex, const UiRect& rect, float amount, int axis, bool fromEnd, Color c) {
    UiRect r = rect;
    glm::vec2 uv0{0, 0}, uv1{1, 1};
    if (fromEnd) {
        r.min[axis] = rect.max[axis] - rect.size()[axis] * amount;
        uv0[axis] = 1.f - amount;
    } else {
        r.max[axis] = rect.min[axis] + rect.size()[axis] * amount;
        uv1[axis] = amount;
    }
    out.quad(tex, r, uv0, uv1, c);
}

void paintImage(Batcher& out, GpuResources& gpu, const Image& img, const UiRect& rect, Color tint) {
    const Sprite* sprite = img.activeSprite();
    const GLuint tex = sprite ? gpu.sprite(*sprite) : gpu.whiteTexture();
    const Color c = times(img.color, tint);
    if (img.type != ImageType::Filled) {
        if (img.uvCorners()) out.quad(tex, rect, *img.uvCorners(), c);
        else out.quad(tex, rect, {0, 0}, {1, 1}, c);
        return;
    }
    const float f = img.fillAmount();
    if (f <= 0.f) return;
    switch (img.fillMethod) {
    case FillMethod::Horizontal: linearFill(out, tex, rect, f, 0, img.fillOrigin == 1, c); break;
    case FillMethod::Vertical: linearFill(out, tex, rect, f, 1, img.fillOrigin == 1, c); break;
    default: radialFill(out, tex, rect, f, img.fillClockwise, c); break;
    }
}

void paintText(Batcher& out, GpuResources& gpu, const Text& text, const UiNode& node) {
    if (text.text.empty()) return;
    const int a = static_cast<int>(text.alignment);
    const int wrapWidth = static_cast<int>(node.rect.size().x);
    const int full = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * node.unitScale.y));
    // A text that wraps to more lines than its box holds is drawn smaller, down to 60 % of its
    // size, instead of running over what lies above and below it.
    const float room = node.rect.size().y * 1.08f;
    const int least = std::max(4, full * 6 / 10);
    int pixels = full;
    TextTexture t = gpu.text(text.text, pixels, wrapWidth, false, a % 3);
    // (A line is about 1.2 of the font's size high: a single line that is a little taller than
    // its box stays as the layout asked for it.)
    auto wrapped = [&] { return static_cast<float>(t.size.y) > 1.6f * static_cast<float>(pixels); };
    while (t.id && static_cast<float>(t.size.y) > room && wrapped() && pixels > least) {
        pixels = std::max(least, pixels * 9 / 10);
        t = gpu.text(text.text, pixels, wrapWidth, false, a % 3);
    }
    if (!t.id) return;
    const float col = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float row = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    const glm::vec2 size(t.size);
    const glm::vec2 min{node.rect.min.x + (node.rect.size().x - size.x) * col,
                        node.rect.max.y - size.y - (node.rect.size().y - size.y) * row};
    out.quad(t.id, UiRect{min, min + size}, {0, 0}, {1, 1}, text.color);
}

}  // namespace

UiPaintStats paintInterface(GpuResources& gpu, glm::vec2 screen) {
    Batcher out(gpu, screen);
    for (const UiNode& node : ui::layoutScreen(screen)) {
        GameObject& go = *node.object;
        Color tint = Color::white();
        if (const Button* b = go.getComponent<Button>(); b && b->isActiveAndEnabled()) {
            if (b->graphic() && &b->graphic()->gameObject() == &go) tint = b->tint();
        }
        if (const Image* img = go.getComponent<Image>(); img && img->enabled()) paintImage(out, gpu, *img, node.rect, tint);
        if (const Text* text = go.getComponent<Text>(); text && text->enabled()) paintText(out, gpu, *text, node);
    }
    out.flush();
    return out.stats;
}

}  // namespace cf

#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Screen.h"

namespace cf {

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
    if (context_) context_->beginFrame();  // resources go while their context is current
    gpu_.reset();
    context_.reset();
}

RenderSystem& RenderSystem::get() {
    Engine& engine = Engine::current();
    if (RenderSystem* s = engine.system<RenderSystem>()) return *s;
    return engine.addSystem(std::make_unique<RenderSystem>());
}

void RenderSystem::openWindow(const std::string& title, glm::ivec2 size) {
    gpu_.reset();
    context_ = GraphicsContext::createWindow(title, size);
    context_->beginFrame();
    gpu_ = std::make_unique<GpuResources>();
    Screen::setSize(glm::vec2(context_->size()));
}

bool RenderSystem::hasWindow() const { return context_ && context_->isWindow(); }

bool RenderSystem::ensureContext(std::string& error) {
    if (context_) return true;
    if (contextFailed_) {
        error = contextError_;
        return false;
    }
    try {
        context_ = GraphicsContext::createOffscreen(glm::ivec2(Screen::size()));
        context_->beginFrame();
        gpu_ = std::make_unique<GpuResources>();
        return true;
    } catch (const std::exception& e) {
        gpu_.reset();
        context_.reset();
        contextFailed_ = true;
        contextError_ = std::string("offscreen rendering is not available: ") + e.what();
        error = contextError_;
        return false;
    }
}

void RenderSystem::requestScreenshot(std::string file, ScreenshotDone done) {
    pending_.push_back(Pending{std::move(file), std::move(done)});
}

bool RenderSystem::screenshotNow(const std::string& file, std::string* error) {
    std::string why;
    bool ok = ensureContext(why);
    if (ok) {
        drawFrame();
        ok = writePng(file, why);
        context_->endFrame();
    }
    if (!ok) detail::logError("screenshot " + file + ": " + why);
    if (error) *error = why;
    return ok;
}

bool RenderSystem::drawFrameNow(std::string* error) {
    std::string why;
    if (!ensureContext(why)) {
        if (error) *error = why;
        return false;
    }
    drawFrame();
    context_->endFrame();
    return true;
}

void RenderSystem::render() {
    if (!hasWindow() && pending_.empty()) return;
    if (!drawing_ && pending_.empty()) return;
    std::string why;
    if (!ensureContext(why)) {
        for (const Pending& p : pending_) {
            detail::logError("screenshot " + p.file + ": " + why);
            if (p.done) p.done(false, why);
        }
        pending_.clear();
        return;
    }
    if (hasWindow()) Screen::setSize(glm::vec2(context_->size()));
    drawFrame();
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        std::string error;
        const bool ok = writePng(p.file, error);
        if (!ok) detail::logError("screenshot " + p.file + ": " + error);
        else detail::logInfo("screenshot " + p.file);
        if (p.done) p.done(ok, error);
    }
    context_->endFrame();
}

bool RenderSystem::writePng(const std::string& file, std::string& error) {
    const glm::ivec2 s = context_->size();
    const std::vector<std::uint8_t> pixels = context_->readPixels();
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(file.c_str(), s.x, s.y, 4, pixels.data(), s.x * 4)) {
        error = "the picture cannot be written there";
        return false;
    }
    return true;
}

namespace {

struct BatchKey {
    PrimitiveMesh mesh;
    const Material* material;
    bool operator<(const BatchKey& o) const {
        return std::tie(mesh, material) < std::tie(o.mesh, o.material);
    }
};

glm::mat4 modelOf(const Transform& t) { return t.localToWorldMatrix(); }

}  // namespace

void RenderSystem::drawFrame() {
    stats_ = RenderStats{};
    context_->beginFrame();
    const glm::ivec2 size = context_->size();
    const glm::vec2 screen(size);
    const std::vector<Camera*> cameras = Camera::allCameras();

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Color bg = cameras.empty() ? Color(0.08f, 0.08f, 0.1f, 1.f) : cameras.front()->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Group what is visible once; every camera draws the same batches.
    std::map<BatchKey, std::vector<glm::mat4>> batches;
    static const Material kDefault;
    for (MeshRenderer* r : MeshRenderer::visible()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        const Material* m = r->materials.empty() || !r->materials[0] ? &kDefault : r->materials[0].get();
        batches[BatchKey{r->mesh, m}].push_back(modelOf(r->transform()));
        for (size_t slot = 1; slot < r->materials.size(); ++slot)
            if (r->materials[slot]) batches[BatchKey{r->mesh, r->materials[slot].get()}].push_back(modelOf(r->transform()));
    }

    const Light* light = Light::main();
    const glm::vec3 toLight = light ? -light->transform().forward() : glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));
    const Color lc = light ? light->color : Color::white();
    const float intensity = light ? light->intensity : 1.f;
    const float ambient = light ? light->ambient : 0.35f;

    for (Camera* cam : cameras) {
        if (cam != cameras.front()) {
            if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox) {
                glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else if (cam->clearFlags == CameraClearFlags::Depth) {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
        }
        const glm::mat4 viewProj = cam->projectionMatrix(screen.x / screen.y) * cam->viewMatrix();
        glEnable(GL_DEPTH_TEST);
        ShaderProgram& shader = gpu_->meshShader();
        shader.use();
        glUniformMatrix4fv(shader.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(shader.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(shader.uniform("uLightColor"), lc.r * intensity, lc.g * intensity, lc.b * intensity);
        glUniform1f(shader.uniform("uAmbient"), ambient);
        glUniform1i(shader.uniform("uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        // Opaque batches first, then see-through ones over them.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [key, models] : batches) {
                const bool seeThrough = key.material->color.a < 0.999f;
                if (seeThrough != (pass == 1)) continue;
                const Material& m = *key.material;
                GpuMesh& mesh = gpu_->mesh(key.mesh);
                glUniform4f(shader.uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
                glUniform4f(shader.uniform("uUvST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                            m.mainTextureOffset.y);
                glBindTexture(GL_TEXTURE_2D, m.texture() ? gpu_->texture(*m.texture()) : gpu_->whiteTexture());
                glBindVertexArray(mesh.vao);
                glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
                             GL_STREAM_DRAW);
                glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(models.size()));
                ++stats_.drawCalls;
                ++stats_.meshBatches;
                stats_.meshInstances += static_cast<int>(models.size());
            }
        }
        glDepthMask(GL_TRUE);

        // Particles: soft round billboards facing the camera.
        ShaderProgram& ps = gpu_->particleShader();
        ps.use();
        glUniformMatrix4fv(ps.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        const glm::vec3 right = cam->transform().right(), up = cam->transform().up();
        glUniform3f(ps.uniform("uRight"), right.x, right.y, right.z);
        glUniform3f(ps.uniform("uUp"), up.x, up.y, up.z);
        glDepthMask(GL_FALSE);
        glBindVertexArray(gpu_->quadVao());
        for (ParticleSystem* p : ParticleSystem::live()) {
            if (p->particles().empty() || !p->isActiveAndEnabled()) continue;
            std::vector<float> data;
            data.reserve(p->particles().size() * 5);
            for (const auto& q : p->particles()) {
                const float life = std::clamp(1.f - q.age / std::max(p->lifetime, 1e-3f), 0.f, 1.f);
                data.insert(data.end(), {q.position.x, q.position.y, q.position.z, q.size, life});
            }
            glUniform4f(ps.uniform("uColor"), p->color.r, p->color.g, p->color.b, p->color.a);
            glBindBuffer(GL_ARRAY_BUFFER, gpu_->quadInstances());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(p->particles().size()));
            ++stats_.drawCalls;
            stats_.particles += static_cast<int>(p->particles().size());
        }
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    const UiPaintStats ui = paintInterface(*gpu_, screen);
    stats_.drawCalls += ui.drawCalls;
    stats_.uiQuads += ui.quads;
    glBindVertexArray(0);
    if (const std::string e = gl::takeError(); !e.empty()) detail::logError("render: " + e);
}

void RenderSystem::sceneLoaded() {
    if (gpu_) {
        context_->beginFrame();
        gpu_->dropPictureCaches();
    }
}

}  // namespace cf

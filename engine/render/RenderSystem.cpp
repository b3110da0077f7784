#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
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

// One mesh renderer's material slot in view of nothing yet: what it draws and where.
struct DrawItem {
    const MeshData* mesh;
    const Material* material;
    glm::mat4 model;
    glm::vec3 lo, hi;  // world bounds
    bool seeThrough;
    bool textured;
    float drawDistance;  // 0: any
};

// A run of instances drawn by one call.
struct Batch {
    const MeshData* mesh;
    const Material* material;
    bool seeThrough;
    bool textured;
    std::vector<glm::mat4> models;
    size_t first = 0, count = 0;  // where its models sit in the frame's instance buffer
};

glm::mat4 modelOf(const Transform& t) { return t.localToWorldMatrix(); }

// The corners of a box moved by a matrix, bounded again along the world axes.
void worldBounds(const glm::mat4& m, glm::vec3 lo, glm::vec3 hi, glm::vec3& outLo, glm::vec3& outHi) {
    const glm::vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const glm::vec3 c = glm::vec3(m * glm::vec4(centre, 1.f));
    glm::vec3 e(0.f);
    for (int col = 0; col < 3; ++col) e += glm::abs(glm::vec3(m[col])) * half[col];
    outLo = c - e;
    outHi = c + e;
}

// The six planes of a view, facing inwards, from its view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& vp) {
        const glm::mat4 t = glm::transpose(vp);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool sees(glm::vec3 lo, glm::vec3 hi) const {
        for (const glm::vec4& p : planes) {
            // The corner farthest along the plane's normal; if even it is outside, all are.
            const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.f) return false;
        }
        return true;
    }
};

float distanceToBox(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.f)));
}

bool tooFar(const DrawItem& item, glm::vec3 eye) {
    return item.drawDistance > 0.f && distanceToBox(eye, item.lo, item.hi) > item.drawDistance;
}

// Opaque draws go nearest first so the depth test rejects what lies behind before it is
// shaded. Instances of one mesh and material share a call only within a band of distance,
// so a far batch does not go down before the near buildings that hide it.
int distanceBand(float d) { return d < 20.f ? 0 : d < 60.f ? 1 : d < 150.f ? 2 : 3; }

// The sun's view of what stands near the camera: a square of 2 x `reach` metres centred a
// little ahead of the eye, moved in whole texels so shadow edges hold still as the view moves.
glm::mat4 sunViewProj(const Camera& cam, glm::vec3 toLight, float reach) {
    const glm::vec3 eye = cam.transform().position();
    glm::vec3 ahead = cam.transform().forward();
    ahead.y = 0.f;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const glm::vec3 centre(eye.x + ahead.x * reach * 0.5f, 0.f, eye.z + ahead.z * reach * 0.5f);
    const glm::vec3 up = std::abs(toLight.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    glm::mat4 view = glm::lookAtLH(centre + toLight * 400.f, centre, up);
    const float texel = 2.f * reach / static_cast<float>(GpuResources::kShadowMapSize);
    const glm::vec4 c = view * glm::vec4(centre, 1.f);
    const glm::vec2 snapped = glm::round(glm::vec2(c) / texel) * texel;
    view = glm::translate(glm::mat4(1.f), glm::vec3(snapped - glm::vec2(c), 0.f)) * view;
    return glm::orthoLH_NO(-reach, reach, -reach, reach, 1.f, 800.f) * view;
}

// Draws the depth of every opaque thing that stands up into the shadow map. Leaves the shadow
// framebuffer bound.
void drawShadowCasters(GpuResources& gpu, const std::vector<DrawItem>& items, const glm::mat4& sunVp, glm::vec3 eye,
                       RenderStats& stats) {
    const Frustum frustum(sunVp);
    std::map<const MeshData*, std::vector<glm::mat4>> casters;
    for (const DrawItem& item : items) {
        // The ground and what lies flat on it (roads, pavements, lawns) cast nothing worth a pass.
        if (item.seeThrough || item.hi.y < 0.3f || item.hi.y - item.lo.y < 0.3f || !frustum.sees(item.lo, item.hi)) continue;
        if (tooFar(item, eye)) continue;
        casters[item.mesh].push_back(item.model);
    }
    std::vector<glm::mat4> all;
    std::vector<std::pair<const MeshData*, std::pair<size_t, size_t>>> runs;
    for (auto& [mesh, models] : casters) {
        runs.push_back({mesh, {all.size(), models.size()}});
        all.insert(all.end(), models.begin(), models.end());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFramebuffer());
    glViewport(0, 0, GpuResources::kShadowMapSize, GpuResources::kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (all.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // Back faces into the map: a lit face then never shadows itself.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    ShaderProgram& shader = gpu.depthShader();
    shader.use();
    glUniformMatrix4fv(shader.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(sunVp));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.shadowInstances());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(glm::mat4)), all.data(), GL_STREAM_DRAW);
    for (const auto& [kind, run] : runs) {
        GpuMesh& mesh = gpu.mesh(*kind);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.shadowInstances());
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(run.first * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.second));
        ++stats.drawCalls;
        ++stats.shadowBatches;
        stats.shadowCasters += static_cast<int>(run.second);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void setSkyUniforms(const ShaderProgram& shader, const Atmosphere* air) {
    const Color z = air ? air->zenithColor : Color::black(), h = air ? air->horizonColor : Color::black();
    glUniform3f(shader.uniform("uZenith"), z.r, z.g, z.b);
    glUniform3f(shader.uniform("uHorizon"), h.r, h.g, h.b);
    if (air) {
        const float start = std::max(air->fogStart, 0.f), end = std::max(air->fogEnd, start + 1e-3f);
        glUniform2f(shader.uniform("uFog"), start, 1.f / (end - start));
    } else {
        glUniform2f(shader.uniform("uFog"), 0.f, 0.f);
    }
}

// Over every pixel the opaque meshes left at the far plane.
void drawSky(GpuResources& gpu, const Atmosphere& air, const glm::mat4& viewProj, glm::vec3 eye) {
    ShaderProgram& shader = gpu.skyShader();
    shader.use();
    glUniformMatrix4fv(shader.uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3f(shader.uniform("uEye"), eye.x, eye.y, eye.z);
    setSkyUniforms(shader, &air);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(gpu.skyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace

void RenderSystem::drawFrame() {
    stats_ = RenderStats{};
    context_->beginFrame();
    const glm::ivec2 size = context_->size();
    const glm::vec2 screen(size);
    // A camera that clears the whole picture hides every camera drawn before it (the fire
    // phase's view over the driving camera): those are not drawn at all.
    std::vector<Camera*> cameras = Camera::allCameras();
    for (size_t i = cameras.size(); i-- > 1;)
        if (cameras[i]->clearFlags == CameraClearFlags::SolidColor || cameras[i]->clearFlags == CameraClearFlags::Skybox) {
            cameras.erase(cameras.begin(), cameras.begin() + static_cast<long>(i));
            break;
        }

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind their faces counter-clockwise about the outward normal; the left-handed view
    // mirrors that on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // What is enabled is gathered once; every camera culls and orders it for its own view.
    static const Material kDefault;
    std::vector<DrawItem> items;
    items.reserve(MeshRenderer::visible().size() + 16);
    for (MeshRenderer* r : MeshRenderer::visible()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        const glm::mat4 model = modelOf(r->transform());
        const MeshData& data = r->model ? r->model->mesh() : primitiveMesh(r->mesh);
        if (r->model) gpu_->mesh(data, r->model.shared());
        glm::vec3 lo, hi;
        worldBounds(model, data.boundsMin, data.boundsMax, lo, hi);
        const size_t slots = std::max<size_t>(r->materials.size(), 1);
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material* m = slot < r->materials.size() ? r->materials[slot].get() : nullptr;
            if (!m) {
                if (slot > 0) continue;  // an empty further slot draws nothing
                m = &kDefault;
            }
            // A model with parts of its own under further slots draws each slot's parts with
            // that slot's material, and nothing for a slot it has no parts under.
            const MeshData* drawn = &data;
            if (slot > 0 && r->model && r->model->hasSlots()) {
                drawn = r->model->slotMesh(slot);
                if (!drawn) continue;
                gpu_->mesh(*drawn, r->model.shared());
            }
            items.push_back(DrawItem{drawn, m, model, lo, hi, m->color.a < 0.999f, m->texture() != nullptr,
                                     std::max(r->drawDistance, 0.f)});
        }
    }
    std::vector<std::pair<float, const DrawItem*>> opaque, seeThrough;
    std::vector<Batch> batches;
    std::vector<glm::mat4> frameModels;
    std::map<std::tuple<int, const MeshData*, const Material*>, size_t> batchOf;
    const Light* light = Light::main();
    const glm::vec3 toLight = light ? -light->transform().forward() : glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));
    const Color lc = light ? light->color : Color::white();
    const float intensity = light ? light->intensity : 1.f;
    const float ambient = light ? light->ambient : 0.35f;
    static const Color kSky = Color(1.2f, 1.3f, 1.45f), kGround = Color(0.95f, 0.88f, 0.78f);
    const Color skyAmbient = light ? light->skyAmbient : kSky;
    const Color groundAmbient = light ? light->groundAmbient : kGround;
    const glm::vec3 sun = glm::vec3(lc.r, lc.g, lc.b) * intensity * (1.f - ambient);

    bool shadowed = false;
    glm::mat4 shadowMatrix(1.f);
    if (light && light->shadows && gpu_->shadowsReady() && !cameras.empty()) {
        const float reach = std::max(light->shadowDistance, 1.f);
        const glm::mat4 sunVp = sunViewProj(*cameras.front(), toLight, reach);
        drawShadowCasters(*gpu_, items, sunVp, cameras.front()->transform().position(), stats_);
        context_->beginFrame();  // back to the picture
        // From clip space of the sun to the map's texture coordinates and depth.
        shadowMatrix = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f)) * sunVp;
        shadowed = true;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gpu_->shadowTexture());
        glActiveTexture(GL_TEXTURE0);
    }
    const float shadowNormalBias = light ? 1.5f * light->shadowDistance * 2.f / GpuResources::kShadowMapSize : 0.f;
    const Atmosphere* air = Atmosphere::current();
    // Meshes without colours of their own read white.
    glVertexAttrib4f(7, 1.f, 1.f, 1.f, 1.f);

    // Cleared only now, after the shadow pass: a software rasteriser then clears the picture's
    // tiles as it draws them instead of writing the clear out and reading it back in.
    const Color bg = cameras.empty() ? Color(0.08f, 0.08f, 0.1f, 1.f) : cameras.front()->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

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
        const glm::vec3 eye = cam->transform().position();
        const Frustum frustum(viewProj);
        opaque.clear();
        seeThrough.clear();
        for (const DrawItem& item : items) {
            if (!frustum.sees(item.lo, item.hi) || tooFar(item, eye)) {
                ++stats_.culled;
                continue;
            }
            if (item.seeThrough)
                seeThrough.emplace_back(glm::length((item.lo + item.hi) * 0.5f - eye), &item);
            else
                opaque.emplace_back(distanceToBox(eye, item.lo, item.hi), &item);
        }
        const auto nearFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(opaque.begin(), opaque.end(), nearFirst);
        // See-through draws blend over what lies behind them: farthest first, and a call joins
        // only draws next to each other in that order.
        std::stable_sort(seeThrough.begin(), seeThrough.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        batches.clear();
        batchOf.clear();
        for (const auto& [d, item] : opaque) {
            const auto key = std::make_tuple(distanceBand(d), item->mesh, item->material);
            auto [it, fresh] = batchOf.try_emplace(key, batches.size());
            if (fresh) batches.push_back(Batch{item->mesh, item->material, false, item->textured, {}});
            batches[it->second].models.push_back(item->model);
        }
        for (const auto& [d, item] : seeThrough) {
            if (batches.empty() || !batches.back().seeThrough || batches.back().mesh != item->mesh ||
                batches.back().material != item->material)
                batches.push_back(Batch{item->mesh, item->material, true, item->textured, {}});
            batches.back().models.push_back(item->model);
        }

        // One upload of every instance of the view: a software rasteriser copies or flushes on
        // each write to a buffer, so one write beats one per call.
        frameModels.clear();
        for (Batch& b : batches) {
            b.first = frameModels.size();
            b.count = b.models.size();
            frameModels.insert(frameModels.end(), b.models.begin(), b.models.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, gpu_->frameInstances());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameModels.size() * sizeof(glm::mat4)), frameModels.data(),
                     GL_STREAM_DRAW);

        glEnable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        // The sky and the haze belong to views that clear to a colour; an overlay camera that
        // keeps what is below it adds neither.
        const bool fogged = air && (cam->clearFlags == CameraClearFlags::Skybox || cam->clearFlags == CameraClearFlags::SolidColor);
        ShaderProgram* bound = nullptr;
        bool blending = false;
        bool skyDrawn = !fogged;
        for (const Batch& batch : batches) {
            if (batch.seeThrough && !skyDrawn) {
                drawSky(*gpu_, *air, viewProj, eye);
                ++stats_.drawCalls;
                skyDrawn = true;
                bound = nullptr;
            }
            ShaderProgram& shader = gpu_->meshShader(batch.textured, shadowed);
            if (&shader != bound) {
                bound = &shader;
                shader.use();
                glUniformMatrix4fv(shader.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3f(shader.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
                glUniform3f(shader.uniform("uLightColor"), sun.x, sun.y, sun.z);
                glUniform3f(shader.uniform("uSkyAmbient"), skyAmbient.r * ambient, skyAmbient.g * ambient, skyAmbient.b * ambient);
                glUniform3f(shader.uniform("uGroundAmbient"), groundAmbient.r * ambient, groundAmbient.g * ambient,
                            groundAmbient.b * ambient);
                glUniform1i(shader.uniform("uTex"), 0);
                glUniform3f(shader.uniform("uEye"), eye.x, eye.y, eye.z);
                setSkyUniforms(shader, fogged ? air : nullptr);
                if (shadowed) {
                    glUniformMatrix4fv(shader.uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
                    glUniform1f(shader.uniform("uShadowNormalBias"), shadowNormalBias);
                    glUniform1i(shader.uniform("uShadowMap"), 1);
                }
            }
            if (batch.seeThrough && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            }
            const Material& m = *batch.material;
            GpuMesh& mesh = gpu_->mesh(*batch.mesh);
            glUniform4f(shader.uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(shader.uniform("uEmission"), m.emission.r, m.emission.g, m.emission.b);
            if (batch.textured) {
                glUniform4f(shader.uniform("uUvST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                            m.mainTextureOffset.y);
                glUniform1i(shader.uniform("uWorldUv"), std::clamp(m.worldUv, 0, 2));
                glBindTexture(GL_TEXTURE_2D, gpu_->texture(*m.texture()));
            }
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu_->frameInstances());
            for (GLuint col = 0; col < 4; ++col)
                glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(batch.first * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.count));
            ++stats_.drawCalls;
            ++stats_.meshBatches;
            stats_.meshInstances += static_cast<int>(batch.count);
        }
        if (!skyDrawn) {
            drawSky(*gpu_, *air, viewProj, eye);
            ++stats_.drawCalls;
        }
        // Particles and the interface blend; they have no back to cull.
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);

        drawParticles(*cam, viewProj);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    const UiPaintStats ui = paintInterface(*gpu_, screen);
    stats_.drawCalls += ui.drawCalls;
    stats_.uiQuads += ui.quads;
    glBindVertexArray(0);
    // Reading GL's error flags waits for the driver to catch up with every call so far: in a
    // browser that is a round trip to its GPU process that stops the frame until the picture is
    // drawn (most of a software-rendered frame there). GL keeps a raised flag until it is read,
    // so reading it on the first frame and then every few seconds still reports every fault.
    if (--framesToErrorCheck_ <= 0) {
        framesToErrorCheck_ = kFramesPerErrorCheck;
        if (const std::string e = gl::takeError(); !e.empty()) detail::logError("render: " + e);
    }
}

void RenderSystem::drawParticles(const Camera& cam, const glm::mat4& viewProj) {
    constexpr size_t kStride = 6;  // position, size, share of life, seed
    const glm::vec3 eye = cam.transform().position();
    const glm::vec3 ahead = cam.transform().forward();
    particleRuns_.clear();
    particleData_.clear();
    for (ParticleSystem* p : ParticleSystem::live()) {
        const auto& all = p->particles();
        if (all.empty() || !p->isActiveAndEnabled()) continue;
        // Blended systems go down back to front, particle by particle; added light looks the
        // same in any order.
        particleOrder_.clear();
        glm::vec3 centre(0.f);
        for (unsigned i = 0; i < all.size(); ++i) {
            centre += all[i].position;
            if (!p->additive) particleOrder_.emplace_back(glm::dot(all[i].position - eye, ahead), i);
        }
        centre /= static_cast<float>(all.size());
        if (!p->additive)
            std::sort(particleOrder_.begin(), particleOrder_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t first = particleData_.size() / kStride;
        const float lifetime = std::max(p->lifetime, 1e-3f);
        const auto put = [&](const ParticleSystem::Particle& q) {
            const float life = std::clamp(q.age / lifetime, 0.f, 1.f);
            particleData_.insert(particleData_.end(), {q.position.x, q.position.y, q.position.z, p->sizeOf(q), life, q.seed});
        };
        if (p->additive)
            for (const auto& q : all) put(q);
        else
            for (const auto& [d, i] : particleOrder_) put(all[i]);
        particleRuns_.push_back(ParticleRun{p, glm::dot(centre - eye, ahead), first, all.size()});

    }
    if (particleRuns_.empty()) return;
    std::stable_sort(particleRuns_.begin(), particleRuns_.end(), [](const auto& a, const auto& b) { return a.distance > b.distance; });

    // Every particle of the view in one upload, one draw per system.
    glBindVertexArray(gpu_->quadVao());
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->quadInstances());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    const glm::vec3 right = cam.transform().right(), up = cam.transform().up();
    const ShaderProgram* bound = nullptr;
    for (const ParticleRun& run : particleRuns_) {
        const ParticleSystem& p = *run.system;
        const Texture2D* picture = p.texture.get();
        ShaderProgram& ps = gpu_->particleShader(picture != nullptr);
        if (&ps != bound) {
            bound = &ps;
            ps.use();
            glUniformMatrix4fv(ps.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(ps.uniform("uRight"), right.x, right.y, right.z);
            glUniform3f(ps.uniform("uUp"), up.x, up.y, up.z);
            glUniform1i(ps.uniform("uTex"), 0);
        }
        const Color c = p.color, e = p.colorAt(1.f);
        glUniform4f(ps.uniform("uColor"), c.r, c.g, c.b, c.a);
        glUniform4f(ps.uniform("uEndColor"), e.r, e.g, e.b, e.a);
        glUniform1f(ps.uniform("uLifetime"), p.lifetime);
        glUniform1f(ps.uniform("uFlicker"), std::clamp(p.flicker, 0.f, 1.f));
        glUniform2f(ps.uniform("uAtlas"), static_cast<float>(std::max(p.atlasTiles, 1)), p.frameRate * p.lifetime);
        if (picture) glBindTexture(GL_TEXTURE_2D, gpu_->texture(*picture));
        // Added light comes premultiplied: colour times alpha on top of what is behind, which
        // keeps all but the `cover` share of itself (all of it for pure light).
        glUniform1f(ps.uniform("uCover"), p.additive ? std::clamp(p.cover, 0.f, 1.f) : -1.f);
        if (p.additive) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const size_t base = run.first * kStride * sizeof(float);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride * sizeof(float), reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride * sizeof(float), reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.count));
        ++stats_.drawCalls;
        ++stats_.particleBatches;
        stats_.particles += static_cast<int>(run.count);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderSystem::sceneLoaded() {
    if (gpu_) {
        context_->beginFrame();
        gpu_->dropPictureCaches();
    }
}

}  // namespace cf

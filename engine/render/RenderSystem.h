#pragma once
// Draws the loaded scenes: every camera's view of the mesh renderers (one instanced draw call
// per mesh and material), the particle systems as billboards (all of a view in one buffer, one
// draw per system, farthest first), and the interface on top. Cameras hidden under a later one
// that clears the whole picture are not drawn.
//
// Headless runs draw nothing until a screenshot is asked for; the first request makes an
// offscreen context on Mesa's software renderer, so a picture can be taken on a machine
// without any display server.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/EngineSystem.h"

namespace cf {

class Camera;
class GraphicsContext;
class GpuResources;
class ParticleSystem;

struct RenderStats {
    int drawCalls = 0;     // every draw call of the frame
    int meshBatches = 0;   // instanced mesh draws (one per mesh and material in view)
    int meshInstances = 0;
    int culled = 0;
    int shadowBatches = 0;  // depth draws into the sun's shadow map
    int shadowCasters = 0;        // material slots left out because their bounds lie outside the view
    int uiQuads = 0;
    int particles = 0;
    int particleBatches = 0;  // one draw per particle system in view
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The system of the current engine, added on first use.
    static RenderSystem& get();

    // Opens a window and draws into it every frame. Throws std::runtime_error with the reason.
    void openWindow(const std::string& title, glm::ivec2 size);
    bool hasWindow() const;
    GraphicsContext* context() { return context_.get(); }

    // Writes a PNG of the next rendered frame (at the end of this frame). `done` hears whether
    // it worked and why not; failures are also error lines.
    using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;
    void requestScreenshot(std::string file, ScreenshotDone done = {});
    // Draws a frame now (offscreen when there is no window) and writes it; for tools and tests.
    bool screenshotNow(const std::string& file, std::string* error = nullptr);
    // Draws a frame now and waits until it is finished, writing nothing; for measuring the cost
    // of drawing a scene. False (with the reason) when no context can be made.
    bool drawFrameNow(std::string* error = nullptr);

    void render() override;
    // Off: frames are stepped but not drawn (a window running several engine frames per
    // displayed one); a requested screenshot still draws.
    void setDrawing(bool on) { drawing_ = on; }
    void sceneLoaded() override;
    const RenderStats& lastStats() const { return stats_; }

private:
    static constexpr int kFramesPerErrorCheck = 300;
    bool ensureContext(std::string& error);
    void drawFrame();
    bool writePng(const std::string& file, std::string& error);
    void drawParticles(const Camera& cam, const glm::mat4& viewProj);

    std::unique_ptr<GraphicsContext> context_;
    std::unique_ptr<GpuResources> gpu_;
    struct Pending {
        std::string file;
        ScreenshotDone done;
    };
    std::vector<Pending> pending_;
    RenderStats stats_;
    // Kept from frame to frame, so drawing particles allocates nothing once they have grown.
    struct ParticleRun {
        const ParticleSystem* system;
        float distance;
        size_t first, count;
    };
    std::vector<ParticleRun> particleRuns_;
    std::vector<float> particleData_;
    std::vector<std::pair<float, unsigned>> particleOrder_;
    bool contextFailed_ = false;
    bool drawing_ = true;
    // Frames to draw until GL's error flags are read again (see drawFrame).
    int framesToErrorCheck_ = 1;
    std::string contextError_;
};

}  // namespace cf

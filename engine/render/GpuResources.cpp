/*
 * Holds the shader sources and owns the GL objects made from them and from meshes, pictures, fonts
 * and texts. The constructor compiles the programs and builds the fixed buffers, the shadow map
 * and the primitive meshes; other meshes, pictures and texts are uploaded when first asked for and
 * then answered from caches. Meshes and pictures are looked up by the address of their source
 * object, texts by their content and layout, with the least recently used texts dropped. A GL
 * context has to be current from construction to destruction, and setEmbedded() has to be called
 * before the first compile.
 */
#include "engine/render/GpuResources.h"

#include <algorithm>
#include <stdexcept>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Assets.h"
#include "engine/core/CoreLog.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace cf {
namespace {

// Light is worked out per vertex, the shadow and the haze per pixel: the city is mostly
// flat-faced boxes, where that is exact, and a software rasteriser then does little per pixel.
// TEXTURED: the material has a picture. SHADOWS: the sun's shadow map is bound.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uUvST;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform highp int uWorldUv;
out vec4 vBase;
out vec3 vAmbient;
out vec3 vSun;
out vec2 vUv;
out highp vec3 vWorld;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalBias;
out highp vec3 vShadow;
#endif
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    // The model is a rotation times a scale: dividing by the squared scale turns the normal
    // the way the inverse transpose would.
    mat3 m = mat3(aModel);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-8))));
    vBase = uColor * aColor;
    vAmbient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vSun = max(dot(n, uToLight), 0.0) * uLightColor;
    vec2 uv = aUv;
    if (uWorldUv > 0) {
        vec3 facing = abs(n);
        if (facing.y > 0.5) uv = uWorldUv == 2 ? vec2(0.0) : world.xz;
        else uv = facing.x > facing.z ? vec2(world.z, world.y) : world.xy;
    }
    vUv = uv * uUvST.xy + uUvST.zw;
    vWorld = world.xyz;
#ifdef SHADOWS
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalBias, 1.0)).xyz;
#endif
}
)";

// Put in front of both the mesh and the sky fragment shader, so that fully hazed surfaces get
// exactly the colour of the sky behind them. Atmosphere::skyColor() has the same formula in C++;
// change them together.
const char* kSkyFunction = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
vec3 skyColor(highp vec3 direction) {
    return mix(uHorizon, uZenith, sqrt(clamp(direction.y, 0.0, 1.0)));
}
)";

// Calls skyColor(), so it only compiles with kSkyFunction in front. With uWorldUv 2 the picture's
// alpha is a mask: where it is 1 the picture is tinted by the base colour, where it is 0 it keeps
// its own colours and takes the full glow. Shadows fade over the outer 15% of the map: an edge
// value of 0.925 gives fade 0.5. uFog holds the start and the reciprocal of the haze's length:
// with a start of 60 and 1/360, a surface 240 away is half haze.
const char* kMeshFs = R"(
in vec4 vBase;
in vec3 vAmbient;
in vec3 vSun;
in vec2 vUv;
in highp vec3 vWorld;
uniform sampler2D uTex;
uniform highp int uWorldUv;
uniform highp vec3 uEye;
uniform vec2 uFog;
uniform vec3 uEmission;
out vec4 fragColor;
#ifdef SHADOWS
in highp vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
void main() {
    vec4 base = vBase;
#ifdef TEXTURED
    vec4 texel = texture(uTex, vUv);
    if (uWorldUv == 2) base = vec4(mix(texel.rgb, texel.rgb * vBase.rgb, texel.a), vBase.a);
    else base *= texel;
#endif
    float lit = 1.0;
#ifdef SHADOWS
    // Past the map's square the sun shines; near its edge the shadows fade out.
    highp vec2 edge = abs(vShadow.xy * 2.0 - 1.0);
    float fade = clamp((max(edge.x, edge.y) - 0.85) / 0.15, 0.0, 1.0);
    if (fade < 1.0 && vShadow.z < 1.0) lit = mix(texture(uShadowMap, vShadow), 1.0, fade);
#endif
    vec3 colour = base.rgb * (vAmbient + vSun * lit);
    vec3 glow = uEmission;
#ifdef TEXTURED
    if (uWorldUv == 2) glow *= 1.0 - texel.a;
#endif
    colour += glow;
    highp vec3 toFragment = vWorld - uEye;
    highp float distance = length(toFragment);
    float haze = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
    colour = mix(colour, skyColor(toFragment / max(distance, 1e-3)), haze);
    fragColor = vec4(colour, base.a);
}
)";

// The sky behind everything: one triangle over the screen at the far plane, drawn after the
// opaque meshes so only the pixels they left are shaded.
const char* kSkyVs = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseViewProj;
out highp vec4 vFar;
void main() {
    vFar = uInverseViewProj * vec4(aCorner, 1.0, 1.0);
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

// vFar is a far-plane point still in homogeneous form. It is divided by w per pixel, after
// interpolation, and the eye taken off to leave the view direction. Needs kSkyFunction in front,
// like the mesh shader.
const char* kSkyFs = R"(
in highp vec4 vFar;
uniform highp vec3 uEye;
out vec4 fragColor;
void main() {
    fragColor = vec4(skyColor(normalize(vFar.xyz / vFar.w - uEye)), 1.0);
}
)";

// Depth only, from the sun.
const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }
)";

// The colour goes nowhere when drawing into the shadow framebuffer, which has no colour buffer;
// only the depth is kept.
const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Positions are pixels from the bottom left, as in Camera's screen points: at a width of 800, x =
// 600 becomes 0.5 in clip space.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// The vertex colour tints the picture, so a white picture such as a rendered text takes on that
// colour.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTex, vUv);
#else
    fragColor = vColor;
#endif
}
)";

// Particles: one instance per particle (position, size, share of its life, its own random
// seed), the colour and the look per system. TEXTURED: frames of an atlas (flames) instead of a
// soft disc. The same shader serves blended and additive systems: an additive one is drawn
// premultiplied (one, one minus source alpha), its alpha the share of the background it covers.
const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec2 aLifeSeed;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uColor;
uniform vec4 uEndColor;
uniform float uLifetime;
uniform float uFlicker;
uniform vec2 uAtlas;  // tiles across, frames stepped over a particle's life
out vec2 vCorner;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = aPosSize.xyz + (aCorner.x * uRight + aCorner.y * uUp) * aPosSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
    float life = aLifeSeed.x, seed = aLifeSeed.y;
    vCorner = aCorner;
    float tiles = max(uAtlas.x, 1.0);
    float frames = tiles * tiles;
    float frame = mod(floor(seed * frames + life * uAtlas.y), frames);
    vec2 tile = vec2(mod(frame, tiles), floor(frame / tiles));
    vUv = vec2((tile.x + aCorner.x + 0.5) / tiles, 1.0 - (tile.y + 0.5 - aCorner.y) / tiles);
    // Two waves out of step: a flame wavers without a visible beat.
    float a = seed * 6.2832 + life * uLifetime * 21.0;
    float wave = 0.5 + 0.3 * sin(a) + 0.2 * sin(a * 2.7 + 1.3);
    float bright = 1.0 - uFlicker * (1.0 - wave);
    vec4 c = mix(uColor, uEndColor, life);
    // In quickly, out slowly: nothing pops into or out of sight.
    float fade = clamp(life * 12.0, 0.0, 1.0) * (1.0 - life);
    vColor = vec4(c.rgb * bright, c.a * fade);
}
)";

// The quad's corners lie at 0.5, so r is 1 where the disc touches the sides, and what is outside
// it is discarded. Opacity falls with the square of r: at r = 0.5 it is still 0.75. With uCover 0
// the output alpha is 0, so under the premultiplied blend the background stays whole and the
// particle is purely added; with 1 it covers the background as an ordinary blend would.
const char* kParticleFs = R"(
in vec2 vCorner;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uCover;  // below 0: blended; else added, premultiplied, covering this much by alpha
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTex, vUv);
    vec4 c = vec4(vColor.rgb * texel.rgb, vColor.a * texel.a);
#else
    float r = length(vCorner) * 2.0;
    if (r > 1.0) discard;
    vec4 c = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
#endif
    fragColor = uCover < 0.0 ? c : vec4(c.rgb * c.a, c.a * uCover);
}
)";

}  // namespace

// Lists the stages as source text without the version line, so they can be compiled for either GL
// flavour by putting a shaderHeader() in front. The flag is true for a vertex stage. The list is
// built on the first call and the reference stays good for the rest of the program. A variant
// added to the GpuResources constructor has to be added here by hand.
const std::vector<ShaderStage>& builtInShaders() {
    // Every variant GpuResources compiles, as it compiles them.
    static const std::vector<ShaderStage> all = [] {
        const std::string meshFs = std::string(kSkyFunction) + kMeshFs;
        std::vector<ShaderStage> stages;
        // Four combinations of defines, two stages each. The defines come in the same order as in
        // the constructor, so the text matches what is compiled there.
        for (const char* defines : {"", "#define TEXTURED 1\n", "#define SHADOWS 1\n", "#define TEXTURED 1\n#define SHADOWS 1\n"}) {
            stages.push_back({"mesh", true, std::string(defines) + kMeshVs});
            stages.push_back({"mesh", false, std::string(defines) + meshFs});
        }
        stages.push_back({"sky", true, kSkyVs});
        stages.push_back({"sky", false, std::string(kSkyFunction) + kSkyFs});
        stages.push_back({"depth", true, kDepthVs});
        stages.push_back({"depth", false, kDepthFs});
        for (const char* defines : {"", "#define TEXTURED 1\n"}) {
            stages.push_back({"ui", true, std::string(defines) + kUiVs});
            stages.push_back({"ui", false, std::string(defines) + kUiFs});
        }
        for (const char* defines : {"", "#define TEXTURED 1\n"}) {
            stages.push_back({"particle", true, std::string(defines) + kParticleVs});
            stages.push_back({"particle", false, std::string(defines) + kParticleFs});
        }
        return stages;
    }();
    return all;
}

namespace {

// The order of the three parts matters: GLSL wants the version line first, and the defines have to
// come before the #ifdefs they switch. Throws with the compiler's log, cut to fit the buffer, when
// the source is rejected.
GLuint compile(GLenum kind, const char* defines, const char* body) {
    const std::string source = std::string(gl::shaderHeader()) + defines + body;
    const char* text = source.c_str();
    const GLuint s = glCreateShader(kind);
    // A null length array means the text ends at its terminating zero. GL keeps its own copy, so
    // source may go when the function returns.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

// Both stages get the same defines, because the outputs of one must match the inputs of the other:
// SHADOWS, for example, adds vShadow to both.
ShaderProgram::ShaderProgram(const char* vertex, const char* fragment, const char* defines) {
    const GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // The destructor does not run when a constructor throws, so the program is deleted by hand
        // first.
        glDeleteProgram(id_);
        throw std::runtime_error(std::string("shader does not link: ") + log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

// A location is remembered after its first lookup, which saves asking the driver every frame. A
// uniform that this variant lacks gives -1, which is remembered too; GL ignores values set at -1,
// so a caller can set the same uniforms on every variant.
GLint ShaderProgram::uniform(const char* name) const {
    for (const auto& [key, location] : uniforms_)
        if (key == name) return location;
    const GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, location);
    return location;
}

// A shader that fails to compile or link throws out of here, while a missing shadow map is only
// logged.
GpuResources::GpuResources() {
    // Every variant is compiled here, at load, so no frame ever waits on the compiler.
    const std::string meshFs = std::string(kSkyFunction) + kMeshFs;
    for (int textured = 0; textured < 2; ++textured)
        for (int shadows = 0; shadows < 2; ++shadows) {
            std::string defines;
            if (textured) defines += "#define TEXTURED 1\n";
            if (shadows) defines += "#define SHADOWS 1\n";
            // The first index is 1 for the variant with a picture, the second 1 for the one with
            // shadows; particles_ uses its index like the first.
            meshes3d_[textured][shadows] = std::make_unique<ShaderProgram>(kMeshVs, meshFs.c_str(), defines.c_str());
        }
    sky_ = std::make_unique<ShaderProgram>(kSkyVs, (std::string(kSkyFunction) + kSkyFs).c_str());
    depth_ = std::make_unique<ShaderProgram>(kDepthVs, kDepthFs);
    ui_ = std::make_unique<ShaderProgram>(kUiVs, kUiFs);
    texturedUi_ = std::make_unique<ShaderProgram>(kUiVs, kUiFs, "#define TEXTURED 1\n");
    particles_[0] = std::make_unique<ShaderProgram>(kParticleVs, kParticleFs);
    particles_[1] = std::make_unique<ShaderProgram>(kParticleVs, kParticleFs, "#define TEXTURED 1\n");
    // One opaque white texel: multiplying by it changes nothing, so it can be bound where a
    // picture is expected but none is wanted.
    white_ = upload({255, 255, 255, 255}, 1, 1, true);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // One UI vertex is eight floats: position (2), uv (2) and colour (4), at float offsets 0, 2
    // and 4. Whoever fills uiVbo_ has to keep this layout, which follows the locations in kUiVs.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));

    // Two triangles forming a square of side 1 around the origin, so a particle's size is its full
    // width. kParticleFs relies on the 0.5 for its disc, and the atlas lookup adds 0.5 to reach
    // 0..1.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadInstances_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // The particles' instance attributes point into quadInstances_ per draw (one buffer holds
    // every system of the frame).
    glEnableVertexAttribArray(1);
    // A divisor of 1 moves on once per particle instead of once per corner, so all six vertices
    // share one particle's values.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glGenBuffers(1, &frameInstances_);
    glGenBuffers(1, &shadowInstances_);

    // One triangle with corners at -1 and 3 covers the whole -1..1 square: its long side runs
    // along x + y = 2 and just touches the corner (1, 1). The excess is clipped, and there is no
    // diagonal seam as with two triangles.
    const float sky[] = {-1.f, -1.f, 3.f, -1.f, -1.f, 3.f};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    // The sun's depth, compared in the lookup so the shaders get a filtered lit share.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // The default minifying filter expects mipmaps. This texture has only level 0, so without a
    // plain filter it would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs the compare mode, as without it the lookup is undefined. With LEQUAL a
    // fragment counts as lit when its depth from the sun is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The framebuffer bound at this moment need not be number 0, so it is noted here and put back
    // at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // may otherwise call the framebuffer incomplete. glDrawBuffers is used because ES 3 has no
    // glDrawBuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowsReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!shadowsReady_) detail::logError("render: no shadow map on this device; the sun casts no shadows");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    uploadPrimitives();
}

// The context must still be current here, since GL names can only be deleted in it. The ids handed
// out by the other methods die with this object.
GpuResources::~GpuResources() {
    for (auto& [key, entry] : meshes_) {
        GpuMesh& m = entry.first;
        glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[] = {m.vbo, m.ebo, m.instances};
        glDeleteBuffers(3, buffers);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.first);
    for (auto& [key, id] : sprites_) glDeleteTextures(1, &id);
    for (auto& [key, t] : textLru_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    GLuint quadBuffers[] = {quadVbo_, quadInstances_, frameInstances_, shadowInstances_, skyVbo_};
    glDeleteBuffers(5, quadBuffers);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    // Fonts have to be closed before TTF_Quit() shuts down the library that they belong to.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

// Expects w * h * 4 bytes of RGBA. Returns a new texture that the caller has to delete or put into
// one of the caches, and leaves it bound to GL_TEXTURE_2D.
GLuint GpuResources::upload(const std::vector<std::uint8_t>& rgba, int w, int h, bool repeat, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures come top row first; GL's texture origin is the bottom left.
    std::vector<std::uint8_t> flipped(rgba.size());
    // Bytes per row. In a picture three rows high, row 0 is copied to row 2, row 1 stays and row 2
    // goes to row 0.
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(rgba.begin() + static_cast<long>(stride * static_cast<size_t>(y)), stride,
                    flipped.begin() + static_cast<long>(stride * static_cast<size_t>(h - 1 - y)));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The filter has to follow the flag: asking for mipmaps that were not generated would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating lets uvs beyond 1 tile the picture, as world-space uvs do; clamping keeps the
    // opposite edge from bleeding in at the borders.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// Asking for each mesh once fills the cache while loading, so the first frame that shows a
// primitive does not have to upload it.
void GpuResources::uploadPrimitives() {
    for (PrimitiveMesh kind : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
                               PrimitiveMesh::Plane, PrimitiveMesh::Quad})
        mesh(kind);
}

// The cache goes by address, so this finds the earlier upload only while primitiveMesh() returns
// the same object for a kind.
GpuMesh& GpuResources::mesh(PrimitiveMesh kind) { return mesh(primitiveMesh(kind)); }

// Uploads a mesh on its first request and answers from the cache afterwards. The key is the
// address of data, not its content, so later edits to the same object are not picked up. Holding
// owner in the entry keeps the data alive, so its address cannot pass to another mesh; a caller
// that gives no owner has to make sure of that itself.
GpuMesh& GpuResources::mesh(const MeshData& data, std::shared_ptr<const void> owner) {
    if (auto it = meshes_.find(&data); it != meshes_.end()) return it->second.first;
    // Meshes without colours of their own get white from the attribute's constant value.
    const bool coloured = data.colors.size() == data.positions.size();
    // Position (3), normal (3) and uv (2) make 8 floats, and a colour adds 4: a vertex takes 32 or
    // 48 bytes.
    const size_t floats = coloured ? 12 : 8;
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * floats);
    // Normals and uvs are read with the position's index, so both must be at least as long as
    // positions.
    for (size_t i = 0; i < data.positions.size(); ++i) {
        const auto& p = data.positions[i];
        const auto& n = data.normals[i];
        const auto& uv = data.uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        if (coloured) {
            const auto& c = data.colors[i];
            interleaved.insert(interleaved.end(), {c.r, c.g, c.b, c.a});
        }
    }
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glGenBuffers(1, &m.instances);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floats * sizeof(float));
    // The attribute numbers here and below are the locations in kMeshVs: 0 to 2 for the vertex, 3
    // to 6 for the model matrix and 7 for the colour. kDepthVs uses 0 and 3 of the same layout, so
    // one vertex array fits both passes.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    if (coloured) {
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    }
    // The index buffer's binding is stored in the vertex array, so it has to be made while m.vao
    // is bound and not undone before that is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the switch has to
    // come before the matrix attributes are set. The buffer has no content yet; it has to be
    // filled with one matrix per instance before drawing from it.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // A mat4 attribute takes four locations in a row, one per column of 16 bytes: column 2 is
    // location 5 at byte 32. The divisor gives each instance a matrix of its own.
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(3 + col);
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(col * sizeof(glm::vec4)));
        glVertexAttribDivisor(3 + col, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_.emplace(&data, std::make_pair(m, std::move(owner))).first->second.first;
}

// Makes the next texture() or sprite() call upload its picture afresh. Ids handed out earlier are
// dead after this, so none may be kept across it; meshes and texts stay.
void GpuResources::dropPictureCaches() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.first);
    for (auto& [key, id] : sprites_) glDeleteTextures(1, &id);
    textures_.clear();
    sprites_.clear();
}

// Uploads with repeat on, so the picture can tile. As the pixels are read only at the first
// request, a later change to them does not show until the entry is dropped.
GLuint GpuResources::texture(const Texture2D& t) {
    if (auto it = textures_.find(&t); it != textures_.end()) return it->second.first;
    const GLuint id = upload(t.pixels(), t.pixelWidth(), t.pixelHeight(), true);
    textures_.emplace(&t, std::make_pair(id, std::shared_ptr<const void>()));
    return id;
}

GLuint GpuResources::sprite(const Sprite& s) {
    // File and size are part of the key, so a sprite object that is given another picture file
    // gets a new texture instead of the old one.
    const auto key = std::make_tuple(&s, s.file().string(), s.width(), s.height());
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Pixels already in memory win over the file, which is decoded only when there are none.
    if (s.pixels()) {
        rgba = *s.pixels();
        w = s.width();
        h = s.height();
    } else if (!decodePictureFile(s.file(), rgba, w, h)) {
        detail::logError("render: the picture '" + s.file().string() + "' cannot be decoded");
        // One magenta texel makes the broken picture easy to see. It is cached like a real one, so
        // the file is not decoded and the error not logged again on each frame.
        rgba = {255, 0, 255, 255};
        w = h = 1;
    }
    const GLuint id = upload(rgba, w, h, false);
    sprites_.emplace(key, id);
    return id;
}

// Returns null when the library or the font cannot be opened, and text() then draws nothing. The
// library is started on the first request, so a program without text never needs it.
TTF_Font* GpuResources::font(int pixelSize, bool bold) {
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            detail::logError(std::string("render: no text (") + TTF_GetError() + ")");
            return nullptr;
        }
        ttfReady_ = true;
    }
    // An opened font has a fixed size, so each size and weight gets an entry of its own, though
    // they share the file's bytes.
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string file = Assets::resolve(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf").string();
    // SDL_ttf reads a font's bytes as it draws, so they stay for the life of the program (two
    // font files, read once each).
    static std::map<std::string, std::string> fontBytes;
    auto bytes = fontBytes.find(file);
    std::string error;
    if (bytes == fontBytes.end()) {
        if (auto read = platform::readAsset(file, &error)) bytes = fontBytes.emplace(file, std::move(*read)).first;
    }
    // The stream only points into the stored bytes. The 1 lets SDL_ttf close the stream along with
    // the font; the bytes themselves stay in fontBytes.
    TTF_Font* f = bytes == fontBytes.end()
                      ? nullptr
                      : TTF_OpenFontRW(SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size())), 1,
                                       pixelSize);
    if (!f) {
        detail::logError("render: the font '" + file + "' cannot be opened (" + (error.empty() ? TTF_GetError() : error) + ")");
    }
    // A null is stored as well, so a font that cannot be opened is tried and logged once per size
    // and weight, not at every text.
    fonts_.emplace(key, f);
    return f;
}

// Renders a text to a texture, or finds it among the recent ones. textLru_ holds the textures with
// the latest used in front, and textIndex_ maps each key to its place in that list. A returned id
// lasts only until 256 other texts have been used more recently, so ask again for each frame
// instead of keeping it.
TextTexture GpuResources::text(const std::string& text, int pixelSize, int wrapWidth, bool bold, int align) {
    // Clamping before the key is built lets requests that end up the same share one texture: sizes
    // 2 and 4 both become 4.
    pixelSize = std::clamp(pixelSize, 4, 300);
    align = wrapWidth > 0 ? std::clamp(align, 0, 2) : 0;  // one line has nothing to place
    const TextKey key{text, pixelSize, wrapWidth, bold, align};
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        // splice moves the node itself, so the iterators kept in textIndex_ stay valid.
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        return it->second->second;
    }
    TTF_Font* f = font(pixelSize, bold);
    // An empty text or a missing font gives an empty result and leaves nothing in the cache.
    if (!f || text.empty()) return {};
    // Fonts are shared between texts: every wrapped render says how it wants its lines.
    if (wrapWidth > 0)
        TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
    // Rendered in white, so one texture serves every colour: the tint comes from the vertex colour
    // when it is drawn.
    SDL_Surface* rendered = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                           static_cast<Uint32>(wrapWidth))
                                          : TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return {};
    // On a little-endian machine this format lies in memory as r, g, b, a, the byte order that
    // upload() hands to GL.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    // A surface's rows may be padded to pitch bytes, while upload() expects them packed, so they
    // are copied one at a time.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, pixels.begin() + static_cast<long>(y) * rgba->w * 4);
    // Text is drawn at the size it was rendered: a plain bilinear lookup, no mipmaps to blend.
    TextTexture t{upload(pixels, rgba->w, rgba->h, false, false), {rgba->w, rgba->h}};
    SDL_FreeSurface(rgba);
    // The list entry has to exist before the index can point at it.
    textLru_.emplace_front(key, t);
    textIndex_[key] = textLru_.begin();
    // Counters and timers make a new text every frame: keep only the recent ones.
    while (textLru_.size() > 256) {
        // The texture and the index entry go first, because both are found through the list node
        // that pop_back() destroys.
        glDeleteTextures(1, &textLru_.back().second.id);
        textIndex_.erase(textLru_.back().first);
        textLru_.pop_back();
    }
    return t;
}

}  // namespace cf

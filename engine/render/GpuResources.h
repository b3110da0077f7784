#pragma once
// What the renderer keeps on the graphics side: shader programs, the primitive meshes, and
// textures for pictures, sprites and text, made on first use and kept while the context lives.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"

typedef struct _TTF_Font TTF_Font;

namespace cf {

class Texture2D;
class Sprite;

// The renderer's shaders, each variant with its defines, without the version line
// (gl::shaderHeader() puts it in front).
struct ShaderStage {
    const char* program;
    bool vertex;  // else fragment
    std::string body;
};
const std::vector<ShaderStage>& builtInShaders();

class ShaderProgram {
public:
    // `defines` go after the version line and pick a variant. Throws with the compile log.
    ShaderProgram(const char* vertex, const char* fragment, const char* defines = "");
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const;  // looked up once per name

private:
    GLuint id_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> uniforms_;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
    GLsizei indexCount = 0;
};

struct TextTexture {
    GLuint id = 0;
    glm::ivec2 size{0};
};

class GpuResources {
public:
    GpuResources();  // needs a current context; throws when a shader does not compile
    ~GpuResources();

    ShaderProgram& meshShader(bool textured = false, bool shadows = false) { return *meshes3d_[textured][shadows]; }
    ShaderProgram& skyShader() { return *sky_; }
    ShaderProgram& depthShader() { return *depth_; }
    ShaderProgram& uiShader(bool textured = true) { return textured ? *texturedUi_ : *ui_; }
    ShaderProgram& particleShader(bool textured = false) { return *particles_[textured]; }

    GpuMesh& mesh(PrimitiveMesh kind);
    // A mesh by its data, uploaded on first use; `owner` keeps the data alive while it is kept.
    GpuMesh& mesh(const MeshData& data, std::shared_ptr<const void> owner = {});
    void uploadPrimitives();  // every primitive now, so the first frame of a scene does not
    GLuint whiteTexture() const { return white_; }
    GLuint texture(const Texture2D& t);
    GLuint sprite(const Sprite& s);
    // White text with alpha, to be tinted by the vertex colour. Null id when no font.
    // `align` places the lines of a wrapped text in its width: 0 left, 1 centre, 2 right.
    TextTexture text(const std::string& text, int pixelSize, int wrapWidth, bool bold = false, int align = 0);

    // Pictures made at run time may come and go with a scene: forget their textures.
    void dropPictureCaches();

    GLuint uiVao() const { return uiVao_; }
    GLuint uiVbo() const { return uiVbo_; }
    GLuint quadVao() const { return quadVao_; }
    GLuint quadInstances() const { return quadInstances_; }
    GLuint frameInstances() const { return frameInstances_; }  // the model matrices of a view's draws
    GLuint shadowInstances() const { return shadowInstances_; }
    GLuint skyVao() const { return skyVao_; }
    static constexpr int kShadowMapSize = 1024;
    bool shadowsReady() const { return shadowsReady_; }
    GLuint shadowFramebuffer() const { return shadowFbo_; }
    GLuint shadowTexture() const { return shadowTexture_; }

private:
    GLuint upload(const std::vector<std::uint8_t>& rgba, int w, int h, bool repeat, bool mipmaps = true);
    TTF_Font* font(int pixelSize, bool bold);

    std::unique_ptr<ShaderProgram> meshes3d_[2][2];
    std::unique_ptr<ShaderProgram> sky_, depth_, ui_, texturedUi_;
    std::unique_ptr<ShaderProgram> particles_[2];
    std::map<const MeshData*, std::pair<GpuMesh, std::shared_ptr<const void>>> meshes_;
    std::map<const void*, std::pair<GLuint, std::shared_ptr<const void>>> textures_;
    std::map<std::tuple<const Sprite*, std::string, int, int>, GLuint> sprites_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    using TextKey = std::tuple<std::string, int, int, bool, int>;
    std::list<std::pair<TextKey, TextTexture>> textLru_;
    std::map<TextKey, std::list<std::pair<TextKey, TextTexture>>::iterator> textIndex_;
    GLuint white_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, quadInstances_ = 0;
    GLuint frameInstances_ = 0, shadowInstances_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    bool shadowsReady_ = false;
    bool ttfReady_ = false;
};

}  // namespace cf

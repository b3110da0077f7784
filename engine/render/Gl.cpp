#include "engine/render/Gl.h"

namespace cf::gl {
namespace {
bool g_embedded = false;
}

void setEmbedded(bool gles) { g_embedded = gles; }

const char* shaderHeader() { return shaderHeader(g_embedded); }

const char* shaderHeader(bool gles) {
    // highp: ES 3.0 promises it in fragment shaders too, and the vertex stage needs it for a
    // city's worth of world positions (mediump would make a phone's picture shake far out).
    return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

std::string takeError() {
    const GLenum e = glGetError();
    switch (e) {
    case GL_NO_ERROR: return {};
    case GL_INVALID_ENUM: return "invalid enum";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    default: return "GL error " + std::to_string(e);
    }
}

}  // namespace cf::gl

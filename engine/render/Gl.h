#pragma once
// The OpenGL entry points the renderer uses. Desktop builds link GLVND's libOpenGL, which
// exports every core function; shaders are written once and get a version line for desktop
// GL 3.3 core or OpenGL ES 3 (phones) in front of them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace cf::gl {

// The first line of every shader for the context in use.
const char* shaderHeader();
const char* shaderHeader(bool gles);  // the line for either flavour
void setEmbedded(bool gles);  // true when the context is OpenGL ES 3

// Reads and clears the error flag; returns a readable name or an empty string.
std::string takeError();

}  // namespace cf::gl

// Every shader of the renderer in both flavours through glslang, the reference compiler: what a
// desktop driver lets through, a phone's or a browser's may not.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/render/Gl.h"
#include "engine/render/GpuResources.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

struct Verdict {
    int exitCode = -1;
    std::string output;
};

// glslang picks the stage from the extension and the rules from the #version line.
Verdict validate(const std::string& source, bool vertex) {
    const fs::path dir = fs::temp_directory_path() / ("cityfire-glsl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    static int serial = 0;
    const fs::path file = dir / ("shader" + std::to_string(++serial) + (vertex ? ".vert" : ".frag"));
    std::ofstream(file) << source;
    Verdict v;
    const std::string command = "glslangValidator '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return v;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) v.output += buffer;
    const int status = ::pclose(pipe);
    v.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(file);
    return v;
}

TEST(Shaders, EveryShaderCompilesAsGles300AndAsGl330Core) {
    ASSERT_EQ(std::system("glslangValidator --version >/dev/null 2>&1"), 0)
        << "glslangValidator is missing (Debian's glslang-tools; tools/setup.sh installs it)";
    ASSERT_FALSE(builtInShaders().empty());
    for (const ShaderStage& stage : builtInShaders()) {
        for (const bool gles : {true, false}) {
            const Verdict v = validate(std::string(gl::shaderHeader(gles)) + stage.body, stage.vertex);
            EXPECT_EQ(v.exitCode, 0) << stage.program << (stage.vertex ? " vertex" : " fragment") << " shader as "
                                     << (gles ? "GLSL ES 3.00" : "GLSL 3.30 core") << ":\n"
                                     << v.output;
        }
    }
}

// The check is only worth something if it is stricter than a forgiving desktop driver: these
// bodies are fine for desktop GLSL and wrong for a phone or a browser.
TEST(Shaders, TheEmbeddedCheckRejectsWhatOnlyDesktopGlAccepts) {
    struct Case {
        const char* what;
        bool vertex;
        const char* body;
    };
    const Case cases[] = {
        {"an int where a float belongs", false, "out vec4 c;\nvoid main() { float x = 1; c = vec4(x); }\n"},
        {"the old texture2D call", false,
         "in vec2 uv;\nuniform sampler2D t;\nout vec4 c;\nvoid main() { c = texture2D(t, uv); }\n"},
        {"a vector times an int", true, "in vec4 p;\nvoid main() { gl_Position = p * 2; }\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validate(std::string(gl::shaderHeader(false)) + c.body, c.vertex).exitCode, 0)
            << c.what << " as desktop GLSL";
        EXPECT_NE(validate(std::string(gl::shaderHeader(true)) + c.body, c.vertex).exitCode, 0)
            << c.what << " passed as GLSL ES 3.00";
    }
}

}  // namespace
}  // namespace cf

/*
 * Builds the GL programs for meshes and quads and gives mesh programs their per-frame uniforms. A
 * feature mask becomes a set of defines, which link puts in front of both shader sources; get
 * keeps the result in a table indexed by that mask, so each variant is built at most once. use
 * goes through get, binds the program and sends camera and light when the frame number has
 * changed. Both share the GLState record of the bound program, which must stay in step with what
 * GL has bound.
 */
#include "engine/render/gl/MeshPrograms.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Log.h"

namespace engine::gl {
namespace {

// The mesh shader comes in variants (defines put in front of the source): a software rasteriser
// runs both sides of every branch, so work a surface does not need is left out of its program
// rather than skipped by a uniform. Flat colour, unlit backdrops and matte floors each get less.
const char* const MESH_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One instance per object: its world matrix, the matrix for its normals and its colour.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
#ifdef LIT
out vec3 vNormal;
#endif
#ifdef SPECULAR
out vec3 vWorld;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
// The same for the whole instance, so nothing to interpolate.
flat out vec4 vColor;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
#ifdef LIT
    vNormal = iNormalMat * aNormal;
#endif
#ifdef SPECULAR
    vWorld = w.xyz;
#endif
#ifdef TEXTURED
    vUv = aUv * uUvScale;
#endif
    vColor = iColor;
    gl_Position = uViewProj * w;
}
)";

// uLightDir points the way the light travels, hence the minus signs: light (0, -1, 0) on a normal
// (0, 1, 0) gives d = 1, the full light colour on top of the ambient. Back faces flip the normal
// so that both sides can be lit. The highlight sits inside the LIT block, as it needs n and d, and
// is dropped where d is 0.
const char* const MESH_FS = R"(
#ifdef LIT
in vec3 vNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#ifdef SPECULAR
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform float uSpecular;
uniform float uShininess;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
flat in vec4 vColor;
uniform vec3 uEmission;
out vec4 frag;
void main() {
    // No discard here: it would turn off early depth testing, which is most of what keeps a
    // software rasteriser fast. Blended meshes fade through alpha instead.
#ifdef TEXTURED
    vec4 base = vColor * texture(uTex, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 c = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = max(dot(n, -uLightDir), 0.0);
    c = c * (uAmbient + uLightColor * d);
#ifdef SPECULAR
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(v - uLightDir);
    c += uLightColor * (d > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0);
#endif
#endif
    frag = vec4(c + uEmission, base.a);
}
)";

// The shaders are written once, in the GLSL that 3.30 core and ES 3.00 share; only the first
// lines differ. ES has no default precision for floats in a fragment shader, and high precision
// everywhere keeps the two profiles' pictures alike (a phone's GPU runs highp at full speed).
const char* prologue()
{
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint compile(GLenum type, const char* src, const std::string& defines)
{
    GLuint s = glCreateShader(type);
    // The version line must come before any other code, so the defines follow the prologue and the
    // shared source comes last.
    const std::string head = prologue() + defines;
    const char* parts[] = {head.c_str(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error("Renderer: shader: ", log);
    }
    // A shader that failed is still returned; linking it then fails too, and link turns that into
    // a 0 for the caller.
    return s;
}

} // namespace

const char* const QUAD_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const QUAD_FS = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (c.a < 0.004) discard;
    frag = c;
}
)";

GLuint link(const char* vs, const char* fs, const std::string& defines)
{
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines), f = compile(GL_FRAGMENT_SHADER, fs, defines);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them when the program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error("Renderer: program: ", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

MeshPrograms::~MeshPrograms()
{
    for (MeshProgram& p : _programs)
        if (p.id)
            glDeleteProgram(p.id);
}

const MeshProgram* MeshPrograms::get(unsigned features, GLState& state)
{
    // The mask is the index, so it must stay below MESH_VARIANTS: all three features together give
    // 1 + 2 + 4 = 7, the last slot.
    MeshProgram& p = _programs[features];
    // A refused variant is remembered as failed, so it is not compiled and logged again for each
    // draw that asks for it.
    if (p.id || p.failed)
        return p.id ? &p : nullptr;
    std::string defines;
    if (features & LIT)
        defines += "#define LIT\n";
    if (features & SPECULAR)
        defines += "#define SPECULAR\n";
    if (features & TEXTURED)
        defines += "#define TEXTURED\n";
    p.id = link(MESH_VS, MESH_FS, defines);
    if (!p.id) {
        p.failed = true;
        return nullptr;
    }
    // A uniform the variant leaves out gets location -1, which GL ignores when set, so use() can
    // send the camera and light without asking which features are on.
    const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.uvScale = at("uUvScale");
    p.emission = at("uEmission");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.ambient = at("uAmbient");
    p.cameraPos = at("uCameraPos");
    p.specular = at("uSpecular");
    p.shininess = at("uShininess");
    // The sampler can only be set on the bound program. This bind bypasses the GLState, so the
    // program it has on record is bound again afterwards; otherwise the next useProgram could
    // wrongly skip its bind.
    glUseProgram(p.id);
    glUniform1i(at("uTex"), 0);
    glUseProgram(state.program());
    return &p;
}

const MeshProgram* MeshPrograms::use(unsigned features, GLState& state, const RenderFrame& frame,
                                     std::uint64_t frameNumber)
{
    if (!get(features, state))
        return nullptr;
    MeshProgram& p = _programs[features];
    state.useProgram(p.id);
    // Uniform values stay with their program, so one upload per variant and frame is enough. The
    // stored number starts at 0, so frame numbers must start above 0 for the first upload to
    // happen.
    if (p.frame != frameNumber) {
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(frame.view.viewProj));
        glUniform3fv(p.lightDir, 1, glm::value_ptr(frame.light.direction));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(frame.light.color));
        glUniform3fv(p.ambient, 1, glm::value_ptr(frame.light.ambient));
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(frame.view.position));
        p.frame = frameNumber;
    }
    return &p;
}

} // namespace engine::gl

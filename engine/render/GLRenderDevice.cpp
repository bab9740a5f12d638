// The OpenGL 3.3 core backend. GL types and calls stay in this file and the context files.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"

namespace engine {
namespace {

// The mesh shader comes in variants (defines put in front of the source): a software rasteriser
// runs both sides of every branch, so work a surface does not need is left out of its program
// rather than skipped by a uniform. Flat colour, unlit backdrops and matte floors each get less.
const char* MESH_VS = R"(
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

const char* MESH_FS = R"(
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

const char* QUAD_VS = R"(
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

const char* QUAD_FS = R"(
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

GLuint compile(GLenum type, const char* src, const std::string& defines)
{
    GLuint s = glCreateShader(type);
    const std::string head = "#version 330 core\n" + defines;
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
    return s;
}

GLuint link(const char* vs, const char* fs, const std::string& defines = {})
{
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines), f = compile(GL_FRAGMENT_SHADER, fs, defines);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// One textured quad of a blended pass, drawn back to front.
struct Quad {
    float depth;
    int order;
    const Texture* texture;
    bool additive;
    glm::vec3 corners[4]; // bottom left, bottom right, top right, top left
    glm::vec4 color;
};

struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec4 color;
};

// What a material needs of the mesh shader; each combination is its own program.
enum MeshFeature : unsigned { LIT = 1, SPECULAR = 2, TEXTURED = 4, MESH_VARIANTS = 8 };

unsigned featuresOf(const Material& m)
{
    unsigned f = 0;
    if (m.lit)
        f |= LIT;
    if (m.lit && m.specular > 0.0f)
        f |= SPECULAR;
    if (m.texture)
        f |= TEXTURED;
    return f;
}

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj = -1, uvScale = -1, emission = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1,
          specular = -1, shininess = -1;
    std::uint64_t frame = 0; // the frame whose camera and light it was last given
};

// A run of the frame's instance buffer drawn with one mesh and material.
struct InstancedDraw {
    const MeshRenderer* first;
    std::size_t start, count;
    unsigned features;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

std::uint32_t nextOwner = 1;

// Meshes this big (metres, bounding sphere) are scenery: floors and backdrops.
constexpr float SCENERY_RADIUS = 10.0f;

class GLRenderDevice : public RenderDevice {
public:
    GLRenderDevice() : _owner(nextOwner++) {}

    bool init()
    {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (major * 10 + minor < 33) {
            Log::error("Renderer: OpenGL 3.3 needed, the context offers ", major, ".", minor);
            return false;
        }
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        _description = renderer + " / OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos)
            keepFreedMemory();
        _quad = link(QUAD_VS, QUAD_FS);
        // The fullest variant proves the source compiles here; the others are made when first needed.
        if (!_quad || !meshProgram(LIT | SPECULAR | TEXTURED))
            return false;
        _quadViewProj = glGetUniformLocation(_quad, "uViewProj");
        glUseProgram(_quad);
        glUniform1i(glGetUniformLocation(_quad, "uTex"), 0);
        glUseProgram(0);

        glGenBuffers(1, &_instanceVbo);
        glGenVertexArrays(1, &_quadVao);
        glGenBuffers(1, &_quadVbo);
        glGenBuffers(1, &_quadIbo);
        glBindVertexArray(_quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, color)));
        glBindVertexArray(0);
        return glGetError() == GL_NO_ERROR;
    }

    ~GLRenderDevice() override
    {
        // The context may already be gone when the process ends; deleting then is harmless.
        for (GpuMesh& m : _meshes)
            freeMesh(m);
        for (GLuint t : _textures)
            if (t)
                glDeleteTextures(1, &t);
        for (auto& [id, t] : _uiTextures)
            glDeleteTextures(1, &t.name);
        glDeleteBuffers(1, &_instanceVbo);
        glDeleteBuffers(1, &_quadVbo);
        glDeleteBuffers(1, &_quadIbo);
        glDeleteVertexArrays(1, &_quadVao);
        for (MeshProgram& p : _meshPrograms)
            if (p.id)
                glDeleteProgram(p.id);
        glDeleteProgram(_quad);
    }

    std::string description() const override { return _description; }
    FrameStats lastFrame() const override { return _stats; }

    bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba) override
    {
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

    void renderFrame(Camera* camera, int width, int height) override
    {
        _stats = {};
        ++_frame;
        _program = 0;
        collectGarbage();
        glViewport(0, 0, width, height);
        const glm::vec4 bg = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (width <= 0 || height <= 0)
            return;
        if (!camera) {
            drawUI(width, height);
            return;
        }

        _viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        _cameraPos = camera->transform().position();
        _cameraRight = camera->transform().right();
        _cameraUp = camera->transform().up();
        _cameraForward = camera->transform().forward();
        extractFrustum();

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // The world is left-handed (+z away from the camera), so front faces wind clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        Light* light = Light::main();
        _lightDir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
        _lightColor = light ? light->color * light->intensity : glm::vec3(1.0f);
        _ambient = light ? light->ambient : glm::vec3(0.4f);
        glActiveTexture(GL_TEXTURE0);

        std::vector<MeshRenderer*> blended, opaque;
        std::vector<MeshRenderer*> renderers = findObjectsOfType<MeshRenderer>();
        for (MeshRenderer* r : renderers) {
            if (!r->enabled() || !r->mesh || r->mesh->indices.empty())
                continue;
            (r->material.blend == BlendMode::OPAQUE ? opaque : blended).push_back(r);
        }
        // Scenery (floor, backdrop) goes first and straight to the rasteriser threads: they shade
        // the screen-filling pixels while this thread transforms and bins everything else. Only
        // the few pixels that objects stand in front of get shaded twice.
        std::vector<MeshRenderer*> scenery;
        const auto small = std::stable_partition(opaque.begin(), opaque.end(), [](MeshRenderer* r) {
            return r->mesh->boundingRadius() * maxScale(r->transform().localToWorldMatrix()) >= SCENERY_RADIUS;
        });
        scenery.assign(opaque.begin(), small);
        opaque.erase(opaque.begin(), small);
        // Near things first: a software rasteriser skips shading whatever the depth test hides.
        sortOpaque(scenery);
        sortOpaque(opaque);
        sortFarToNear(blended);
        // Every instance of the frame goes up in one buffer: re-specifying a buffer per draw call
        // costs a software driver more than the draw.
        _instances.clear();
        _draws.clear();
        batch(scenery);
        const std::size_t sceneryDraws = _draws.size();
        batch(opaque);
        const std::size_t opaqueDraws = _draws.size();
        for (MeshRenderer* r : blended)
            gather(&r, 1);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)), _instances.data(),
                     GL_STREAM_DRAW);
        for (std::size_t i = 0; i < opaqueDraws; ++i) {
            draw(_draws[i]);
            if (i + 1 == sceneryDraws)
                glFlush();
        }

        _quads.clear();
        if (light)
            collectShadows(renderers, *light);
        // Shadows lie on the floor under everything blended; they go first, in their own batch.
        useProgram(_quad);
        glUniformMatrix4fv(_quadViewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        flushQuads(false);
        glDisable(GL_POLYGON_OFFSET_FILL);

        // Blended meshes, sprites, text and particles, back to front.
        glDepthMask(GL_FALSE);
        for (std::size_t i = opaqueDraws; i < _draws.size(); ++i) {
            setBlend(_draws[i].first->material.blend == BlendMode::ADDITIVE);
            draw(_draws[i]);
        }
        collectSprites();
        collectText();
        collectParticles();
        useProgram(_quad);
        glDisable(GL_CULL_FACE);
        flushQuads(true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        drawUI(width, height);
    }

private:
    // Mesa's software rasteriser allocates and frees a few megabytes of vertex and bin memory
    // every frame. By default glibc gives the freed top of the heap back to the kernel at once, so
    // each frame faults the same pages in again (about 500 faults, a third of the busy frame).
    // Keeping up to 16 MB of it costs no more than the frame's own high-water mark.
    static void keepFreedMemory()
    {
#if defined(__GLIBC__)
        static const bool once = [] {
            mallopt(M_TRIM_THRESHOLD, 16 << 20);
            // Fixing the trim threshold freezes the adaptive mmap threshold too; pin it where
            // blocks of a frame's size stay on the heap.
            mallopt(M_MMAP_THRESHOLD, 4 << 20);
            return true;
        }();
        (void)once;
#endif
    }

    const MeshProgram* meshProgram(unsigned features)
    {
        MeshProgram& p = _meshPrograms[features];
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
        glUseProgram(p.id);
        glUniform1i(at("uTex"), 0);
        glUseProgram(_program);
        return &p;
    }

    // Binds the variant and, once a frame, hands it the camera and the light.
    const MeshProgram* useMeshProgram(unsigned features)
    {
        MeshProgram* p = const_cast<MeshProgram*>(meshProgram(features));
        if (!p)
            return nullptr;
        useProgram(p->id);
        if (p->frame != _frame) {
            glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
            glUniform3fv(p->lightDir, 1, glm::value_ptr(_lightDir));
            glUniform3fv(p->lightColor, 1, glm::value_ptr(_lightColor));
            glUniform3fv(p->ambient, 1, glm::value_ptr(_ambient));
            glUniform3fv(p->cameraPos, 1, glm::value_ptr(_cameraPos));
            p->frame = _frame;
        }
        return p;
    }

    void useProgram(GLuint id)
    {
        if (_program != id) {
            glUseProgram(id);
            _program = id;
        }
    }

    float depthOf(const glm::vec3& p) const { return glm::dot(p - _cameraPos, _cameraForward); }

    // Blended things back to front, by the nearest point of each bounding sphere, so a huge
    // backdrop sorts behind what stands in front of it.
    void sortFarToNear(std::vector<MeshRenderer*>& list) const
    {
        std::vector<std::pair<float, MeshRenderer*>> keyed;
        keyed.reserve(list.size());
        for (MeshRenderer* r : list) {
            const glm::mat4& m = r->transform().localToWorldMatrix();
            keyed.emplace_back(depthOf(glm::vec3(m[3])) - r->mesh->boundingRadius() * maxScale(m) * 0.5f, r);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = keyed[i].second;
    }

    // Opaque things by the far side of their bounding sphere: what reaches far behind the
    // others (the floor after what stands on it, the backdrop after the floor) comes later, so
    // the depth test spares the pixels those hide.
    void sortOpaque(std::vector<MeshRenderer*>& list) const
    {
        std::vector<std::pair<float, MeshRenderer*>> keyed;
        keyed.reserve(list.size());
        for (MeshRenderer* r : list) {
            const glm::mat4& m = r->transform().localToWorldMatrix();
            keyed.emplace_back(depthOf(glm::vec3(m[3])) + r->mesh->boundingRadius() * maxScale(m), r);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = keyed[i].second;
    }

    void setBlend(bool additive)
    {
        glEnable(GL_BLEND);
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Planes of the view volume, for skipping objects wholly outside it.
    void extractFrustum()
    {
        const glm::mat4 m = glm::transpose(_viewProj);
        _planes[0] = m[3] + m[0];
        _planes[1] = m[3] - m[0];
        _planes[2] = m[3] + m[1];
        _planes[3] = m[3] - m[1];
        _planes[4] = m[3] + m[2];
        _planes[5] = m[3] - m[2];
        for (glm::vec4& p : _planes)
            p /= glm::length(glm::vec3(p));
    }

    bool visible(const glm::vec3& centre, float radius) const
    {
        for (const glm::vec4& p : _planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }

    static float maxScale(const glm::mat4& m)
    {
        return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    }

    void freeMesh(GpuMesh& m)
    {
        if (m.vao) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
        m = {};
    }

    void collectGarbage()
    {
        for (gpu::Handle h : gpu::takeMeshes())
            if (h.owner == _owner && h.id <= _meshes.size()) {
                freeMesh(_meshes[h.id - 1]);
                _freeMeshes.push_back(h.id);
            }
        for (gpu::Handle h : gpu::takeTextures())
            if (h.owner == _owner && h.id <= _textures.size()) {
                glDeleteTextures(1, &_textures[h.id - 1]);
                _textures[h.id - 1] = 0;
                _freeTextures.push_back(h.id);
            }
    }

    const GpuMesh* upload(Mesh& mesh)
    {
        if (mesh.gpu.owner != _owner) {
            mesh.gpu = {};
            std::uint32_t id;
            if (!_freeMeshes.empty()) {
                id = _freeMeshes.back();
                _freeMeshes.pop_back();
            } else {
                _meshes.emplace_back();
                id = static_cast<std::uint32_t>(_meshes.size());
            }
            mesh.gpu = {_owner, id};
            mesh.gpuRevision = 0;
        }
        GpuMesh& g = _meshes[mesh.gpu.id - 1];
        if (mesh.gpuRevision != mesh.revision()) {
            if (!g.vao) {
                glGenVertexArrays(1, &g.vao);
                glGenBuffers(1, &g.vbo);
                glGenBuffers(1, &g.ibo);
            }
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                         mesh.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glBindVertexArray(0);
            g.count = static_cast<GLsizei>(mesh.indices.size());
            mesh.gpuRevision = mesh.revision();
        }
        return &g;
    }

    void bindTexture(const Texture* tex)
    {
        Texture& t = const_cast<Texture&>(tex ? *tex : *Texture::white());
        if (t.gpu.owner != _owner) {
            std::uint32_t id;
            if (!_freeTextures.empty()) {
                id = _freeTextures.back();
                _freeTextures.pop_back();
            } else {
                _textures.push_back(0);
                id = static_cast<std::uint32_t>(_textures.size());
            }
            t.gpu = {_owner, id};
            t.gpuRevision = 0;
        }
        GLuint& name = _textures[t.gpu.id - 1];
        if (!name)
            glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        if (t.gpuRevision != t.revision()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.pixels().data());
            const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            if (t.smooth && !t.mipmaps) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            } else if (t.smooth) {
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            } else {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            }
            t.gpuRevision = t.revision();
        }
    }

    // Objects that share a mesh and everything of their material but the colour draw as one
    // instanced call: on a software rasteriser each draw call costs as much as many triangles.
    static bool sameBatch(const MeshRenderer& a, const MeshRenderer& b)
    {
        const Material& x = a.material;
        const Material& y = b.material;
        return a.mesh == b.mesh && x.texture == y.texture && x.uvScale == y.uvScale && x.emission == y.emission &&
               x.specular == y.specular && x.shininess == y.shininess && x.lit == y.lit &&
               x.doubleSided == y.doubleSided;
    }

    // Keeps the near-to-far order of the first member of each batch.
    void batch(const std::vector<MeshRenderer*>& sorted)
    {
        std::vector<std::vector<MeshRenderer*>> batches;
        for (MeshRenderer* r : sorted) {
            auto it = std::find_if(batches.begin(), batches.end(),
                                   [&](const std::vector<MeshRenderer*>& b) { return sameBatch(*b.front(), *r); });
            if (it == batches.end())
                batches.push_back({r});
            else
                it->push_back(r);
        }
        for (const auto& b : batches)
            gather(b.data(), b.size());
    }

    // Adds the members in view to the frame's instances and their draw to the list.
    void gather(MeshRenderer* const* members, std::size_t count)
    {
        const std::size_t start = _instances.size();
        const MeshRenderer& first = *members[0];
        unsigned features = featuresOf(first.material);
        // A matte flat surface seen from its front is lit the same all over: light it here and
        // draw it with the unlit program (a floor fills half the screen).
        const bool lightHere = (features & LIT) && !(features & SPECULAR) && !first.material.doubleSided &&
                               first.mesh->isFlat();
        if (lightHere)
            features &= ~LIT;
        for (std::size_t i = 0; i < count; ++i) {
            const MeshRenderer& r = *members[i];
            const glm::mat4& model = r.transform().localToWorldMatrix();
            if (!visible(glm::vec3(model[3]), r.mesh->boundingRadius() * maxScale(model)))
                continue;
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
            glm::vec4 color = r.material.color;
            if (lightHere) {
                const glm::vec3 n = glm::normalize(normal * r.mesh->vertices.front().normal);
                const float d = std::max(glm::dot(n, -_lightDir), 0.0f);
                color = glm::vec4(glm::vec3(color) * (_ambient + _lightColor * d), color.a);
            }
            _instances.push_back({model, normal, color});
        }
        if (_instances.size() > start)
            _draws.push_back({members[0], start, _instances.size() - start, features});
    }

    void draw(const InstancedDraw& d)
    {
        const MeshRenderer& first = *d.first;
        const Material& m = first.material;
        const unsigned features = d.features;
        const MeshProgram* p = useMeshProgram(features);
        if (!p)
            return;
        glUniform2fv(p->uvScale, 1, glm::value_ptr(m.uvScale));
        glUniform3fv(p->emission, 1, glm::value_ptr(m.emission));
        glUniform1f(p->specular, m.specular);
        glUniform1f(p->shininess, m.shininess);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        if (features & TEXTURED)
            bindTexture(m.texture.get());
        const GpuMesh* g = upload(*first.mesh);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::size_t base = d.start * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(3 + c);
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(7 + c);
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
            glVertexAttribDivisor(7 + c, 1);
        }
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribDivisor(10, 1);
        glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(d.count));
        if (m.doubleSided)
            glEnable(GL_CULL_FACE);
        ++_stats.drawCalls;
        _stats.triangles += g->count / 3 * static_cast<int>(d.count);
    }

    static const TexturePtr& shadowTexture()
    {
        static auto* t = new TexturePtr(Texture::generate(32, 32, [](glm::vec2 uv) {
            const float d = std::min(1.0f, glm::length(uv - glm::vec2(0.5f)) * 2.0f);
            return glm::vec4(0.0f, 0.0f, 0.0f, (1.0f - d * d) * (1.0f - d * d));
        }));
        return *t;
    }

    // Where a blob shadow falls: the first collider straight below that is not the caster's own,
    // else the light's floor plane. Triggers never catch shadows.
    static float groundBelow(const MeshRenderer& r, const glm::vec3& centre, const Light& light)
    {
        float ground = light.shadowPlaneY;
        const Transform& own = r.transform().root();
        for (const RaycastHit& hit : Physics::raycastAll(centre, {0, -1, 0}, light.shadowFadeHeight + 2.0f,
                                                         Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE)) {
            Transform* t = hit.transform();
            if (t && (&t->root() == &own))
                continue;
            ground = std::max(ground, hit.point.y);
            break;
        }
        return ground;
    }

    void collectShadows(const std::vector<MeshRenderer*>& renderers, const Light& light)
    {
        for (MeshRenderer* r : renderers) {
            if (!r->enabled() || !r->castShadows || !r->mesh)
                continue;
            const glm::mat4& model = r->transform().localToWorldMatrix();
            const glm::vec3 c(model[3]);
            const float radius = r->mesh->boundingRadius() * maxScale(model);
            const float ground = groundBelow(*r, c, light);
            const float height = c.y - radius * 0.5f - ground;
            if (height < -0.05f || height > light.shadowFadeHeight)
                continue;
            const float y = ground + 0.003f;
            const float fade = 1.0f - std::max(0.0f, height) / light.shadowFadeHeight;
            const float s = radius * (1.1f + 0.3f * std::max(0.0f, height));
            if (!visible({c.x, y, c.z}, s * 1.5f))
                continue;
            Quad q{0.0f, 0, shadowTexture().get(), false, {}, glm::vec4(1, 1, 1, light.shadowStrength * fade)};
            q.corners[0] = {c.x - s, y, c.z - s};
            q.corners[1] = {c.x + s, y, c.z - s};
            q.corners[2] = {c.x + s, y, c.z + s};
            q.corners[3] = {c.x - s, y, c.z + s};
            _quads.push_back(q);
        }
    }

    void planeQuad(const Transform& t, glm::vec2 size, glm::vec2 offset, bool billboard, const Texture* tex,
                   const glm::vec4& color, bool additive, int order)
    {
        glm::vec3 right, up;
        const glm::vec3 centre = t.position();
        if (billboard) {
            const glm::vec3 s = t.lossyScale();
            right = _cameraRight * s.x;
            up = _cameraUp * s.y;
        } else {
            const glm::mat4& m = t.localToWorldMatrix();
            right = glm::vec3(m[0]);
            up = glm::vec3(m[1]);
        }
        const glm::vec3 o = centre + right * offset.x + up * offset.y;
        const glm::vec3 hx = right * (size.x * 0.5f), hy = up * (size.y * 0.5f);
        if (!visible(o, glm::length(hx) + glm::length(hy)))
            return;
        Quad q{depthOf(o), order, tex, additive, {o - hx - hy, o + hx - hy, o + hx + hy, o - hx + hy}, color};
        _quads.push_back(q);
    }

    void collectSprites()
    {
        for (SpriteRenderer* s : findObjectsOfType<SpriteRenderer>())
            if (s->enabled())
                planeQuad(s->transform(), s->size, {0, 0}, s->billboard, s->texture.get(), s->color, s->additive,
                          s->sortingOrder);
    }

    void collectText()
    {
        for (TextMesh* t : findObjectsOfType<TextMesh>()) {
            if (!t->enabled() || !t->texture())
                continue;
            // Text sits a hair in front of the surface it is printed on.
            planeQuad(t->transform(), t->size(), t->anchorOffset(), false, t->texture().get(), t->color, false, 1);
        }
    }

    void collectParticles()
    {
        for (ParticleSystem* ps : findObjectsOfType<ParticleSystem>()) {
            if (!ps->enabled())
                continue;
            const Texture* tex = ps->texture ? ps->texture.get() : ParticleSystem::softDot().get();
            for (const auto& p : ps->particles()) {
                const glm::vec3 c = ps->worldPosition(p);
                const float h = ps->sizeOf(p) * 0.5f;
                const glm::vec3 hx = _cameraRight * h, hy = _cameraUp * h;
                _quads.push_back({depthOf(c), 2, tex, ps->settings.additive, {c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy},
                                  ps->colorOf(p)});
                ++_stats.particles;
            }
        }
    }

    // Draws the collected quads, sorted back to front when asked, batching runs that share a
    // texture and blend mode.
    void flushQuads(bool sort)
    {
        if (_quads.empty())
            return;
        if (sort)
            std::stable_sort(_quads.begin(), _quads.end(), [](const Quad& a, const Quad& b) {
                return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
            });
        _quadVerts.clear();
        _quadVerts.reserve(_quads.size() * 4);
        for (const Quad& q : _quads) {
            _quadVerts.push_back({q.corners[0], {0, 0}, q.color});
            _quadVerts.push_back({q.corners[1], {1, 0}, q.color});
            _quadVerts.push_back({q.corners[2], {1, 1}, q.color});
            _quadVerts.push_back({q.corners[3], {0, 1}, q.color});
        }
        ensureQuadIndices(_quads.size());
        glBindVertexArray(_quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quadVerts.size() * sizeof(QuadVertex)), _quadVerts.data(),
                     GL_STREAM_DRAW);
        std::size_t start = 0;
        while (start < _quads.size()) {
            std::size_t end = start + 1;
            while (end < _quads.size() && _quads[end].texture == _quads[start].texture &&
                   _quads[end].additive == _quads[start].additive)
                ++end;
            setBlend(_quads[start].additive);
            bindTexture(_quads[start].texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * 6 * sizeof(std::uint32_t)));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>((end - start) * 2);
            start = end;
        }
        glBindVertexArray(0);
        _quads.clear();
    }

    // The screen-space UI over everything: each command a quad in pixels (origin top left),
    // clipped by scissor, in the canvases' order.
    void drawUI(int width, int height)
    {
        Canvas::buildAll(_ui);
        if (_ui.commands.empty())
            return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        setBlend(false);
        useProgram(_quad);
        const glm::mat4 ortho(2.0f / static_cast<float>(width), 0, 0, 0, 0, -2.0f / static_cast<float>(height), 0, 0, 0, 0,
                              1, 0, -1, 1, 0, 1);
        glUniformMatrix4fv(_quadViewProj, 1, GL_FALSE, glm::value_ptr(ortho));
        _quadVerts.clear();
        for (const UIDrawCommand& c : _ui.commands) {
            const PixelRect& r = c.rect;
            _quadVerts.push_back({{r.x, r.bottom(), 0}, {c.uv0.x, c.uv1.y}, c.color});
            _quadVerts.push_back({{r.right(), r.bottom(), 0}, {c.uv1.x, c.uv1.y}, c.color});
            _quadVerts.push_back({{r.right(), r.y, 0}, {c.uv1.x, c.uv0.y}, c.color});
            _quadVerts.push_back({{r.x, r.y, 0}, {c.uv0.x, c.uv0.y}, c.color});
        }
        ensureQuadIndices(_ui.commands.size());
        glBindVertexArray(_quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quadVerts.size() * sizeof(QuadVertex)), _quadVerts.data(),
                     GL_STREAM_DRAW);
        glEnable(GL_SCISSOR_TEST);
        const auto sameClip = [](const PixelRect& a, const PixelRect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        std::size_t start = 0;
        while (start < _ui.commands.size()) {
            const UIDrawCommand& first = _ui.commands[start];
            std::size_t end = start + 1;
            while (end < _ui.commands.size() && _ui.commands[end].texture == first.texture &&
                   sameClip(_ui.commands[end].clip, first.clip))
                ++end;
            const PixelRect& k = first.clip;
            glScissor(static_cast<GLint>(k.x), static_cast<GLint>(static_cast<float>(height) - k.bottom()),
                      static_cast<GLsizei>(std::max(0.0f, k.w)), static_cast<GLsizei>(std::max(0.0f, k.h)));
            bindUITexture(first.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * 6 * sizeof(std::uint32_t)));
            ++_stats.drawCalls;
            start = end;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Textures of UI pictures that are gone go too.
        for (auto it = _uiTextures.begin(); it != _uiTextures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = _uiTextures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void bindUITexture(const std::shared_ptr<UITexture>& texture)
    {
        const std::shared_ptr<UITexture>& t = texture ? texture : UITexture::white();
        UIGpuTexture& g = _uiTextures[t->id()];
        if (!g.name) {
            glGenTextures(1, &g.name);
            g.source = t;
        }
        glBindTexture(GL_TEXTURE_2D, g.name);
        if (g.version != t->version()) {
            SDL_Surface* s = t->surface();
            SDL_LockSurface(s);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
            // Surface rows run top down and UI v runs top down, so rows go up as they are.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            SDL_UnlockSurface(s);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            g.version = t->version();
        }
    }

    void ensureQuadIndices(std::size_t quads)
    {
        const std::size_t needed = quads * 6;
        if (_quadIndexCount >= needed)
            return;
        std::vector<std::uint32_t> idx;
        idx.reserve(needed * 2);
        for (std::uint32_t i = 0; i < quads * 2; ++i)
            idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
        glBindVertexArray(_quadVao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        _quadIndexCount = idx.size();
    }

    struct UIGpuTexture {
        GLuint name = 0;
        std::uint32_t version = 0;
        std::weak_ptr<UITexture> source;
    };
    std::unordered_map<std::uint32_t, UIGpuTexture> _uiTextures;
    UIDrawList _ui;

    std::uint32_t _owner;
    std::string _description;
    MeshProgram _meshPrograms[MESH_VARIANTS];
    GLuint _quad = 0, _program = 0;
    std::uint64_t _frame = 0;
    glm::vec3 _lightDir{0, -1, 0}, _lightColor{1.0f}, _ambient{0.4f};
    GLint _quadViewProj = -1;
    GLuint _quadVao = 0, _quadVbo = 0, _quadIbo = 0;
    std::size_t _quadIndexCount = 0;
    std::vector<GpuMesh> _meshes;
    std::vector<std::uint32_t> _freeMeshes;
    std::vector<GLuint> _textures;
    std::vector<std::uint32_t> _freeTextures;
    GLuint _instanceVbo = 0;
    std::vector<Instance> _instances;
    std::vector<InstancedDraw> _draws;
    std::vector<Quad> _quads;
    std::vector<QuadVertex> _quadVerts;
    glm::mat4 _viewProj{1.0f};
    glm::vec3 _cameraPos{0.0f}, _cameraRight{1, 0, 0}, _cameraUp{0, 1, 0}, _cameraForward{0, 0, 1};
    glm::vec4 _planes[6];
    FrameStats _stats;
};

} // namespace

std::unique_ptr<RenderDevice> Renderer::createGLDevice()
{
    auto d = std::make_unique<GLRenderDevice>();
    if (!d->init())
        return nullptr;
    return d;
}

} // namespace engine

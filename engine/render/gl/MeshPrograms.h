#pragma once
// Shader programs of the GL device.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLState.h"
#include "engine/render/gl/MeshFeatures.h"

namespace engine::gl {

// Compiles and links a program; 0 (and a log line) when the driver refuses it.
GLuint link(const char* vs, const char* fs, const std::string& defines = {});

// Textured, tinted quads in world space or in screen pixels.
extern const char* const QUAD_VS;
extern const char* const QUAD_FS;

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj = -1, uvScale = -1, emission = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1,
          specular = -1, shininess = -1;
    std::uint64_t frame = 0; // the frame whose camera and light it was last given
};

// The mesh shader's variants, each made the first time a material needs it.
class MeshPrograms {
public:
    MeshPrograms() = default;
    MeshPrograms(const MeshPrograms&) = delete;
    MeshPrograms& operator=(const MeshPrograms&) = delete;
    ~MeshPrograms();

    // Null when the variant does not compile here.
    const MeshProgram* get(unsigned features, GLState& state);
    // Binds the variant and, once a frame, hands it the camera and the light.
    const MeshProgram* use(unsigned features, GLState& state, const RenderFrame& frame, std::uint64_t frameNumber);

private:
    MeshProgram _programs[MESH_VARIANTS];
};

} // namespace engine::gl

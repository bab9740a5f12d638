#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;

// Where the frame is seen from, with what the passes need of it worked out once.
struct FrameView {
    glm::mat4 viewProj{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    // Planes of the view volume (left, right, bottom, top, near, far), normals pointing in.
    std::array<glm::vec4, 6> planes{};

    float depthOf(const glm::vec3& p) const { return glm::dot(p - position, forward); }
    // False when a sphere lies wholly outside the view volume.
    bool visible(const glm::vec3& centre, float radius) const
    {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }
};

// The one directional light, or the default the scene gets without one.
struct FrameLight {
    glm::vec3 direction{0, -1, 0};
    glm::vec3 color{1.0f};
    glm::vec3 ambient{0.4f};
};

// One object's mesh as it stands this frame. The mesh and texture are shared resources the
// device may upload; nothing here leads back to the object.
struct MeshInstance {
    MeshPtr mesh;
    Material material;
    glm::mat4 model{1.0f};
    float radius = 0.0f; // bounding sphere in world metres, round model's origin
};

// A textured quad in world space, or on screen for the UI.
struct FrameQuad {
    float depth = 0.0f; // along the view direction; blended quads are in far-to-near order
    int order = 0;      // breaks depth ties: higher draws later
    TexturePtr texture; // null samples white
    bool additive = false;
    glm::vec3 corners[4]; // bottom left, bottom right, top right, top left
    glm::vec4 color{1.0f};
};

// Everything one frame draws, gathered from the world before any drawing starts, in the order
// the passes draw it.
struct RenderFrame {
    // The view's size: what the camera and the UI are laid out for.
    int width = 0, height = 0;
    // The target the view sits in (pixels from its bottom left); what lies outside the view is
    // bars, cleared black. Zero sizes mean the view is the whole target.
    int viewX = 0, viewY = 0;
    int targetWidth = 0, targetHeight = 0;
    glm::vec4 background{0, 0, 0, 1};
    // Without a camera the frame is a clear and the UI.
    bool hasCamera = false;
    FrameView view;
    FrameLight light;
    // Opaque meshes that fill the screen (floor, backdrop), near to far by their far side.
    std::vector<MeshInstance> scenery;
    // The other opaque meshes, the same order.
    std::vector<MeshInstance> opaque;
    // Blended meshes, far to near by their near side.
    std::vector<MeshInstance> blended;
    // Blob shadows on whatever lies below their casters; drawn first among blended things.
    std::vector<FrameQuad> shadows;
    // Sprites, text and particles, far to near.
    std::vector<FrameQuad> quads;
    int particles = 0;
    // The screen-space UI over everything, back to front.
    UIDrawList ui;
    // For a window that redraws only what changed: the world (everything under the UI) is kept
    // in a picture of its own, and taken from there instead of drawn while `worldUnchanged`.
    bool keepWorld = false;
    bool worldUnchanged = false;

    // Empties the lists but keeps their room for the next frame.
    void clear();
};

// Meshes this big (metres, bounding sphere) are scenery: floors and backdrops.
constexpr float SCENERY_RADIUS = 10.0f;

// Walks the world for what `camera` sees at width × height pixels: meshes, sprites, text,
// particles, blob shadows (one ray each, straight down) and the canvases' draw lists. Needs no
// GL; with no camera only the UI is gathered.
void gatherFrame(RenderFrame& frame, const Camera* camera, int width, int height);

} // namespace engine

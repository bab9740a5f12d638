/*
 * Flattens a frame into bytes and compares them with those of the frame before, the world and the
 * UI apart. Packer appends the values to a shared scratch buffer, and compare() then swaps that
 * buffer with the stored half it was checked against. Meshes and textures go in as serials and
 * revisions, not contents, so an edit that leaves the revision alone goes unnoticed.
 */
#include "engine/render/FrameFingerprint.h"

#include <cstring>
#include <type_traits>

#include "engine/render/RenderFrame.h"

namespace engine {
namespace {

class Packer {
public:
    // After a swap the buffer holds an older fingerprint, so it must be emptied before packing.
    explicit Packer(std::vector<std::uint8_t>& out) : _out(out) { _out.clear(); }

    template <class T>
    void put(const T& v)
    {
        // Values are compared as raw bytes, so 0.0 and -0.0 count as different.
        static_assert(std::is_arithmetic_v<T>, "pack structures field by field");
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        _out.insert(_out.end(), p, p + sizeof(T));
    }
    // Field by field: padding between members would put garbage into the comparison.
    void put(const glm::vec2& v) { put(v.x), put(v.y); }
    void put(const glm::vec3& v) { put(v.x), put(v.y), put(v.z); }
    void put(const glm::vec4& v) { put(v.x), put(v.y), put(v.z), put(v.w); }
    void put(const glm::mat4& m)
    {
        for (int c = 0; c < 4; ++c)
            put(m[c]);
    }
    void put(const PixelRect& r) { put(r.x), put(r.y), put(r.w), put(r.h); }
    void put(const TexturePtr& t)
    {
        if (!t)
            return put(std::uint64_t{0});
        put(t->serial());
        put(t->revision());
        // Sampling flags share one byte: repeat and mipmaps without smooth give 1 | 4 = 5.
        put(static_cast<std::uint8_t>(t->repeat | t->smooth << 1 | t->mipmaps << 2));
    }
    void put(const MeshPtr& m)
    {
        put(m ? m->serial() : 0);
        put(m ? m->revision() : 0);
    }
    void put(const Material& m)
    {
        put(m.color);
        put(m.texture);
        put(m.uvScale);
        put(m.emission);
        put(m.specular);
        put(m.shininess);
        put(static_cast<std::uint8_t>(m.lit | m.doubleSided << 1));
        put(static_cast<int>(m.blend));
    }
    void put(const std::vector<MeshInstance>& list)
    {
        // The length goes first to mark where each list ends: a mesh moved from the opaque list to
        // the blended one changes the bytes.
        put(list.size());
        for (const MeshInstance& i : list) {
            put(i.mesh);
            put(i.material);
            put(i.model);
            put(i.radius);
        }
    }
    void put(const std::vector<FrameQuad>& list)
    {
        put(list.size());
        for (const FrameQuad& q : list) {
            put(q.depth);
            put(q.order);
            put(q.texture);
            put(q.additive);
            for (const glm::vec3& c : q.corners)
                put(c);
            put(q.color);
        }
    }
    void put(const UIDrawList& ui)
    {
        put(ui.screenWidth);
        put(ui.screenHeight);
        put(ui.commands.size());
        for (const UIDrawCommand& c : ui.commands) {
            put(c.rect);
            put(c.uv0);
            put(c.uv1);
            put(c.color);
            put(c.clip);
            put(c.texture ? c.texture->id() : 0u);
            put(c.texture ? c.texture->version() : 0u);
        }
    }

private:
    std::vector<std::uint8_t>& _out;
};

} // namespace

FrameFingerprint::Change FrameFingerprint::compare(const RenderFrame& f)
{
    const auto differs = [this](std::vector<std::uint8_t>& last) {
        // The size test comes first, so memcmp never reads past the shorter buffer.
        const bool same = _valid && _now.size() == last.size() && std::memcmp(_now.data(), last.data(), _now.size()) == 0;
        // Swapped even when equal; the old bytes' storage becomes the scratch for the next
        // packing.
        last.swap(_now);
        return !same;
    };
    Change change;
    {
        Packer p(_now);
        p.put(f.width), p.put(f.height), p.put(f.viewX), p.put(f.viewY);
        p.put(f.targetWidth), p.put(f.targetHeight);
        p.put(f.background);
        p.put(f.hasCamera);
        // Without a camera only the background is drawn, so changes to meshes, lights or quads do
        // not count.
        if (f.hasCamera) {
            p.put(f.view.viewProj);
            p.put(f.view.position);
            p.put(f.light.direction), p.put(f.light.color), p.put(f.light.ambient);
            p.put(f.scenery);
            p.put(f.opaque);
            p.put(f.blended);
            p.put(f.shadows);
            p.put(f.quads);
        }
    }
    // Must run before the UI is packed, as the next Packer clears the same buffer.
    change.world = differs(_world);
    {
        Packer p(_now);
        p.put(f.ui);
    }
    change.ui = differs(_ui);
    // Set only after both halves are compared; any earlier, a UI equal to the one before forget()
    // would pass as unchanged.
    _valid = true;
    return change;
}

} // namespace engine

/*
 * Checks that layer names and numbers map both ways, and that names combine into a bit mask. The
 * name table outlives a call, so the test registers layer 10 first and renames it at the end.
 */
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LayerMaskTest, NamesAndMasks)
{
    LayerMask::setLayerName(10, "ReadyArea");
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                 {"ReadyArea", 10}, {"Nothing", -1}, {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::nameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::layerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::layerToName(3), "");
    EXPECT_EQ(LayerMask::layerToName(32), "");
    // The unknown name adds no bit: 1 + 1024 = 1025.
    EXPECT_EQ(LayerMask::getMask({"Default", "ReadyArea", "Nothing"}), (1 << 0) | (1 << 10));
    LayerMask::setLayerName(10, "");
    EXPECT_EQ(LayerMask::nameToLayer("ReadyArea"), -1);
}

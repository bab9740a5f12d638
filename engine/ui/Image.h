#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITexture.h"

namespace engine {

// A sprite (or a flat colour without one) stretched over the box, nine-sliced, or partly filled.
class Image : public Graphic {
public:
    enum class Type { SIMPLE, SLICED, FILLED };
    enum class FillMethod { HORIZONTAL, VERTICAL };

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    Type type() const { return _type; }
    void setType(Type t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void setFillMethod(FillMethod m) { _fillMethod = m; }
    // 0 fills from the left (bottom), 1 from the right (top).
    int fillOrigin() const { return _fillOrigin; }
    void setFillOrigin(int o) { _fillOrigin = o; }
    float fillAmount() const { return _fillAmount; }
    void setFillAmount(float a) { _fillAmount = a < 0 ? 0 : a > 1 ? 1 : a; }

    // Sizes the box to the sprite's pixel size (one texture pixel per canvas unit).
    void setNativeSize();

    void populate(UIDrawList& list, const GraphicContext& ctx) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::SIMPLE;
    FillMethod _fillMethod = FillMethod::HORIZONTAL;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
};

} // namespace engine

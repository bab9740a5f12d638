#include "targets/Cannon.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Random.h"

void Cannon::setFruits(int type)
{
    _selectFruits = (type >= 0 && type <= 2) ? type * 2 + engine::Random::range(0, 1) : -1;
    for (std::size_t i = 0; i < _fruits.size(); ++i) {
        if (Fruits* f = _fruits[i].get())
            f->gameObject().setActive(static_cast<int>(i) == _selectFruits);
    }
}

#include "targets/Plates.h"

#include "targets/MovingPath.h"
#include "targets/Plate.h"

void Plates::init()
{
    Obstacle::init();
    if (_plates.empty()) {
        for (Plate* plate : gameObject().getComponentsInChildren<Plate>(true))
            _plates.emplace_back(plate);
    }
    for (auto& plate : _plates) {
        if (plate)
            plate->_parent = this;
    }
    takePath(*this, _path);
}

void Plates::update() { followPath(*this, _path); }

#include "targets/Panel.h"

#include "targets/MovingPath.h"

void Panel::update() { followPath(*this, _path); }

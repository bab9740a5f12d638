#include "targets/Fruits.h"

#include "targets/Cannon.h"

bool Fruits::isBomb() const { return _cannon && _cannon->_isBomb; }

/*
 * Hands out the one shared object that holds the language choice.
 */
#include "ui/XmlLocalization.h"

#include "engine/object/Singleton.h"

XmlLocalization& XmlLocalization::Instance() { return engine::singleton<XmlLocalization>(); }

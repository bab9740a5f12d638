#pragma once
#include "engine/object/Component.h"

// The localised texts. Only the language selection exists so far; the table comes with the screens.
class XmlLocalization : public engine::Component {
public:
    static XmlLocalization& Instance();

    int m_GameLanguage = 1; // column of the table: 0 Korean, 1 English, ...
};

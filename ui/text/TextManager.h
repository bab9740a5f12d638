#pragma once
#include "engine/object/Component.h"
#include "ui/text/TEXT_TYPE.h"

// Fills the label on its object from the localisation table each time the object becomes
// active, so a language change shows the next time the view opens.
class TextManager : public engine::Component {
public:
    int type() const { return _type; }
    // A TEXT_TYPE or any row ID of the table.
    void setType(int type) { _type = type; }

    void onEnable() override;

private:
    int _type = NONE;
};

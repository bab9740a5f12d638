/*
 * Puts the localised sentence into the label on enabling; type NONE leaves its text alone.
 */
#include "ui/text/TextManager.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/text/XmlLocalization.h"

void TextManager::onEnable()
{
    if (_type == NONE)
        return;
    if (auto* label = getComponent<engine::Text>())
        label->setText(XmlLocalization::GetValue(_type));
}

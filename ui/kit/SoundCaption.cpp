/*
 * Shows a short text for certain sounds. SoundManager's played() event reaches heard(), which
 * looks the sound up with captionFor(), fills the box and starts the countdown that update() runs
 * down before hiding it.
 */
#include "ui/kit/SoundCaption.h"

#include <map>

#include "core/AccessSettings.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "ui/kit/UIKit.h"
#include "ui/text/TextIdAccess.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

SoundCaption* SoundCaption::build(Transform* parent)
{
    Image* box = UIKit::frame("SoundCaption", parent, "hud_box");
    // Above the wind sign and the item button, below the board and the counters.
    UIKit::place(*box, {0.5f, 0.0f}, {0.0f, 430.0f}, {620.0f, 64.0f});
    Text* t = UIKit::label("TxtCaption", &box->transform(), 0, 30, UIKit::WHITE);
    ui::stretch(t->gameObject());
    // Leaves 16 units free at each side, so the text has 588 of the box's 620.
    t->getComponent<RectTransform>()->setOffsetMin({16.0f, 0.0f});
    t->getComponent<RectTransform>()->setOffsetMax({-16.0f, 0.0f});
    t->setShrinkToFit(true);
    // The component sits on the box's parent, so it hears sounds while the box is hidden.
    auto* c = parent->gameObject().addComponent<SoundCaption>();
    c->_box = &box->gameObject();
    c->_text = t;
    box->gameObject().setActive(false);
    return c;
}

int SoundCaption::captionFor(const std::string& sound)
{
    // The key must match the resource name exactly, folder included. Several sounds may share a
    // caption.
    static const std::map<std::string, int, std::less<>> table = {
        {"Sound/AlertStage", TextId::CAPTION_TIME}, {"Sound/AlertMulti", TextId::CAPTION_TIME},
        {"Sound/TurnOver", TextId::CAPTION_TURN},   {"Sound/CannonFire", TextId::CAPTION_BOMB},
        {"Sound/CannonHit", TextId::CAPTION_BOMB},
    };
    const auto it = table.find(sound);
    return it == table.end() ? 0 : it->second;
}

void SoundCaption::onEnable()
{
    // The handle guards against subscribing twice, which would run heard() twice for a sound.
    if (!_onSound)
        _onSound = SoundManager::played().subscribe(*this, [this](const std::string& s) { heard(s); });
}

void SoundCaption::onDisable()
{
    if (_onSound)
        SoundManager::played().unsubscribe(_onSound);
    _onSound = 0;
    // Ends a caption in progress, so it does not reappear when the component is enabled again.
    _left = 0.0f;
    UIKit::setShown(_box.get(), false);
}

void SoundCaption::heard(const std::string& sound)
{
    const int caption = captionFor(sound);
    // The setting is read for each sound, so switching it off stops new captions but lets one
    // already shown run out.
    if (caption == 0 || !AccessSettings::soundCaptions() || !_text)
        return;
    _text->setText(XmlLocalization::GetValue(caption));
    // A new sound replaces the text and starts the full time again; captions are not queued.
    _left = SHOW_SECONDS;
    UIKit::setShown(_box.get(), true);
}

void SoundCaption::update()
{
    if (_left <= 0.0f)
        return;
    // Real time: a caption stays readable while a notice holds the game.
    _left -= Time::unscaledDeltaTime();
    if (_left <= 0.0f)
        UIKit::setShown(_box.get(), false);
}

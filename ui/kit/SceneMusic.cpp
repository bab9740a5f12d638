/*
 * Plays one background loop at a time: each update compares the loop that should play with the one
 * last started, and the sound player is called only when they differ.
 */
#include "ui/kit/SceneMusic.h"

#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

std::string SceneMusic::wanted() const
{
    if (!_clip.empty())
        return _clip;
    // Being on top is not enough: an in-game screen that is inactive still gets the menu loop.
    UIScreen* top = UIManager::Instance().topScreen();
    const bool playing = top && top->gameObject().name() == UIScreens::SCREEN_INGAME && top->gameObject().activeInHierarchy();
    return playing ? GAME : MENU;
}

namespace {
bool awayNow = false;
} // namespace

void SceneMusic::setAway(bool away)
{
    if (away && !awayNow)
        SoundManager::StopBgm();
    awayNow = away;
}

bool SceneMusic::away() { return awayNow; }

void SceneMusic::update()
{
    const std::string want = awayNow ? std::string() : wanted();
    if (want == _playing)
        return;
    _playing = want;
    // The old loop goes before the new one is read, so two are never held at once.
    SoundManager::StopBgm();
    if (!want.empty())
        SoundManager::PlayBgm(SoundManager::music(want.c_str()));
}

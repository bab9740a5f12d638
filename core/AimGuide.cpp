/*
 * Keeps the guide's switch in Settings, off when nothing is stored, and allows it only in the
 * STAGE and CHALLENGE modes.
 */
#include "core/AimGuide.h"

#include "core/GameManager.h"
#include "engine/platform/Settings.h"

bool AimGuide::enabled() { return engine::Settings::getInt(SETTING, 0) != 0; }

void AimGuide::setEnabled(bool on) { engine::Settings::setInt(SETTING, on ? 1 : 0); }

bool AimGuide::allowedNow()
{
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    return enabled() && (mode == GameManager::STAGE || mode == GameManager::CHALLENGE);
}

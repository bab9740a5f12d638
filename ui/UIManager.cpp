#include "ui/UIManager.h"

#include "engine/object/Singleton.h"

UIManager& UIManager::Instance() { return engine::singleton<UIManager>(); }

void UIManager::showPopup(const std::string& name, int /*extraValue*/, bool /*isSwap*/)
{
    _openPopups.push_back(name);
}

void UIManager::closeAllPopup() { _openPopups.clear(); }

void UIManager::OnBackKey() { ++_backKeyCount; }

#pragma once
#include <string>

// The analytics stand-in: the current screen, appended as one line to "analytics.log" in the
// data folder. It serves ANALYTICS_SCREEN requests.
namespace Analytics {
void setCurrentScreen(const std::string& screenName);
std::string logPath();
} // namespace Analytics

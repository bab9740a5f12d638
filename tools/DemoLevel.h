#pragma once
#include <filesystem>

// Writes level 1 of a small content folder under `root`: three cans on a stand, six balls, a light
// wind. The headless game falls back on it before any content is built; benchmarks play it.
void writeDemoLevel(const std::filesystem::path& root);

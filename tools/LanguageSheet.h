#pragma once
#include <string>

namespace tools {

// Renders one popup in each of the sixteen languages, headless, and tiles the shots into one PNG
// (`lobtoss ui-shot OUT.png`). Returns the exit status.
int writeLanguageSheet(const std::string& outPath);

} // namespace tools

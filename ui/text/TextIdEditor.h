/*
 * Numbers the level editor's texts in one unbroken run from 1900 to 1928, which XmlLocalization
 * matches against the ID cells of the sheet.
 */
#pragma once

// Rows of content/Text/Editor.xml: the level editor's menu entry, buttons, rules and notices
// (IDs 1900..1949).
namespace TextId {
constexpr int EDITOR_CREATE = 1900;
constexpr int EDITOR_TITLE = 1901;
constexpr int EDITOR_BLANK = 1902;
constexpr int EDITOR_COPY = 1903;
constexpr int EDITOR_MY_LEVELS = 1904;
constexpr int EDITOR_CONTINUE = 1905;
constexpr int EDITOR_SAVE = 1906;
constexpr int EDITOR_TEST = 1907;
constexpr int EDITOR_PROVE = 1908;
constexpr int EDITOR_UNDO = 1909;
constexpr int EDITOR_REDO = 1910;
constexpr int EDITOR_DELETE = 1911;
constexpr int EDITOR_TURN = 1912;
constexpr int EDITOR_RAISE = 1913;
constexpr int EDITOR_LOWER = 1914;
constexpr int EDITOR_RULES = 1915;
constexpr int EDITOR_SAVED = 1916;
constexpr int EDITOR_PROVED = 1917;
constexpr int EDITOR_NOT_PROVED = 1918;
constexpr int EDITOR_PLACE_HINT = 1919;
// The rows for single rules run from here to 1928; EDITOR_RULES, at 1915, lies outside that run.
constexpr int EDITOR_RULE_MODE = 1920;
constexpr int EDITOR_RULE_BALLS = 1921;
constexpr int EDITOR_RULE_TIME = 1922;
constexpr int EDITOR_RULE_MISSION = 1923;
constexpr int EDITOR_RULE_WIND = 1924;
constexpr int EDITOR_RULE_THEME = 1925;
constexpr int EDITOR_RULE_GROUND = 1926;
constexpr int EDITOR_RULE_HARD = 1927;
// The next unnamed number is 1929. An ID that an earlier sheet already holds would get its row
// skipped on loading.
constexpr int EDITOR_RULE_FRUITS = 1928;
} // namespace TextId

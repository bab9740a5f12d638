#pragma once
#include "ui/screens/UIMode.h"

// The TWO_PLAYER panel: whose turn it is, each side's turn gauge and both scores.
class UITwoplayer : public UIMode {
public:
    static UITwoplayer* build(engine::Transform* parent);

    void onEnable() override;
    void refresh() override;
    // Every frame only the turn and its gauge: the scores arrive from the session.
    void update() override { refreshTurns(); }

    engine::Ref<engine::Image> _myTurn, _enemyTurn;
    engine::Ref<engine::Image> _myGage, _enemyGage;
    int _myScore = 0, _enemyScore = 0;
    engine::Ref<engine::Text> _txtMyScore, _txtEnemyScore;
    // Each side's mark in a colour-vision palette: a disc for the first, a diamond for the second,
    // in the side's colour on a white badge.
    engine::Ref<engine::Image> _myMark, _enemyMark;

    // Fill of the gauge of the side whose turn it is: the share of the 10 seconds left.
    static float gaugeFill(float playTime);

protected:
    // Lays out one side (x < 0 left) and returns its root; shared with the online panel.
    // Canvas units from the top to the score panels' centres, below the 25-plate board.
    static constexpr float BOARD_PANEL_TOP = 590.0f;
    static engine::Transform* side(engine::Transform* parent, const char* name, float x, int caption,
                                   engine::Ref<engine::Image>& turn, engine::Ref<engine::Image>& gauge,
                                   engine::Ref<engine::Text>& score, engine::Ref<engine::Image>& mark, bool first);
    void showMarks();
    void refreshTurns();
    void refreshScores();
    void scoreChanged(int mine, int theirs) override;
};

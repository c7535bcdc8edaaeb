#pragma once

#include "games/game_frame_base.h"
#include "games/matching_game.h"

class QLabel;
class QWidget;

namespace qv {

// Module "单词连线" (GameFrame2): words on the left, meanings on the right, a line for every right
// pair. The rounds, rules and sounds are games::MatchingGame's; the frame shows its rows and draws
// the lines on `Image1`, again at every resize.
class TGameFrame2 : public games::GameFrameBase {
    Q_OBJECT
public:
    TGameFrame2(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;

    games::MatchingGame& game() { return game_; }
    static constexpr int kBevel = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* buildColumn(const char* name, int firstRow);
    void showBoard();
    void showIcons(bool on);
    void drawLines();

    games::MatchingGame game_;
    QWidget* RzGridPanel1 = nullptr;
    QFrame* DanCi_sPanel = nullptr;
    QFrame* CiYi_sPanel = nullptr;
    QLabel* Image1 = nullptr;
    // Rows 1..7 are the words, 8..14 the meanings.
    QFrame* rows_[14] = {};
    QLabel* icons_[14] = {};
    QLabel* texts_[14] = {};
};

}  // namespace qv

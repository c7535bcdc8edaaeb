#pragma once

#include "games/game_frame_base.h"
#include "games/puzzle_game.h"

class QLabel;
class QWidget;

namespace qv {

// Module "单词拆图" (GameFrame1): 30 cards over a picture. The rounds, the rules and the sounds are
// games::PuzzleGame's; the frame shows its board and passes card clicks on.
class TGameFrame1 : public games::GameFrameBase {
    Q_OBJECT
public:
    TGameFrame1(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;

    games::PuzzleGame& game() { return game_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBoard();
    void showIcons(bool on);

    games::PuzzleGame game_;
    QWidget* playArea_ = nullptr;
    QLabel* Image_Back = nullptr;
    QWidget* RzGridPanel1 = nullptr;
    QWidget* cards_[games::PuzzleBoard::kCards] = {};
    QLabel* icons_[games::PuzzleBoard::kCards] = {};
    QLabel* texts_[games::PuzzleBoard::kCards] = {};
};

}  // namespace qv

#pragma once

#include <QByteArray>

#include "games/game_flow.h"
#include "games/puzzle_board.h"

namespace qv::games {

// The picture puzzle's rounds: the lesson load (`Timer1`), the deal (`Timer2`), card clicks, the
// countdown and the won round (`Timer5`), on the icons and pictures of Resource_Data.
class PuzzleGame : public GameFlow {
    Q_OBJECT
public:
    PuzzleGame(AppServices& services, QObject* parent = nullptr);

    static constexpr int kPictures = 25;

    void StartModule();
    void cardClicked(int k);
    const PuzzleBoard& board() const { return board_; }
    int pictureNumber() const { return picture_; }

    QTimer Timer2, Timer5;

public slots:
    void Timer1Timer() override;
    void Timer2Timer();
    void Timer5Timer();

signals:
    void pictureShown(const QByteArray& jpeg);

protected:
    void roundTimedOut() override { board_.timeOut(); }

private:
    void speak(const QString& word);

    PuzzleBoard board_;
    data::Query* PIC;
    int picture_ = 0;
};

}  // namespace qv::games

#pragma once

#include "games/game_flow.h"
#include "games/matching_board.h"

namespace qv::games {

// The matching game's rounds: the lesson load (`Timer1`), the deal of up to seven pairs (`Timer2`),
// the pause before the next round (`Timer3`), the countdown and the finished lesson (`Timer5`).
// WordTemp holds the words still to deal; SoundTemp the whole lesson, for pronunciation.
class MatchingGame : public GameFlow {
    Q_OBJECT
public:
    using Side = MatchingBoard::Side;
    MatchingGame(AppServices& services, QObject* parent = nullptr);

    void rowClicked(Side side, int row);
    const MatchingBoard& board() const { return board_; }
    data::Query& soundTable() const { return *ABSQuery_Sound; }

    QTimer Timer2, Timer3, Timer5;

public slots:
    void Timer1Timer() override;
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();

protected:
    void roundTimedOut() override { board_.timeOut(); }
    QList<data::Query*> recordingTables() const override { return {ABSQuery_Temp, ABSQuery_Sound}; }

private:
    MatchingBoard board_;
    data::Query* ABSQuery_Sound;
};

}  // namespace qv::games

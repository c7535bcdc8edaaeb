#pragma once

#include <QHash>
#include <QPixmap>

#include "app/app_services.h"
#include "app/widgets/lesson_frame.h"
#include "games/game_top_bar.h"

class QVBoxLayout;

namespace qv::games {

class GameFlow;

// What both game frames do alike: the top bar over the play area, the module protocol passed on to
// the game's flow, the lesson-choice balloon, and the card icons decoded once each.
class GameFrameBase : public LessonFrame {
    Q_OBJECT
protected:
    GameFrameBase(AppServices& services, QWidget* parent);
    // Builds the top bar into the frame's layout and wires it and the hint to `flow`, which the
    // derived frame owns. Returns the layout the play area goes into.
    QVBoxLayout* setUp(GameFlow& flow);
    // Icon record n, at most `size` pixels on its longer side; null for 0.
    QPixmap iconPixmap(int n, int size);
    void resizeEvent(QResizeEvent* event) override;

    AppServices& s_;
    GameTopBar bar_;

private:
    GameFlow* flow_ = nullptr;
    QHash<int, QPixmap> iconCache_;
};

}  // namespace qv::games

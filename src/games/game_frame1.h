#pragma once

#include <QHash>
#include <QPixmap>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "games/game_top_bar.h"
#include "games/puzzle_game.h"

class QLabel;
class QWidget;

namespace qv {

// Module "单词拆图" (GameFrame1): 30 cards over a picture. The rounds, the rules and the sounds are
// games::PuzzleGame's; the frame shows its board and passes card clicks on.
class TGameFrame1 : public ModuleFrame {
    Q_OBJECT
public:
    TGameFrame1(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;
    void LeaveModule() override;
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const override;
    void CourseChosen(CatalogueKind kind, const CourseChoice& choice) override;

    games::PuzzleGame& game() { return game_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBoard();
    void showIcons(bool on);
    QPixmap iconPixmap(int n);

    AppServices& s_;
    games::PuzzleGame game_;
    games::GameTopBar bar_;
    QWidget* playArea_ = nullptr;
    QLabel* Image_Back = nullptr;
    QWidget* RzGridPanel1 = nullptr;
    QWidget* cards_[games::PuzzleBoard::kCards] = {};
    QLabel* icons_[games::PuzzleBoard::kCards] = {};
    QLabel* texts_[games::PuzzleBoard::kCards] = {};
    QHash<int, QPixmap> iconCache_;
};

}  // namespace qv

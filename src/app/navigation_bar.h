#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace qv {

class BarFrame;

// The collapsible navigation bar: group titles stacked vertically, at most one group open,
// its bar frame created when it opens and destroyed when it closes.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGroupCount = 6;
    explicit NavigationBar(QWidget* parent = nullptr);

    void setGroupTitle(int index, const QString& title);
    QString groupTitle(int index) const;
    QToolButton* titleButton(int index) const { return titles_.value(index); }

    // Opens a group (closing the open one); nothing when it is already open.
    void openGroup(int index);
    void closeGroups();
    // -1 when all groups are closed.
    int openGroupIndex() const { return open_; }
    BarFrame* currentBarFrame() const { return frame_; }

signals:
    // A title was clicked by the user, before the group opens or closes.
    void titleClicked(int index);
    void barFrameCreated(qv::BarFrame* frame, int index);
    void groupClosed(int index);

private:
    void onTitle(int index);

    QVBoxLayout* layout_ = nullptr;
    QList<QToolButton*> titles_;
    QPointer<BarFrame> frame_;
    int open_ = -1;
};

}  // namespace qv

#include "qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "balloon_placement.h"

namespace qv {

// A small frameless tooltip-like window with a title line, closed by a timer or a click.
class BalloonHint : public QWidget {
public:
    BalloonHint(const QString& title, const QString& text, QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 18, 14, 10);
        auto* titleLabel = new QLabel(title, this);
        QFont f = titleLabel->font();
        f.setBold(true);
        titleLabel->setFont(f);
        auto* textLabel = new QLabel(text, this);
        textLabel->setWordWrap(true);
        textLabel->setMaximumWidth(360);
        // A word-wrapped label would take its narrowest width; a short hint stays on one line.
        textLabel->setMinimumWidth(std::min(360, textLabel->fontMetrics().horizontalAdvance(text) + 4));
        layout->addWidget(titleLabel);
        layout->addWidget(textLabel);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, &QWidget::close);
    }
    void showFor(const QRect& anchor, int msecs) {
        adjustSize();
        const QScreen* screen = QGuiApplication::screenAt(anchor.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), size() * 4);
        placement_ = PlaceBalloon(anchor, size(), area);
        // The arrow's room moves to the side it points from.
        layout()->setContentsMargins(14, placement_.arrowUp ? 18 : 10, 14, placement_.arrowUp ? 10 : 18);
        adjustSize();
        placement_ = PlaceBalloon(anchor, size(), area);
        setMask(BalloonMask(size(), placement_));
        move(placement_.topLeft);
        show();
        if (msecs > 0) timer_.start(msecs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The window is shaped to the balloon: fill it all, then draw the outline on top.
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0xE1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(Qt::NoBrush);
        p.drawPath(BalloonOutline(size(), placement_));
    }
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    QTimer timer_;
    BalloonPlacement placement_;
};

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() {
    hideBalloon();
}

MsgButton QtDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                                QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // An address or a path in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    switch (icon) {
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
    }
    struct Map {
        MsgButton ours;
        QMessageBox::StandardButton qt;
    };
    static const Map map[] = {
        {MsgButton::Ok, QMessageBox::Ok},        {MsgButton::Cancel, QMessageBox::Cancel},
        {MsgButton::Yes, QMessageBox::Yes},      {MsgButton::No, QMessageBox::No},
        {MsgButton::Abort, QMessageBox::Abort},  {MsgButton::Retry, QMessageBox::Retry},
        {MsgButton::Ignore, QMessageBox::Ignore}};
    QMessageBox::StandardButtons qtButtons;
    for (const Map& m : map)
        if (buttons.testFlag(m.ours)) qtButtons |= m.qt;
    if (qtButtons == QMessageBox::NoButton) qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    const int result = box.exec();
    for (const Map& m : map)
        if (result == m.qt) return m.ours;
    if (buttons.testFlag(MsgButton::Cancel)) return MsgButton::Cancel;
    if (buttons.testFlag(MsgButton::No)) return MsgButton::No;
    return MsgButton::Ok;
}

std::optional<QString> QtDialogs::inputBox(const QString& caption, const QString& prompt,
                                           const QString& defaultText, QWidget* parent) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::chooseText(const QString& caption, const QString& prompt,
                                             const QStringList& items, QWidget* parent) {
    bool ok = false;
    const QString text = QInputDialog::getItem(parent, caption, prompt, items, 0, true, &ok);
    if (!ok) return std::nullopt;
    return text;
}

namespace {

// The file list's "修改日期" column, written by the default locale rather than the system one.
class DefaultLocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

QString runFileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    ShowFileDatesInDefaultLocale(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

void ShowFileDatesInDefaultLocale(QFileDialog& dialog) {
    dialog.setProxyModel(new DefaultLocaleDates(&dialog));
}

QString QtDialogs::openFile(const QString& caption, const QString& folder, const QString& filter,
                            QWidget* parent) {
    return runFileDialog(parent, caption, folder, filter, QFileDialog::AcceptOpen);
}

QString QtDialogs::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                            QWidget* parent) {
    return runFileDialog(parent, caption, suggestedPath, filter, QFileDialog::AcceptSave);
}

QString QtDialogs::selectFolder(const QString& caption, const QString& folder, QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void QtDialogs::showBalloon(const QString& title, const QString& text, const QRect& anchor, int msecs,
                            QWidget* parent) {
    hideBalloon();
    balloon_ = new BalloonHint(title, text, parent);
    balloon_->showFor(anchor, msecs);
}

void QtDialogs::hideBalloon() {
    if (balloon_) balloon_->close();
    balloon_.clear();
}

}  // namespace qv

#include "about_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "data/database_registry.h"
#include "outside_links.h"
#include "platform/app_path.h"
#include "platform/color_scheme.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "system_settings.h"
#include "text_helpers.h"
#include "user_backup.h"
#include "version.h"

namespace qv {

TAboutForm::TAboutForm(AppServices& services, QWidget* parent) : QDialog(parent), s_(services) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于 Quorvel"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(460, 300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 40, 30, 24);
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setFont(designFont(QStringLiteral("QvTahoma"), 40, true));
    auto* subtitle = new QLabel(QStringLiteral("英语单词与句子学习软件"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setFont(designFont(QString::fromUtf8("宋体"), 16));
    auto* versionRow = new QHBoxLayout;
    auto* versionCaption = new QLabel(QStringLiteral("版本:"), this);
    sLabel6 = new QLabel(this);
    sLabel6->setObjectName(QStringLiteral("sLabel6"));
    versionRow->addStretch(1);
    versionRow->addWidget(versionCaption);
    versionRow->addWidget(sLabel6);
    versionRow->addStretch(1);
    // The home page's link is plain text drawn as a link: a rich-text label would lay out a text
    // document before the first paint.
    webLabel_ = new QLabel(HomePage(), this);
    webLabel_->setObjectName(QStringLiteral("WebLabel"));
    webLabel_->setAlignment(Qt::AlignCenter);
    webLabel_->setTextFormat(Qt::PlainText);
    webLabel_->setForegroundRole(QPalette::Link);
    QFont linkFont = webLabel_->font();
    linkFont.setUnderline(true);
    webLabel_->setFont(linkFont);
    webLabel_->setCursor(Qt::PointingHandCursor);
    webLabel_->installEventFilter(this);
    layout->addStretch(1);
    layout->addWidget(sLabel1);
    layout->addWidget(subtitle);
    layout->addStretch(1);
    layout->addLayout(versionRow);
    layout->addWidget(webLabel_);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(4000);
    connect(&Timer1, &QTimer::timeout, this, &TAboutForm::Timer1Timer);

    FormCreate();
}

void TAboutForm::FormCreate() {
    // Recording the install location writes a settings file under a lock: it waits for the first
    // paint, which does not need it.
    connect(this, &TAboutForm::firstPainted, this, &TAboutForm::recordInstallFolder,
            Qt::SingleShotConnection);
    const int scheme = SystemSettings(s_.settings).skinColor();
    if (ColorScheme::isValid(scheme)) {
        const ColorScheme cs = ColorScheme::byIndex(scheme);
        qApp->setPalette(cs.palette());
    }
    data::configureConfigConnection(s_.session, s_.folder, s_.keys);
    const QString temp = s_.folder.path(QStringLiteral("Temp\\"));
    if (QFileInfo(temp).isDir()) EmptyFolder(temp);
    UserBackup(s_.folder, s_.settings, s_.dialogs, s_.keys).removeLeftCopies();
}

void TAboutForm::recordInstallFolder() {
    // Start-up must go on when the install location cannot be recorded. An installed copy (the
    // learner's files in a folder of their own) records nothing: the package knows where it is,
    // and the record would be a system-wide file no package owns.
    if (!s_.folder.hasSeparateUserFolder()) writeAppPathValue(QDir::toNativeSeparators(s_.folder.root()));
}

// Recurses and removes files only: with a.txt and sub/b.txt in the folder, both files go and sub
// stays behind empty. A false from a sub-folder ends the outer walk too, and what was deleted
// before it stays deleted.
bool TAboutForm::EmptyFolder(const QString& path) {
    QDir dir(path);
    if (!dir.exists()) return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        // A link to a folder is not entered, so files in the folder it points to are not deleted
        // through it.
        if (e.isDir() && !e.isSymLink()) {
            if (!EmptyFolder(e.absoluteFilePath())) return false;
            continue;
        }
        QFile f(e.absoluteFilePath());
        f.setPermissions(f.permissions() | QFile::WriteOwner | QFile::ReadOwner);
        if (!f.remove()) return false;
    }
    return true;
}

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised; they must
    // not move the window or restart the four seconds.
    if (event->spontaneous()) return;
    if (centreOver_) {
        const QPoint origin = centreOver_->mapToGlobal(QPoint(0, 0));
        move(origin.x() + CentreOffset(centreOver_->width() - width()),
             origin.y() + CentreOffset(centreOver_->height() - height()));
    }
    sLabel1->setText(SpacedName(QStringLiteral("Quorvel")));
    sLabel6->setText(VersionBuild());
    Timer1.start();
}

void TAboutForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor base = palette().color(QPalette::Window);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, base.lighter(112));
    g.setColorAt(1, base.darker(112));
    p.fillRect(rect(), g);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!painted_) {
        painted_ = true;
        // Queued: the paint is flushed to the screen before the signal's receivers run.
        QMetaObject::invokeMethod(this, &TAboutForm::firstPainted, Qt::QueuedConnection);
    }
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != webLabel_) return QDialog::eventFilter(watched, event);
    // A press on the link opens the home page when it is let go over it, and does not close the
    // window as a press elsewhere does.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && webLabel_->rect().contains(e->position().toPoint()))
            OpenHomePage(s_, this);
        return true;
    }
    return false;
}

void TAboutForm::mousePressEvent(QMouseEvent*) {
    Timer1Timer();
}

void TAboutForm::Timer1Timer() {
    Timer1.stop();
    close();
}

void TAboutForm::closeEvent(QCloseEvent* event) {
    Timer1.stop();
    setResult(QDialog::Accepted);
    // The base handler rejects a visible dialog, which sets the result to Rejected, so
    // done(Accepted) has to follow it.
    QDialog::closeEvent(event);
    done(QDialog::Accepted);
}

}  // namespace qv

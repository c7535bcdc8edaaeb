#include "chinese_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qv {

namespace {

// Captions of Qt's file dialogs that its Chinese translation leaves in English.
class MissingQtCaptions : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* source;
            const char* chinese;
        } kCaptions[] = {{"Folder", "文件夹"}, {"Drive", "驱动器"}, {"File", "文件"}, {"%1 File", "%1 文件"}};
        for (const auto& c : kCaptions)
            if (qstrcmp(source, c.source) == 0) return QString::fromUtf8(c.chinese);
        return {};
    }
};

}  // namespace

bool UseChineseUi(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Installed first, so asked last: it answers only what Qt's own file leaves in English.
    QCoreApplication::installTranslator(new MissingQtCaptions(&app));
    // The file by its own name: one look-up, not one for each of the locale's language names.
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

}  // namespace qv

#include "desktop.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

#include "program_folder.h"

namespace qv {

bool QtDesktop::openUrl(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

QByteArray MailToUrl(const QString& address, const QString& subject, const QString& body) {
    QByteArray url = "mailto:" + QUrl::toPercentEncoding(address, "@");
    char sep = '?';
    for (const auto& [name, value] : {std::pair{"subject", &subject}, std::pair{"body", &body}}) {
        if (value->isEmpty()) continue;
        url += sep + QByteArray(name) + '=' + QUrl::toPercentEncoding(*value);
        sep = '&';
    }
    return url;
}

bool QtDesktop::openMail(const QString& address, const QString& subject, const QString& body) {
    return QDesktopServices::openUrl(QUrl::fromEncoded(MailToUrl(address, subject, body), QUrl::StrictMode));
}

QString QtDesktop::helpPagePath(const ProgramFolder& folder, const QString& topic) {
    return folder.path(QStringLiteral("Help\\") + topic);
}

bool QtDesktop::openHelp(const QString& topic) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath(folder_, topic)));
}

bool QtDesktop::openFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace qv

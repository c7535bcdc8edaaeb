#include "desktop.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

#include "program_folder.h"

namespace qv {

bool QtDesktop::openUrl(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

bool QtDesktop::openMail(const QString& address, const QString& subject, const QString& body) {
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery q;
    if (!subject.isEmpty()) q.addQueryItem(QStringLiteral("subject"), subject);
    if (!body.isEmpty()) q.addQueryItem(QStringLiteral("body"), body);
    url.setQuery(q);
    return QDesktopServices::openUrl(url);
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

#pragma once

#include <QString>

namespace qv {

// The program's version, as the window title, the about box and the feedback mail show it.
inline QString VersionNumber() {
    return QStringLiteral("8.0");
}
inline QString VersionBuild() {
    return VersionNumber() + QStringLiteral(" Build 2017.12.12");
}
inline QString ProgramTitle() {
    return QStringLiteral("Quorvel v") + VersionNumber();
}
// The product's home page: the about box's link, the help group's button and the last stop at exit.
inline QString HomePage() {
    return QStringLiteral("https://www.quorvel.com/");
}

}  // namespace qv

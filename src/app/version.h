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

}  // namespace qv

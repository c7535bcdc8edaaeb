#pragma once

#include <QString>

namespace qv {

// Records where the program is installed (value "AppPath", organisation "Velmora", application
// "Quorvel", system scope). Returns false when the store cannot be written; start-up ignores that.
bool writeAppPathValue(const QString& programFolderWithSlash);
QString readAppPathValue();

}  // namespace qv

#pragma once

#include <QList>
#include <QString>

#include "course_source.h"

namespace qv::tools {

class DatabaseFile;

// The school level of each word book that has one, beside the catalogue's TB_cBook (whose columns
// every reader of the catalogue expects): TB_cBookLevel(Book, Level). Display only; books stay
// keyed by name.
QString bookLevelSchema();
void writeBookLevels(DatabaseFile& db, const QList<CourseBook>& wordBooks);

}  // namespace qv::tools

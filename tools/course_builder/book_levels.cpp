#include "book_levels.h"

#include "database_file.h"

namespace qv::tools {

QString bookLevelSchema() {
    return QStringLiteral(
        "Create table TB_cBookLevel(ID AUTOINC, Book WideString(50), Level WideString(20));");
}

void writeBookLevels(DatabaseFile& db, const QList<CourseBook>& wordBooks) {
    db.script(bookLevelSchema());
    for (const CourseBook& b : wordBooks)
        if (!b.level.isEmpty())
            db.insert(QStringLiteral("TB_cBookLevel"), {{"Book", b.name}, {"Level", b.level}});
}

}  // namespace qv::tools

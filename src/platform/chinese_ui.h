#pragma once

class QCoreApplication;

namespace qv {

// Qt's own dialogs and menus (file dialogs, standard buttons, context menus) speak the program's
// language whatever the system's: Qt's Chinese translation is installed, with the few captions
// it lacks, and the default locale is Chinese, so the dates, sizes and file types in them read
// like the rest of the screens. False when Qt's translation file is missing; the captions of
// Qt's dialogs then stay in English, the locale is Chinese all the same.
bool UseChineseUi(QCoreApplication& app);

}  // namespace qv

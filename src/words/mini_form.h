#pragma once

#include <QWidget>

#include "app/app_services.h"

namespace qv {

// The small always-on-top word window ("迷你单词"), a window of its own.
class TMiniForm : public QWidget {
    Q_OBJECT
public:
    explicit TMiniForm(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv

#pragma once

#include <QDate>
#include <QString>

namespace qv {

// The feedback message the "用户反馈" button opens in the learner's mail program.
struct FeedbackMail {
    QString address;
    QString subject;
    QString body;  // lines end in CR LF

    static FeedbackMail forDay(const QDate& day);
};

}  // namespace qv

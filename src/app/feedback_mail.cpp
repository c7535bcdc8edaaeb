#include "feedback_mail.h"

#include "version.h"

namespace qv {

FeedbackMail FeedbackMail::forDay(const QDate& day) {
    const QString br = QStringLiteral("\r\n");
    FeedbackMail mail;
    mail.address = QStringLiteral("support@quorvel.com");
    mail.subject = QStringLiteral("《Quorvel》用户反馈信息");
    mail.body = QStringLiteral("Quorvel 开发组，您好：") + br + br + QStringLiteral("     日    期：") +
                day.toString(QStringLiteral("yyyy")) + QStringLiteral("年") +
                day.toString(QStringLiteral("MM")) + QStringLiteral("月") +
                day.toString(QStringLiteral("dd")) + QStringLiteral("日") + br +
                QStringLiteral("     软件名称：Quorvel ") + VersionBuild() + br +
                QStringLiteral("     反馈问题：") + br;
    return mail;
}

}  // namespace qv

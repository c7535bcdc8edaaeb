/*
 * Takes the place of the real desktop in tests: each call stores its argument in a public list and
 * reports success.
 */
#pragma once

#include <QStringList>

#include "platform/desktop.h"

namespace qv::test {

// Records what would have been opened; launches nothing.
class RecordingDesktop : public Desktop {
public:
    QStringList urls, mails, helpTopics, folders;
    bool openUrl(const QString& url) override {
        urls << url;
        return true;
    }
    QStringList mailBodies;
    // Adds to both lists in each call, so an address and its body share an index. The unnamed
    // second argument is not kept.
    bool openMail(const QString& address, const QString&, const QString& body) override {
        mails << address;
        mailBodies << body;
        return true;
    }
    bool openHelp(const QString& topic) override {
        helpTopics << topic;
        return true;
    }
    bool openFolder(const QString& path) override {
        folders << path;
        return true;
    }
};

}  // namespace qv::test

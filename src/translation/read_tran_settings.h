#pragma once

#include "platform/setting.h"

namespace qv::translation {

// The settings of the reading translation module, each key with its one default (its output folder
// is MP3 making's `VoiceOut`/`OutPath`).
class ReadTranSettings {
    IniFile& ini_;  // first: the keys below are built from it

public:
    explicit ReadTranSettings(IniFile& ini) : ini_(ini) {}
    static QString section() { return QStringLiteral("Translate"); }

    // The translation service's host (with ":port" when it is not 80) and the application
    // identifier used when the configuration database holds none. The identifier is never logged
    // or shown.
    Setting<QString> host{ini_, section(), QStringLiteral("Host"),
                          QStringLiteral("api.microsofttranslator.com")};
    Setting<QString> appId{ini_, section(), QStringLiteral("AppId"),
                           QStringLiteral("FEEFCCF630B93C690FD29E0DD0355CB6E95F9A92")};
};

}  // namespace qv::translation

// The settings file reader on any file content, and a write into that content.
#include "fuzz_common.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = qv::fuzz::writeScratch(qv::fuzz::bytes(data, size), QStringLiteral(".ini"));
    qv::IniFile ini(path);
    for (const char* section : {"SystemSet", "WordSteno", ""}) {
        ini.readInteger(section, "Tempo", 0);
        ini.readBool(section, "FirstRun", true);
        ini.readString(section, "BookName", QString());
    }
    ini.writeString("SystemSet", "BackupPath", QStringLiteral("备份"));
    if (ini.readString("SystemSet", "BackupPath", QString()) != QStringLiteral("备份")) {
        // A file we may write must read back what was written.
        if (QFile(path).exists() && QFile::permissions(path) & QFile::WriteOwner) abort();
    }
    return 0;
}

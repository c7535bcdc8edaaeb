#include "platform/plugin_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

namespace qv {

namespace {

#ifdef QUORVEL_INSTALLED_PLUGINS
constexpr const char* kInstalledPlugins = QUORVEL_INSTALLED_PLUGINS;
#else
constexpr const char* kInstalledPlugins = "../lib/quorvel";
#endif

using Entry = const void* (*)(int);

}  // namespace

PluginLibrary::PluginLibrary(QString fileName) : fileName_(std::move(fileName)) {}

// The library stays loaded until the process ends: the tables and code it handed out may still be
// in use by static objects that outlive this one.
PluginLibrary::~PluginLibrary() = default;

QStringList PluginLibrary::folders() {
    const QString forced = qEnvironmentVariable("QUORVEL_PLUGIN_DIR");
    if (!forced.isEmpty()) return {QDir::cleanPath(forced)};
    const QString exe = QCoreApplication::applicationDirPath();
    return {exe, QDir::cleanPath(exe + QLatin1Char('/') + QLatin1String(kInstalledPlugins))};
}

const void* PluginLibrary::entry(int abi) {
    QMutexLocker locker(&lock_);
    if (tried_) return entry_;
    tried_ = true;
    const QStringList searched = folders();
    QString file;
    for (const QString& folder : searched) {
        const QString candidate = QDir(folder).filePath(fileName_);
        if (QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        error_ = QStringLiteral("找不到程序组件 %1（查找过：%2），请重新安装 Quorvel。")
                     .arg(fileName_, searched.join(QStringLiteral("；")));
        return nullptr;
    }
    library_.setFileName(file);
    if (!library_.load()) {
        error_ = QStringLiteral("程序组件 %1 无法载入：%2").arg(file, library_.errorString());
        return nullptr;
    }
    const auto resolved = reinterpret_cast<Entry>(library_.resolve("qv_plugin_entry"));
    const void* table = resolved ? resolved(abi) : nullptr;
    if (!table) {
        error_ = QStringLiteral("程序组件 %1 与本程序的版本不符，请重新安装 Quorvel。").arg(file);
        library_.unload();
        return nullptr;
    }
    entry_ = table;
    return entry_;
}

void PluginLibrary::loadInBackground(int abi) {
    {
        QMutexLocker locker(&lock_);
        if (tried_ || loading_) return;
        loading_ = true;
    }
    QThreadPool::globalInstance()->start([this, abi] { entry(abi); });
}

QString PluginLibrary::error() const {
    QMutexLocker locker(&lock_);
    return error_;
}

QString PluginLibrary::path() const {
    QMutexLocker locker(&lock_);
    return entry_ ? library_.fileName() : QString();
}

}  // namespace qv

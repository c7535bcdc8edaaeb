#pragma once

#include <QLibrary>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace qv {

// A library of the program's own that the first window does not need (the speech engines, the
// charts), loaded the first time it is used rather than at start. It is looked for in the
// executable's folder and, for an installed program, in lib/quorvel beside its bin folder;
// QUORVEL_PLUGIN_DIR, when set, is the only folder searched (tests and benchmarks run from
// folders of their own).
//
// The library exports `extern "C" const void* qv_plugin_entry(int abi)`, giving its table of
// entry points for that ABI number or nullptr when it was built for another one.
class PluginLibrary {
public:
    // `fileName` as it is in the folder ("quorvel_speech.so").
    explicit PluginLibrary(QString fileName);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The library's table for `abi`, loaded once (from any thread); nullptr when it cannot be
    // had, and error() then says why, in Chinese. A failure is not retried.
    const void* entry(int abi);
    template <class Api>
    const Api* api() {
        return static_cast<const Api*>(entry(Api::kAbi));
    }
    QString error() const;
    // Starts entry(abi) on a worker of the global thread pool, unless it was tried or started
    // already, so that the library is loaded by the time it is used. It is still loaded once: an
    // entry() on another thread meanwhile waits for the worker's load, or makes it first.
    void loadInBackground(int abi);
    // Where it was loaded from; empty until then.
    QString path() const;

    // The folders searched, in order.
    static QStringList folders();

private:
    mutable QMutex lock_;
    const QString fileName_;
    QLibrary library_;
    bool tried_ = false;
    bool loading_ = false;
    const void* entry_ = nullptr;
    QString error_;
};

}  // namespace qv

#include "session.h"

#include <QMutexLocker>

namespace qv::data {

namespace {
// Database names are matched without regard to letter case, as the program spells them freely.
QString keyOf(const QString& name) {
    return name.toUpper();
}
}  // namespace

Session::Session() : memory_(std::make_unique<Database>(QStringLiteral("MEMORY"))) {
    memory_->setInMemory(true);
}

Session::~Session() {
    // Datasets may outlive the session; close them while their connections still exist.
    memory_->closeDatasets();
    for (auto& entry : databases_) entry.second->closeDatasets();
}

Database& Session::database(const QString& databaseName) {
    if (Database* db = find(databaseName)) return *db;
    QMutexLocker lock(&mutex_);
    auto& slot = databases_[keyOf(databaseName)];
    if (!slot) slot = std::make_unique<Database>(databaseName);
    return *slot;
}

Database* Session::find(const QString& databaseName) const {
    if (keyOf(databaseName) == keyOf(memory_->databaseName())) return memory_.get();
    QMutexLocker lock(&mutex_);
    const auto it = databases_.find(keyOf(databaseName));
    return it == databases_.end() ? nullptr : it->second.get();
}

}  // namespace qv::data

#pragma once

#include <QString>
#include <type_traits>

#include "platform/ini_file.h"

namespace qv {

// One key of a settings section with its one default. Every reader of the key goes through the
// same object, so an absent key reads the same everywhere and what a screen shows is what runs.
// Reads and writes go straight to the file, as every other use of the settings file does.
template <class T>
class Setting {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString>,
                  "settings hold integers, booleans or texts");

public:
    Setting(IniFile& ini, const QString& section, const QString& key, T defaultValue)
        : ini_(&ini), section_(section), key_(key), default_(std::move(defaultValue)) {}

    T get() const {
        if constexpr (std::is_same_v<T, int>)
            return ini_->readInteger(section_, key_, default_);
        else if constexpr (std::is_same_v<T, bool>)
            return ini_->readBool(section_, key_, default_);
        else
            return ini_->readString(section_, key_, default_);
    }
    bool set(const T& value) const {
        if constexpr (std::is_same_v<T, int>)
            return ini_->writeInteger(section_, key_, value);
        else if constexpr (std::is_same_v<T, bool>)
            return ini_->writeBool(section_, key_, value);
        else
            return ini_->writeString(section_, key_, value);
    }
    T operator()() const { return get(); }

    const QString& section() const { return section_; }
    const QString& key() const { return key_; }
    const T& defaultValue() const { return default_; }

private:
    IniFile* ini_;
    QString section_;
    QString key_;
    T default_;
};

}  // namespace qv

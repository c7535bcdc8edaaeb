#pragma once

#include <QObject>

#include "lesson/header_view.h"
#include "platform/setting.h"

namespace qv::lesson {

// The keys behind a playback header: the two repetition counts, the pause and the three options.
struct HeaderKeys {
    const Setting<int>& foreignCount;
    const Setting<int>& chineseCount;
    const Setting<int>& pauseSeconds;
    const Setting<bool>& speakChinese;
    const Setting<bool>& randomOrder;
    const Setting<bool>& mute;
};

// The header of a module that plays its list aloud, as the learner changes it: every change is
// what playback uses from then on, and is written to its key unless the module is filling the
// header itself (`loading`). A new order asks for the lesson to be loaded again.
class HeaderOptions : public QObject {
    Q_OBJECT
public:
    HeaderOptions(const HeaderKeys& keys, const bool& loading, QObject* parent = nullptr)
        : QObject(parent), keys_(keys), loading_(loading) {}

    const HeaderView& view() const { return view_; }
    // Shows a whole header (the module's own filling, never written back).
    void show(const HeaderView& h) {
        view_ = h;
        emit shown(view_);
    }

    void setForeignCount(int n) { keep(view_.foreignCount, n, keys_.foreignCount); }
    void setChineseCount(int n) { keep(view_.chineseCount, n, keys_.chineseCount); }
    void setPauseSeconds(int n) { keep(view_.pauseSeconds, n, keys_.pauseSeconds); }
    void setSpeakChinese(bool on) { keep(view_.speakChinese, on, keys_.speakChinese); }
    void setMute(bool on) { keep(view_.mute, on, keys_.mute); }
    void setRandomOrder(bool on) {
        if (keep(view_.randomOrder, on, keys_.randomOrder)) emit reloadWanted();
    }

signals:
    void shown(const qv::lesson::HeaderView& view);
    void reloadWanted();

private:
    template <class T>
    bool keep(T& field, T value, const Setting<T>& key) {
        field = value;
        if (loading_) return false;
        key.set(value);
        return true;
    }

    HeaderKeys keys_;
    const bool& loading_;
    HeaderView view_;
};

}  // namespace qv::lesson

#include "media/codec_library.h"

#include <atomic>

#include "platform/plugin_library.h"

namespace qv::media {

namespace {

std::atomic<const CodecTable*> linkedTable{nullptr};

PluginLibrary& library() {
    static PluginLibrary codecs(QStringLiteral("quorvel_codecs.so"));
    return codecs;
}

}  // namespace

const CodecTable* Codecs() {
    if (const CodecTable* linked = linkedTable.load(std::memory_order_acquire)) return linked;
    return library().api<CodecTable>();
}

QString CodecError() {
    if (linkedTable.load(std::memory_order_acquire)) return {};
    const QString why = library().error();
    return why.isEmpty() ? QString() : QStringLiteral("无法读写声音：%1").arg(why);
}

void UseCodecs(const CodecTable* table) {
    linkedTable.store(table, std::memory_order_release);
}

void PrepareCodecs() {
    if (!linkedTable.load(std::memory_order_acquire)) library().loadInBackground(CodecTable::kAbi);
}

}  // namespace qv::media

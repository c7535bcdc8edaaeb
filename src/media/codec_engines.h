#pragma once

#include "media/codec_library.h"

namespace qv::media {

// The codecs compiled into this program (qv_codec_engines): the codec library hands out this
// table, and programs that link it in (the course builder, the fuzzers) give it to UseCodecs.
const CodecTable& LinkedCodecs();

}  // namespace qv::media

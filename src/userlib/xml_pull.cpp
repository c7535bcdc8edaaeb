#include "xml_pull.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv::userlib {

namespace {

constexpr std::size_t npos = std::string::npos;

// Workbook parts nest a handful of levels and carry a few namespace declarations on the root;
// these caps keep a hostile part from growing the element stack or making the duplicate-attribute
// check quadratic.
constexpr std::size_t kMaxDepth = 1024;
constexpr std::size_t kMaxAttributes = 256;
// "&#x0010FFFF;" and the like: a longer reference is refused rather than scanned for its ';'.
constexpr std::size_t kMaxReference = 16;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Any byte of a multi-byte UTF-8 character may be part of a name: the UTF-8 check has already
// refused what is not a character, and no workbook names its elements outside ASCII anyway.
bool isNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A name at d[i..end), "local" or "prefix:local"; advances i past it.
bool readName(const char* d, std::size_t& i, std::size_t end, std::string_view& qualified,
              std::string_view& local) {
    const std::size_t start = i;
    std::size_t colon = npos;
    while (i < end) {
        const auto c = static_cast<unsigned char>(d[i]);
        if (c == ':') {
            if (colon != npos) return false;
            colon = i;
        } else if (!isNameChar(c)) {
            break;
        }
        ++i;
    }
    const std::size_t localStart = colon == npos ? start : colon + 1;
    if (localStart >= i || !isNameStart(static_cast<unsigned char>(d[localStart])) ||
        !isNameStart(static_cast<unsigned char>(d[start])))
        return false;
    qualified = std::string_view(d + start, i - start);
    local = std::string_view(d + localStart, i - localStart);
    return true;
}

bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::size_t putUtf8(std::uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The character a reference's body ("amp", "#38", "#x26") stands for; 0 when it is none we read.
std::uint32_t referenceChar(std::string_view ref) {
    if (ref == "amp") return '&';
    if (ref == "lt") return '<';
    if (ref == "gt") return '>';
    if (ref == "quot") return '"';
    if (ref == "apos") return '\'';
    if (ref.size() < 2 || ref[0] != '#') return 0;
    const bool hex = ref[1] == 'x';
    const std::size_t first = hex ? 2 : 1;
    if (first >= ref.size()) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = first; i < ref.size(); ++i) {
        const char c = ref[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = std::uint32_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = std::uint32_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = std::uint32_t(c - 'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF) return 0;
    }
    return isXmlChar(value) ? value : 0;
}

// Resolves the references of d[begin..end) and turns its line ends into "\n" (in an attribute
// value every line end, tab and newline into a space), as XML asks, in place: no reference is
// shorter than the UTF-8 of its character, so the output never overtakes the input. Returns the
// new end, or npos for a malformed or unknown reference.
std::size_t decode(char* d, std::size_t begin, std::size_t end, bool attribute, bool references) {
    std::size_t out = begin;
    for (std::size_t i = begin; i < end;) {
        const char c = d[i];
        if (c == '\r') {
            i += (i + 1 < end && d[i + 1] == '\n') ? 2 : 1;
            d[out++] = attribute ? ' ' : '\n';
        } else if (attribute && (c == '\n' || c == '\t')) {
            d[out++] = ' ';
            ++i;
        } else if (c == '&' && references) {
            const std::size_t limit = std::min(end, i + kMaxReference);
            const void* semi = std::memchr(d + i + 1, ';', limit - (i + 1));
            if (!semi) return npos;
            const std::size_t at = std::size_t(static_cast<const char*>(semi) - d);
            const std::uint32_t ch = referenceChar(std::string_view(d + i + 1, at - i - 1));
            if (ch == 0) return npos;
            out += putUtf8(ch, d + out);
            i = at + 1;
        } else {
            d[out++] = c;
            ++i;
        }
    }
    return out;
}

bool needsDecoding(const char* d, std::size_t size, bool attribute) {
    if (std::memchr(d, '&', size) || std::memchr(d, '\r', size)) return true;
    return attribute && (std::memchr(d, '\n', size) || std::memchr(d, '\t', size));
}

// The end of d[begin..end) once its references and line ends are decoded in place (untouched
// when it holds none), or npos for a malformed or unknown reference.
std::size_t decodedEnd(char* d, std::size_t begin, std::size_t end, bool attribute) {
    if (!needsDecoding(d + begin, end - begin, attribute)) return end;
    return decode(d, begin, end, attribute, true);
}

// Whether the bytes at hand could still be the start of pattern (they may be fewer than it).
bool couldStartWith(std::string_view have, std::string_view pattern) {
    const std::size_t n = std::min(have.size(), pattern.size());
    return have.substr(0, n) == pattern.substr(0, n);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void XmlPullReader::addData(const char* data, std::size_t size) {
    if (error_) return;
    // Drop what was read: an unfinished token moves to the front, so the buffer stays about one
    // chunk long however long the part is.
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        validated_ = validated_ > pos_ ? validated_ - pos_ : 0;
        pos_ = 0;
    }
    buf_.append(data, size);
    validateUtf8();
}

// Checks the new bytes once, as they arrive, so the tokens need no check of their own. A
// character cut by the end of a chunk is checked when its rest arrives.
void XmlPullReader::validateUtf8() {
    const auto* d = reinterpret_cast<const unsigned char*>(buf_.data());
    const std::size_t n = buf_.size();
    std::size_t i = validated_;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, d + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = d[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range also refuses overlong forms, surrogates and values past U+10FFFF.
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            fail("bad UTF-8");
            return;
        }
        if (i + length > n) break;
        if (d[i + 1] < low || d[i + 1] > high) {
            fail("bad UTF-8");
            return;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((d[i + k] & 0xC0) != 0x80) {
                fail("bad UTF-8");
                return;
            }
        }
        i += length;
    }
    validated_ = i;
}

std::string_view XmlPullReader::attribute(std::string_view localName) const {
    for (const XmlAttribute& a : attributes_)
        if (a.name == localName) return a.value;
    return {};
}

XmlPullReader::Token XmlPullReader::next() {
    if (error_) return Token::Error;
    if (pendingEnd_) {
        pendingEnd_ = false;
        attributes_.clear();
        token_ = Token::EndElement;
        return token_;
    }
    for (;;) {
        if (pos_ >= buf_.size()) {
            if (!finished_) return needData();
            if (validated_ != buf_.size()) return fail("bad UTF-8");
            if (!rootSeen_) return fail("no root element");
            if (!openStarts_.empty()) return fail("the document ends inside an element");
            token_ = Token::EndDocument;
            return token_;
        }
        if (!started_ && !bomChecked_) {
            const std::string_view bom = "\xEF\xBB\xBF";
            const std::string_view have(buf_.data() + pos_, buf_.size() - pos_);
            if (have.size() < bom.size() && couldStartWith(have, bom) && !finished_) return needData();
            if (have.substr(0, bom.size()) == bom) pos_ += bom.size();
            bomChecked_ = true;
            continue;
        }
        const bool produced = buf_[pos_] == '<' ? readMarkup() : readText();
        if (produced) return token_;
    }
}

XmlPullReader::Token XmlPullReader::fail(const char* why) {
    if (!error_) error_ = why;
    token_ = Token::Error;
    return token_;
}

XmlPullReader::Token XmlPullReader::needData() {
    if (finished_) return fail("the document ends inside a token");
    token_ = Token::NeedData;
    return token_;
}

void XmlPullReader::consume(std::size_t to) {
    pos_ = to;
    scanned_ = 0;
    quote_ = 0;
    started_ = true;
}

// Searches for the terminator of the token at pos_, from where an earlier search of the same
// token stopped, so a long token arriving in many chunks is scanned once, not once per chunk.
bool XmlPullReader::findEnd(std::string_view terminator, std::size_t from, std::size_t& at) {
    const std::size_t start = pos_ + std::max(from, scanned_);
    at = std::string_view(buf_).find(terminator, start);
    if (at != npos) return true;
    const std::size_t searched = buf_.size() - pos_;
    // The terminator may be cut by the chunk's end: search its possible start again.
    scanned_ = std::max(from, searched >= terminator.size() ? searched - (terminator.size() - 1) : 0);
    return false;
}

// The '>' that ends the start tag at pos_, skipping quoted attribute values (which may hold '>').
XmlPullReader::TagEnd XmlPullReader::findTagEnd(std::size_t& at) {
    const char* d = buf_.data();
    for (std::size_t i = pos_ + std::max<std::size_t>(1, scanned_); i < buf_.size(); ++i) {
        const char c = d[i];
        if (c == '<') return TagEnd::Bad;
        if (quote_) {
            if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '>') {
            at = i;
            return TagEnd::Found;
        }
    }
    scanned_ = buf_.size() - pos_;
    return TagEnd::More;
}

bool XmlPullReader::readText() {
    const std::size_t n = buf_.size();
    char* d = buf_.data();
    const std::size_t from = pos_ + scanned_;
    const void* lt = std::memchr(d + from, '<', n - from);
    if (!lt && !finished_) {
        scanned_ = n - pos_;
        needData();
        return true;
    }
    const std::size_t end = lt ? std::size_t(static_cast<const char*>(lt) - d) : n;
    if (openStarts_.empty()) {
        for (std::size_t i = pos_; i < end; ++i)
            if (!isSpace(d[i])) {
                fail(rootSeen_ ? "text after the root element" : "text before the root element");
                return true;
            }
        consume(end);
        return false;
    }
    if (!lt) {
        fail("the document ends inside an element");
        return true;
    }
    const std::size_t stop = decodedEnd(d, pos_, end, false);
    if (stop == npos) {
        fail("a malformed or unknown reference");
        return true;
    }
    text_ = std::string_view(d + pos_, stop - pos_);
    consume(end);
    token_ = Token::Characters;
    return true;
}

bool XmlPullReader::readMarkup() {
    const std::string_view have(buf_.data() + pos_, buf_.size() - pos_);
    if (have.size() < 2) {
        needData();
        return true;
    }
    std::size_t at = 0;
    switch (have[1]) {
        case '?':
            if (!findEnd("?>", 2, at)) break;
            return readInstruction(at);
        case '/':
            if (!findEnd(">", 2, at)) break;
            return readEndTag(at);
        case '!': {
            constexpr std::string_view comment = "<!--", cdata = "<![CDATA[";
            if (couldStartWith(have, comment)) {
                if (have.size() < comment.size() || !findEnd("-->", comment.size(), at)) break;
                consume(at + 3);
                return false;
            }
            if (couldStartWith(have, cdata)) {
                if (have.size() < cdata.size()) break;
                if (openStarts_.empty()) {
                    fail("CDATA outside the root element");
                    return true;
                }
                if (!findEnd("]]>", cdata.size(), at)) break;
                const std::size_t begin = pos_ + cdata.size();
                const std::size_t stop = decode(buf_.data(), begin, at, false, false);
                text_ = std::string_view(buf_.data() + begin, stop - begin);
                consume(at + 3);
                token_ = Token::Characters;
                return true;
            }
            // A DOCTYPE could declare entities that expand without end; no workbook has one.
            fail("a DOCTYPE or other declaration");
            return true;
        }
        default:
            switch (findTagEnd(at)) {
                case TagEnd::Found:
                    return readStartTag(at);
                case TagEnd::Bad:
                    fail("a malformed start tag");
                    return true;
                case TagEnd::More:
                    break;
            }
    }
    needData();
    return true;
}

bool XmlPullReader::readInstruction(std::size_t end) {
    const char* d = buf_.data();
    std::size_t i = pos_ + 2;
    std::string_view target, local;
    if (!readName(d, i, end, target, local) || (i < end && !isSpace(d[i]))) {
        fail("a malformed processing instruction");
        return true;
    }
    if (equalsNoCase(target, "xml")) {
        if (started_ || target != "xml") {
            fail("a misplaced XML declaration");
            return true;
        }
        // The bytes are read as UTF-8 whatever the declaration says: one that says otherwise
        // would be misread, so it is refused.
        const std::string_view declaration(d + i, end - i);
        const std::size_t e = declaration.find("encoding");
        if (e != npos) {
            std::size_t q = e + 8;
            while (q < declaration.size() && (isSpace(declaration[q]) || declaration[q] == '=')) ++q;
            const char quote = q < declaration.size() ? declaration[q] : 0;
            const std::size_t close = quote ? declaration.find(quote, q + 1) : npos;
            if ((quote != '"' && quote != '\'') || close == npos ||
                !equalsNoCase(declaration.substr(q + 1, close - q - 1), "utf-8")) {
                fail("an encoding other than UTF-8");
                return true;
            }
        }
    }
    consume(end + 2);
    return false;
}

bool XmlPullReader::readEndTag(std::size_t end) {
    const char* d = buf_.data();
    std::size_t i = pos_ + 2;
    if (!readName(d, i, end, qualifiedName_, name_)) {
        fail("a malformed end tag");
        return true;
    }
    while (i < end && isSpace(d[i])) ++i;
    if (i != end) {
        fail("a malformed end tag");
        return true;
    }
    if (openStarts_.empty() || std::string_view(openNames_).substr(openStarts_.back()) != qualifiedName_) {
        fail("an end tag that closes no open element");
        return true;
    }
    openNames_.resize(openStarts_.back());
    openStarts_.pop_back();
    attributes_.clear();
    consume(end + 1);
    token_ = Token::EndElement;
    return true;
}

bool XmlPullReader::readStartTag(std::size_t at) {
    char* d = buf_.data();
    if (rootSeen_ && openStarts_.empty()) {
        fail("a second root element");
        return true;
    }
    std::size_t i = pos_ + 1;
    if (!readName(d, i, at, qualifiedName_, name_)) {
        fail("a malformed start tag");
        return true;
    }
    const bool empty = d[at - 1] == '/';
    const std::size_t end = empty ? at - 1 : at;
    attributes_.clear();
    for (;;) {
        const std::size_t before = i;
        while (i < end && isSpace(d[i])) ++i;
        if (i >= end) break;
        XmlAttribute a;
        if (i == before || !readName(d, i, end, a.qualifiedName, a.name)) {
            fail("a malformed attribute");
            return true;
        }
        while (i < end && isSpace(d[i])) ++i;
        if (i >= end || d[i] != '=') {
            fail("an attribute without a value");
            return true;
        }
        ++i;
        while (i < end && isSpace(d[i])) ++i;
        const char quote = i < end ? d[i] : 0;
        const void* close =
            (quote == '"' || quote == '\'') ? std::memchr(d + i + 1, quote, end - i - 1) : nullptr;
        if (!close) {
            fail("an attribute value without quotes");
            return true;
        }
        const std::size_t begin = i + 1;
        const std::size_t valueEnd = std::size_t(static_cast<const char*>(close) - d);
        const std::size_t stop = decodedEnd(d, begin, valueEnd, true);
        if (stop == npos) {
            fail("a malformed or unknown reference");
            return true;
        }
        a.value = std::string_view(d + begin, stop - begin);
        for (const XmlAttribute& other : attributes_) {
            if (other.qualifiedName == a.qualifiedName) {
                fail("a repeated attribute");
                return true;
            }
        }
        if (attributes_.size() >= kMaxAttributes) {
            fail("too many attributes");
            return true;
        }
        attributes_.push_back(a);
        i = valueEnd + 1;
    }
    if (openStarts_.size() >= kMaxDepth) {
        fail("elements nested too deeply");
        return true;
    }
    rootSeen_ = true;
    if (empty) {
        pendingEnd_ = true;
    } else {
        openStarts_.push_back(openNames_.size());
        openNames_.append(qualifiedName_);
    }
    consume(at + 1);
    token_ = Token::StartElement;
    return true;
}

}  // namespace qv::userlib

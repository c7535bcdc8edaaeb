#pragma once

#include <QByteArray>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::userlib {

// One attribute of the current start element, as views into the reader's buffer.
struct XmlAttribute {
    std::string_view qualifiedName;
    std::string_view name;   // the local name, after any namespace prefix
    std::string_view value;  // UTF-8, references resolved, line ends and tabs as spaces
};

// A small, strict, streaming XML pull reader for the parts of a workbook. It is fed UTF-8 bytes
// in chunks of any size and hands out tokens whose names, attributes and text are views into its
// own buffer, so a sheet of a million cells is read without a string per cell.
//
// It reads what workbooks contain (declaration, processing instructions, comments, CDATA,
// prefixed names, both quote styles, the five named entities and character references) and
// refuses, for good, what they never need and what could be abused: a DOCTYPE (so no entity
// declarations and no entity expansion), unknown entities, malformed or unbalanced tags, text
// outside the root element, bad UTF-8, and a document that ends early. Namespace prefixes are
// not resolved: callers match on local names.
class XmlPullReader {
public:
    enum class Token {
        StartElement,  // also for <a/>, which is followed by its EndElement
        EndElement,
        Characters,   // text or CDATA; one text run may come as several tokens
        EndDocument,  // the data ended after a complete document
        NeedData,     // call addData() or finish(), then next() again
        Error,        // the document is malformed; every later call returns Error too
    };

    // Appends the next bytes of the document. Invalidates the views of the current token.
    void addData(const char* data, std::size_t size);
    void addData(const QByteArray& data) { addData(data.constData(), std::size_t(data.size())); }
    // No more data will come: whatever is unfinished is now an error.
    void finish() { finished_ = true; }

    Token next();

    // The current token. Views stay valid until the next call of next() or addData().
    Token token() const { return token_; }
    bool isStart(std::string_view localName) const {
        return token_ == Token::StartElement && name_ == localName;
    }
    bool isEnd(std::string_view localName) const { return token_ == Token::EndElement && name_ == localName; }
    std::string_view name() const { return name_; }  // local name of a start or end element
    std::string_view qualifiedName() const { return qualifiedName_; }
    std::string_view text() const { return text_; }  // of Characters, UTF-8
    const std::vector<XmlAttribute>& attributes() const { return attributes_; }
    // The value of the start element's attribute with this local name; empty when it has none.
    std::string_view attribute(std::string_view localName) const;
    // Why the document was refused (for tests and logs; never shown to the learner).
    const char* errorString() const { return error_; }

private:
    enum class TagEnd { Found, More, Bad };
    // The readers return true when next() should return token_ (which may be NeedData or Error),
    // false when they skipped something (a comment, whitespace outside the root) and read on.
    Token fail(const char* why);
    Token needData();
    bool readText();
    bool readMarkup();
    bool readStartTag(std::size_t at);
    bool readEndTag(std::size_t end);
    bool readInstruction(std::size_t end);
    bool findEnd(std::string_view terminator, std::size_t from, std::size_t& at);
    TagEnd findTagEnd(std::size_t& at);
    void validateUtf8();
    void consume(std::size_t to);

    std::string buf_;
    std::size_t pos_ = 0;        // where the next token starts in buf_
    std::size_t scanned_ = 0;    // how far past pos_ an unfinished token was searched already
    char quote_ = 0;             // the open quote at scanned_ inside an unfinished start tag
    std::size_t validated_ = 0;  // bytes of buf_ checked as UTF-8
    bool finished_ = false;
    bool started_ = false;  // something of the document was read (the declaration must come first)
    bool bomChecked_ = false;
    bool rootSeen_ = false;
    bool pendingEnd_ = false;  // the current start element was empty: its end comes next
    const char* error_ = nullptr;

    // The open elements' qualified names, one after another, to match each end tag.
    std::string openNames_;
    std::vector<std::size_t> openStarts_;

    Token token_ = Token::NeedData;
    std::string_view name_, qualifiedName_, text_;
    std::vector<XmlAttribute> attributes_;
};

}  // namespace qv::userlib

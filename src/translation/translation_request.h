#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::translation {

// The two language lists of the reading translation screen, with the service's code of each entry.
// The lists differ in order ("from" starts with English, "to" with simplified Chinese), so a swap
// matches entries by their text.
struct TranslationLanguages {
    static const QStringList& fromNames();  // 英语, 汉语（简体）, 汉语（繁体）
    static const QStringList& toNames();    // 汉语（简体）, 汉语（繁体）, 英语
    // The service's codes ("en", "zh-CHS", "zh-CHT"); an index outside the list gives the first entry's.
    static QString fromCode(int index);
    static QString toCode(int index);
    static bool isEnglish(const QString& name);
    // The indexes after the swap button: "from" takes the entry named like the current "to" and the
    // other way round.
    static void swap(int& fromIndex, int& toIndex);
};

// Every UTF-8 byte of the text as "%" and two upper-case hexadecimal digits, letters and digits
// included ("abc" → "%61%62%63").
QByteArray PercentEncodeEveryByte(const QString& text);

// Where the service lives: a host name, optionally with ":port".
struct TranslationEndpoint {
    QString host;
    QString appId;
};

// The request target of one translation: the service's path and the query in the service's order
// (appId, text, from, to), e.g. "http://host/V2/http.svc/Translate?appId=..&text=%61&from=en&to=zh-CHS".
QByteArray TranslationUrl(const TranslationEndpoint& endpoint, const QString& text, const QString& fromCode,
                          const QString& toCode);

// Reads the service's answer: an XML document whose document element (<string>) holds the
// translation. Anything else (an error page, garbage, an empty body) is not a translation.
struct TranslationAnswer {
    bool ok = false;
    QString text;
};
TranslationAnswer ParseTranslationAnswer(const QByteArray& body);

}  // namespace qv::translation

#pragma once

#include "core/textencoding.h"

#include <QByteArray>
#include <QByteArrayView>

// Decides the encoding of a site file from all of its bytes, fed in pieces of any size.
//
// A byte-order mark decides first (UTF-8, UTF-16 LE or BE). Then the user's choice, when it is
// not Auto. Otherwise the file is GBK, unless all three hold: it is valid UTF-8; read as GBK it
// has a character outside GB2312 (the common hanzi and the punctuation, Latin, Greek and
// Cyrillic rows of GBK) or a byte GBK cannot read; read as UTF-8 it has only letters, marks,
// digits, punctuation and spaces. Then it is UTF-8.
class EncodingDetector
{
public:
    explicit EncodingDetector(TextEncoding choice = TextEncoding::Auto);

    void feed(const char *data, qsizetype size);
    void feed(QByteArrayView bytes) { feed(bytes.data(), bytes.size()); }
    // The encoding of everything fed so far, taken as the whole file.
    TextEncoding result() const;
    // Length of the byte-order mark that decided, 0 without one.
    qsizetype byteOrderMarkLength() const;

    static TextEncoding detect(QByteArrayView bytes, TextEncoding choice = TextEncoding::Auto);

private:
    TextEncoding markedEncoding() const;
    void scan(const unsigned char *p, const unsigned char *end);
    void readGbk(unsigned char b);
    void readUtf8(unsigned char b);
    bool decided() const { return m_utf8Invalid || m_utf8Uncommon; }

    const TextEncoding m_choice;
    QByteArray m_head; // the first three bytes, for the byte-order mark
    // Reading as GBK: a lead byte waiting for its trail; any character outside GB2312.
    int m_gbkLead = -1;
    bool m_gbkUncommon = false;
    // Reading as UTF-8: continuation bytes still due, the code point so far and its least value.
    int m_utf8Due = 0;
    char32_t m_codePoint = 0;
    char32_t m_least = 0;
    bool m_utf8Invalid = false;
    bool m_utf8Uncommon = false;
};

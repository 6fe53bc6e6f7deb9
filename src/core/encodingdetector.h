#pragma once

#include "core/textencoding.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct uchardet;

// Decides the encoding of a site file from all of its bytes, fed in pieces of any size.
//
// A byte-order mark decides first (UTF-8, UTF-16 LE or BE). Then the user's choice, when it is
// not Auto. Otherwise the file is GBK, unless it is valid UTF-8 that reads as UTF-8 with only
// letters, marks, digits, punctuation and spaces, and one of these holds:
// - read as GBK it has a character outside GB2312 (the common hanzi and the punctuation, Latin,
//   Greek and Cyrillic rows of GBK) or a byte GBK cannot read;
// - its bytes read as GB2312 too, but as UTF-8 every non-ASCII character is a Latin letter in a
//   word with ASCII letters ("café", "münchen"), and uchardet does not take it for a Chinese,
//   Japanese or Korean encoding.
// Then it is UTF-8. Bytes that read both ways are GBK unless they read as Latin words, so a GBK
// file of hanzi is never read as UTF-8.
class EncodingDetector
{
public:
    explicit EncodingDetector(TextEncoding choice = TextEncoding::Auto);
    ~EncodingDetector();
    EncodingDetector(const EncodingDetector &) = delete;
    EncodingDetector &operator=(const EncodingDetector &) = delete;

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
    // The words of the UTF-8 reading: a run of letters ends at any other character.
    void asciiSpan(const unsigned char *from, const unsigned char *to);
    void endWord();
    bool decided() const { return m_utf8Invalid || m_utf8Uncommon; }
    // Whether uchardet takes what it was fed for a Chinese, Japanese or Korean encoding.
    bool uchardetSaysCjk() const;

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
    // The UTF-8 reading as Latin words: a non-ASCII character that is no Latin letter, or a
    // word of them without an ASCII letter, clears it.
    bool m_sawNonAscii = false;
    bool m_latinWords = true;
    bool m_wordHasAscii = false;
    bool m_wordHasLatin = false;
    struct UchardetDeleter
    {
        void operator()(uchardet *u) const;
    };
    std::unique_ptr<uchardet, UchardetDeleter> m_uchardet;
    qint64 m_uchardetFed = 0;
};

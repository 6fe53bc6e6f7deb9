#pragma once

#include <QByteArray>
#include <QString>

// Conversions between the GBK code page (936) that every text of the engine, the table and the
// files uses, and Unicode. Characters GBK cannot hold become "?". Stateless: safe from any thread.
class Gbk
{
public:
    static QByteArray fromUnicode(const QString &text);
    static QString toUnicode(const QByteArray &gbk);
    // UTF-8 bytes to GBK bytes.
    static QByteArray fromUtf8(const QByteArray &utf8);
    // True when the bytes are valid UTF-8 (ASCII included).
    static bool isValidUtf8(const char *data, qsizetype size);
    static bool isValidUtf8(const QByteArray &bytes)
    {
        return isValidUtf8(bytes.constData(), bytes.size());
    }
    // True when byte b starts a double-byte GBK character.
    static bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
};

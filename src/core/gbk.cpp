/*
 * Converts between Unicode and GBK through Qt's string codecs, with UTF-8 going by way of a
 * QString, and checks by its own decoding whether bytes are valid UTF-8.
 */
#include "core/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kCodec = "GBK";
}

QByteArray Gbk::fromUnicode(const QString &text)
{
    QStringEncoder encoder(kCodec);
    return encoder.encode(text);
}

QString Gbk::toUnicode(const QByteArray &gbk)
{
    QStringDecoder decoder(kCodec);
    return decoder.decode(gbk);
}

QByteArray Gbk::fromUtf8(const QByteArray &utf8)
{
    return fromUnicode(QString::fromUtf8(utf8));
}

bool Gbk::isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // A character cut off at the end is invalid; this test also keeps p[i] inside the data.
        if (end - p <= extra)
            return false;
        // The mask keeps the lead byte's payload: E4 BD A0 has extra 2, mask 0x0F, and cp goes
        // 0x4, 0x13D, 0x4F60.
        unsigned cp = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // min refuses overlong forms: C0 80 gives 0, below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

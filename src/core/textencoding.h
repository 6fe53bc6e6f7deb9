#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The encodings of the files the program reads and writes. Auto is a choice only: the site
// import guesses (EncodingDetector); every other value names bytes.
enum class TextEncoding : quint8 { Auto, Gbk, Utf8, Utf16Le, Utf16Be };

namespace TextEncodings {

// "auto", "gbk", "utf-8" (any case, "utf8" too); nothing for any other name.
std::optional<TextEncoding> fromName(QStringView name);
QString name(TextEncoding encoding);
// The byte-order mark a file in that encoding may start with; empty for GBK and Auto.
QByteArrayView byteOrderMark(TextEncoding encoding);
// The bytes as text, a leading byte-order mark of the encoding skipped. Auto decodes as GBK.
QString decode(QByteArrayView bytes, TextEncoding encoding);

} // namespace TextEncodings

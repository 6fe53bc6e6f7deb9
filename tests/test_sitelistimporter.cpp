#include "core/gbk.h"
#include "table/importedlist.h"
#include "table/listcleaner.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"
#include "table/sitetextencoder.h"

#include <QFile>

#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray gbk(const QString &text)
{
    return Gbk::fromUnicode(text);
}

QByteArray utf16(const QString &text, QStringConverter::Encoding e)
{
    return QStringEncoder(e).encode(text);
}

struct Row
{
    QByteArray site;
    CellState status;

    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &r, std::ostream *os)
{
    *os << "{" << r.site.toHex().constData() << " \"" << r.site.constData() << "\", "
        << static_cast<int>(r.status) << "}";
}

std::vector<Row> rowsOf(const ResultModel &model)
{
    std::vector<Row> out;
    for (int r = 0; r < model.rows(); ++r)
        out.push_back({model.site(r), model.state(r, ResultModel::ColStatus)});
    return out;
}

class Import : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("sites%1.txt").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    LoadOutcome loadBytes(const QByteArray &bytes) { return load(write(bytes)); }
    LoadOutcome load(const QString &path)
    {
        return SiteListImporter::loadSiteList(path, rules, model);
    }

    QTemporaryDir dir;
    int files = 0;
    ImportRules rules {QByteArray(), 1, 63, false};
    ResultModel model;
};

TEST(SiteListImporter, NormaliseLine)
{
    const QByteArray stop = gbk(QStringLiteral("。"));
    const struct
    {
        QByteArray line;
        QByteArray site;
    } cases[] = {
        {"  HTTP://Site" + stop + "EXAMPLE/path  ", "site.example/path"},
        {"https://Secure.Example", "https://secure.example"},
        {"\t\v\fWWW.A.COM\r\n", "www.a.com"},
        {"http://http://a.com", "a.com"},
        // One pass, left to right: what the removal joins up is not removed again.
        {"hthttp://tp://a.com", "http://a.com"},
        {"a.com/?u=http://b.com", "a.com/?u=b.com"},
        {"", ""},
        {"   \r", ""},
        {"a b.com", "a b.com"},
        // Trail bytes that look like "h" or "A", and a "。" made of two characters' halves,
        // are left as they are.
        {QByteArray("\x81http://x.com"), QByteArray("\x81http://x.com")},
        {QByteArray("\xC4\x41.COM"), QByteArray("\xC4\x41.com")},
        {gbk(QStringLiteral("啊Ａ.com")), gbk(QStringLiteral("啊Ａ.com"))},
        {gbk(QStringLiteral("中文")) + stop + "CN", gbk(QStringLiteral("中文.cn"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteListImporter::normaliseLine(c.line), c.site) << c.line.toHex().constData();
}

TEST(SiteListImporter, isFormatValid)
{
    EXPECT_TRUE(SiteListImporter::isFormatValid("a.b"));
    EXPECT_TRUE(SiteListImporter::isFormatValid("."));
    EXPECT_FALSE(SiteListImporter::isFormatValid("localhost"));
    EXPECT_FALSE(SiteListImporter::isFormatValid(""));
    EXPECT_FALSE(SiteListImporter::isFormatValid("a .b"));
}

TEST(SiteListImporter, isIgnored)
{
    const struct
    {
        const char *list;
        const char *site;
        bool ignored;
    } cases[] = {
        {"shop news", "myshop.example", true},
        {"shop news", "daily-news.example", true},
        {"shop news", "plain.example", false},
        {"shop,news", "news.example", true},
        // Comma then space: the empty item ends the list.
        {"shop, news", "shop.example", true},
        {"shop, news", "news.example", false},
        {",shop", "shop.example", false},
        {" shop", "shop.example", false},
        // One to four spaces make one separator, five make two (an empty item).
        {"shop    news", "news.example", true},
        {"shop     news", "shop.example", true},
        {"shop     news", "news.example", false},
        {"shop news ", "news.example", true},
        {"", "anything.example", false},
        {"Shop", "shop.example", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteListImporter::isIgnored(c.site, c.list), c.ignored)
            << "[" << c.list << "] " << c.site;
}

TEST(SiteListImporter, IsLengthAllowedCountsGbkBytesOfTheFirstLabel)
{
    const struct
    {
        QByteArray site;
        int min;
        int max;
        bool allowed;
    } cases[] = {
        {"abc.example", 3, 10, true},
        {"abcdefghij.example", 3, 10, true},
        {"ab.example", 3, 10, false},
        {"abcdefghijk.example", 3, 10, false},
        {"www.abcdefghijklmnop.example", 3, 3, true},
        {"https://abc.example", 11, 11, true},
        {gbk(QStringLiteral("中文.example")), 4, 4, true},
        {gbk(QStringLiteral("中文.example")), 1, 3, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteListImporter::isLengthAllowed(c.site, c.min, c.max), c.allowed)
            << c.site.constData();
}

TEST(SiteListImporter, AMissingFileIsSaidWithItsPath)
{
    ResultModel model;
    const QString path = QStringLiteral("/nonexistent/x %1.txt");
    const LoadOutcome outcome = SiteListImporter::loadSiteList(path, ImportRules(), model);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.problem, FileProblem::missing(path));
}

TEST_F(Import, VerdictsInTheirOrder)
{
    rules.ignoreText = "shop";
    rules.lengthMin = 3;
    rules.lengthMax = 10;
    const auto outcome = loadBytes("abc.example\r\n"
                                   "abcdefghij.example\n"
                                   "ab.example\n"
                                   "abcdefghijk.example\n"
                                   "myshop.example\n"
                                   "shop\n"
                                   "no-dot\n"
                                   "a b.example\n"
                                   "s.shop.example");
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.rows, 9);
    const std::vector<Row> expected = {
        {"abc.example", CellState::Empty},
        {"abcdefghij.example", CellState::Empty},
        {"ab.example", CellState::LengthIgnored},
        {"abcdefghijk.example", CellState::LengthIgnored},
        {"myshop.example", CellState::Ignored},
        {"shop", CellState::Malformed},
        {"no-dot", CellState::Malformed},
        {"a b.example", CellState::Malformed},
        {"s.shop.example", CellState::Ignored},
    };
    EXPECT_EQ(rowsOf(model), expected);
    for (int r = 0; r < model.rows(); ++r)
        EXPECT_EQ(model.lineNumber(r), r + 1);
}

TEST_F(Import, EmptyMiddleLineIsAMalformedRow)
{
    const auto outcome = loadBytes("a.example\r\n\r\nc.example\r\n");
    EXPECT_EQ(outcome.rows, 3);
    const std::vector<Row> expected = {{"a.example", CellState::Empty}, {"", CellState::Malformed},
        {"c.example", CellState::Empty}};
    EXPECT_EQ(rowsOf(model), expected);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("2"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("格式不正确！"));
}

TEST_F(Import, LineEnds)
{
    const struct
    {
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"", 0},
        {"a.example", 1},
        {"a.example\n", 1},
        {"a.example\r\n", 1},
        {"a.example\n\n", 2},
        {"\n", 1},
        {"a.example\nb.example", 2},
        {"a.example\rb.example\n", 1},
        // No line feed at all: carriage returns end the lines.
        {"a.com\rb.com\rc.com", 3},
        {"a.com\rb.com\r", 2},
        {"a.com\r\rb.com\r", 3},
    };
    for (const auto &c : cases) {
        const auto outcome = loadBytes(c.bytes);
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.rows, c.rows) << c.bytes.toHex().constData();
        EXPECT_EQ(model.rows(), c.rows) << c.bytes.toHex().constData();
    }
}

TEST_F(Import, CarriageReturnsAloneSplitTheSites)
{
    loadBytes("a.com\rb.com\rc.com\r");
    EXPECT_EQ(rowsOf(model),
        (std::vector<Row> {{"a.com", CellState::Empty}, {"b.com", CellState::Empty},
            {"c.com", CellState::Empty}}));
}

// A line past the length limit is one malformed row of its first bytes, whatever its length,
// and the lines around it are read as usual.
TEST_F(Import, AnOverlongLineIsMalformed)
{
    const qsizetype limit = SiteListImporter::kMaxLineBytes;
    for (const qsizetype length : {limit + 1, qsizetype(3) << 20}) {
        SCOPED_TRACE(length);
        const QByteArray longLine(length, 'x');
        loadBytes("a.com\n" + longLine + "\nb.com\n" + longLine);
        EXPECT_EQ(rowsOf(model),
            (std::vector<Row> {{"a.com", CellState::Empty},
                {QByteArray(limit, 'x'), CellState::Malformed}, {"b.com", CellState::Empty},
                {QByteArray(limit, 'x'), CellState::Malformed}}));
    }
}

// A file over the size limit, or a device that never ends, is refused with its size; the table
// keeps what it had.
TEST_F(Import, AFileOverTheSizeLimitIsRefusedWithItsSize)
{
    loadBytes("a.example\n");
    const QString big = write("b.example\n");
    QFile sparse(big);
    ASSERT_TRUE(sparse.resize(SiteListImporter::kMaxFileBytes + 1));
    const struct
    {
        QString path;
        QString size;
    } cases[] = {
        {big, QString::number(SiteListImporter::kMaxFileBytes + 1)},
        {QStringLiteral("/dev/zero"), {}},
        {QStringLiteral("/dev/urandom"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        const LoadOutcome outcome = load(c.path);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.problem.kind, FileProblem::Kind::TooLarge);
        EXPECT_EQ(outcome.problem.path, c.path);
        EXPECT_EQ(outcome.problem.limit, SiteListImporter::kMaxFileBytes);
        EXPECT_GT(outcome.problem.bytes, SiteListImporter::kMaxFileBytes);
        if (!c.size.isEmpty()) {
            EXPECT_EQ(QString::number(outcome.problem.bytes), c.size);
        }
        ASSERT_EQ(model.rows(), 1);
        EXPECT_EQ(model.site(0), QByteArray("a.example"));
    }
}

TEST_F(Import, WwwCompletion)
{
    rules.withWww = true;
    rules.ignoreText = "shop";
    rules.lengthMin = 3;
    rules.lengthMax = 10;
    loadBytes("site.example\n"
              "shop.www.site.example\n"
              "www.site.example\n"
              "ab.example\n"
              "myshop.example\n"
              "nodot\n"
              "WWW.Upper.Example\n");
    const std::vector<Row> expected = {
        {"www.site.example", CellState::Empty},
        {"shop.www.site.example", CellState::Ignored},
        {"www.site.example", CellState::Empty},
        // Outside the length range, and still completed.
        {"www.ab.example", CellState::LengthIgnored},
        {"myshop.example", CellState::Ignored},
        {"nodot", CellState::Malformed},
        {"www.upper.example", CellState::Empty},
    };
    EXPECT_EQ(rowsOf(model), expected);

    rules.ignoreText.clear();
    loadBytes("shop.www.site.example\n");
    EXPECT_EQ(model.site(0), QByteArray("shop.www.site.example"));
}

TEST_F(Import, NewLoadReplacesRowsAndMissingFileKeepsThem)
{
    loadBytes("a.example\nb.example\n");
    ASSERT_EQ(model.rows(), 2);
    const auto missing = load(dir.filePath(QStringLiteral("nothing-here.txt")));
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.rows, 0);
    EXPECT_EQ(model.rows(), 2);
    const auto folder = load(dir.path());
    EXPECT_FALSE(folder.opened);
    EXPECT_EQ(model.rows(), 2);

    const auto empty = loadBytes("");
    EXPECT_TRUE(empty.opened);
    EXPECT_EQ(empty.rows, 0);
    EXPECT_EQ(model.rows(), 0);
}

TEST_F(Import, Encodings)
{
    const QString text = QStringLiteral("中文。Example\n例子.com");
    const std::vector<Row> chinese = {{gbk(QStringLiteral("中文.example")), CellState::Empty},
        {gbk(QStringLiteral("例子.com")), CellState::Empty}};
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::vector<Row> rows;
    } cases[] = {
        {"UTF-8 without BOM", text.toUtf8(), chinese},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), chinese},
        {"GBK", gbk(text), chinese},
        {"ASCII with BOM",
            "\xEF\xBB\xBF"
            "a.example\n",
            {{"a.example", CellState::Empty}}},
        // Valid UTF-8 until a GBK byte late in the file: the whole file is GBK.
        {"GBK after UTF-8-looking text", QByteArray("\xC3\xA9.a\n") + gbk(QStringLiteral("中.b")),
            {{"\xC3\xA9.a", CellState::Empty}, {gbk(QStringLiteral("中.b")), CellState::Empty}}},
        // GBK files that are valid UTF-8 too ("½.com", "¡.cn", "Сģ.com").
        {"陆 and 隆 in GBK", QByteArray::fromHex("c2bd2e636f6d0d0ac2a12e636e"),
            {{gbk(QStringLiteral("陆.com")), CellState::Empty},
                {gbk(QStringLiteral("隆.cn")), CellState::Empty}}},
        {"小模 in GBK", gbk(QStringLiteral("小模.com")),
            {{gbk(QStringLiteral("小模.com")), CellState::Empty}}},
        {"中文 in UTF-8", QStringLiteral("中文.com").toUtf8(),
            {{gbk(QStringLiteral("中文.com")), CellState::Empty}}},
        {"UTF-16 LE", QByteArray("\xFF\xFE") + utf16(text, QStringConverter::Utf16LE), chinese},
        {"UTF-16 BE", QByteArray("\xFE\xFF") + utf16(text, QStringConverter::Utf16BE), chinese},
        {"UTF-16 LE, CR LF",
            QByteArray("\xFF\xFE")
                + utf16(QStringLiteral("a.example\r\n中.b\r\n"), QStringConverter::Utf16LE),
            {{"a.example", CellState::Empty}, {gbk(QStringLiteral("中.b")), CellState::Empty}}},
    };
    for (const auto &c : cases) {
        loadBytes(c.bytes);
        EXPECT_EQ(rowsOf(model), c.rows) << c.name;
    }
}

// Each file says which encoding it was read in, and how many of its lines held bytes that
// encoding cannot read (a GBK file read as UTF-8 would otherwise be rows of "%ef%bf%bd").
TEST_F(Import, TheEncodingUsedAndTheLinesItCouldNotRead)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        TextEncoding choice;
        TextEncoding used;
        QByteArray firstSite;
        int replacedLines;
    } cases[] = {
        {"Latin names in UTF-8", QStringLiteral("café.fr\nmünchen.de\n").toUtf8(),
            TextEncoding::Auto, TextEncoding::Utf8, gbk(QStringLiteral("café.fr")), 0},
        {"hanzi in GBK", gbk(QStringLiteral("中文.com\n茅台.cn\n")), TextEncoding::Auto,
            TextEncoding::Gbk, gbk(QStringLiteral("中文.com")), 0},
        {"ASCII", "a.example\n", TextEncoding::Auto, TextEncoding::Gbk, "a.example", 0},
        {"GBK read as UTF-8", gbk(QStringLiteral("中文.com\nplain.com\n例子.cn\n")),
            TextEncoding::Utf8, TextEncoding::Utf8, QByteArray("%ef%bf%bd").repeated(4) + ".com",
            2},
        {"UTF-16 with half a pair",
            QByteArray("\xFF\xFE") + QByteArray::fromHex("00d82e0061000a00"), TextEncoding::Auto,
            TextEncoding::Utf16Le, "%ef%bf%bd.a", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rules.encoding = c.choice;
        const LoadOutcome outcome = loadBytes(c.bytes);
        ASSERT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.encoding, c.used);
        EXPECT_EQ(outcome.replacedLines, c.replacedLines);
        ASSERT_GT(model.rows(), 0);
        EXPECT_EQ(model.site(0), c.firstSite);
    }
}

// A NUL byte is no part of a name: the line is malformed, and the byte is kept as "%00" so that
// no export ever carries it.
TEST_F(Import, ANulByteMakesTheLineMalformed)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"GBK", QByteArray("ok.example\nbad\0.example\n", 25)},
        {"UTF-8",
            QByteArray("ok.example\nbad\0.example\n", 25) + QStringLiteral("中文.com").toUtf8()},
        {"UTF-16",
            QByteArray("\xFF\xFE")
                + utf16(QStringLiteral("ok.example\nbad") + QChar(0) + QStringLiteral(".example\n"),
                    QStringConverter::Utf16LE)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadBytes(c.bytes);
        ASSERT_GE(model.rows(), 2);
        EXPECT_EQ(model.state(0, ResultModel::ColStatus), CellState::Empty);
        EXPECT_EQ(model.site(1), "bad%00.example");
        EXPECT_EQ(model.state(1, ResultModel::ColStatus), CellState::Malformed);
    }
    EXPECT_FALSE(SiteListImporter::isFormatValid(QByteArray("a\0.b", 4)));
}

TEST_F(Import, ChosenEncodingOverridesTheGuess)
{
    // A lone "é" in UTF-8 reads as the common GBK character 茅: the guess takes GBK, a choice
    // decides.
    const QByteArray utf8 = QStringLiteral("é.example").toUtf8();
    const struct
    {
        TextEncoding choice;
        QByteArray bytes;
        QByteArray site;
    } cases[] = {
        {TextEncoding::Auto, utf8, utf8},
        {TextEncoding::Utf8, utf8, gbk(QStringLiteral("é.example"))},
        {TextEncoding::Gbk, QStringLiteral("中文.com").toUtf8(),
            QStringLiteral("中文.com").toUtf8()},
        // The byte-order mark is the file's own word.
        {TextEncoding::Gbk, "\xEF\xBB\xBF" + QStringLiteral("中文.com").toUtf8(),
            gbk(QStringLiteral("中文.com"))},
    };
    for (const auto &c : cases) {
        rules.encoding = c.choice;
        loadBytes(c.bytes);
        ASSERT_EQ(model.rows(), 1);
        EXPECT_EQ(model.site(0), c.site) << static_cast<int>(c.choice);
    }
}

// Names of every kind, one per line of a UTF-8 file, and the site each becomes.
struct NamedSite
{
    const char *name;
    QString line;
    QByteArray site;
    CellState verdict = CellState::Empty;
};

std::vector<NamedSite> namesOutsideAndInsideGbk()
{
    return {
        {"Hebrew", QStringLiteral("www.ישראל"), "www.xn--4dbrk0ce"},
        {"Arabic", QStringLiteral("موقع.مصر"), "xn--4gbrim.xn--wgbh1c"},
        {"Thai", QStringLiteral("ไทย.example"), "xn--o3cw4h.example"},
        {"ñ", QStringLiteral("españa.example"), "xn--espaa-rta.example"},
        {"ß", QStringLiteral("straße.de"), "xn--strae-oqa.de"},
        {"upper case", QStringLiteral("ESPAÑA.example"), "xn--espaa-rta.example"},
        // GBK holds these: they stay as they are.
        {"é", QStringLiteral("café.example"), Gbk::fromUnicode(QStringLiteral("café.example"))},
        {"Chinese", QStringLiteral("中文.com"), Gbk::fromUnicode(QStringLiteral("中文.com"))},
        {"Cyrillic", QStringLiteral("пример.рф"), Gbk::fromUnicode(QStringLiteral("пример.рф"))},
        // Only the label GBK cannot hold changes; the scheme goes as always, a path stays.
        {"mixed", QStringLiteral("HTTP://www.España.中国/路径"),
            "www.xn--espaa-rta." + Gbk::fromUnicode(QStringLiteral("中国/路径"))},
        {"secure", QStringLiteral("https://ישראל.example"), "https://xn--4dbrk0ce.example"},
        {"ideographic stop", QStringLiteral("ישראל。example"), "xn--4dbrk0ce.example"},
        // A label IDNA rejects (a no-break space inside), and a character GBK cannot hold in
        // the path: malformed, with the character as %xx instead of "?".
        {"IDNA rejects", QStringLiteral("bad\u00A0ñ.example"), "bad%c2%a0%c3%b1.example",
            CellState::Malformed},
        {"outside the host", QStringLiteral("ñ.example/ñ"), "xn--ida.example/%c3%b1",
            CellState::Malformed},
    };
}

TEST_F(Import, NamesGbkCannotHoldTakeTheirAsciiForm)
{
    const std::vector<NamedSite> names = namesOutsideAndInsideGbk();
    QString text;
    for (const NamedSite &n : names)
        text += n.line + QStringLiteral("\r\n");
    // The same names in each way a file can be text, and with the encoding chosen.
    const struct
    {
        const char *name;
        QByteArray bytes;
        TextEncoding choice;
    } files[] = {
        {"UTF-8", text.toUtf8(), TextEncoding::Auto},
        {"UTF-8 chosen", text.toUtf8(), TextEncoding::Utf8},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + text.toUtf8(), TextEncoding::Gbk},
        {"UTF-16 LE", "\xFF\xFE" + utf16(text, QStringConverter::Utf16LE), TextEncoding::Auto},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        rules.encoding = f.choice;
        const auto outcome = loadBytes(f.bytes);
        ASSERT_EQ(outcome.rows, static_cast<int>(names.size()));
        for (int r = 0; r < model.rows(); ++r) {
            EXPECT_EQ(model.site(r), names[r].site) << names[r].name;
            EXPECT_EQ(model.state(r, ResultModel::ColStatus), names[r].verdict) << names[r].name;
            EXPECT_FALSE(model.site(r).contains('?')) << names[r].name;
        }
    }
}

TEST_F(Import, Utf16PairsAcrossReadsAndHalvesOfPairs)
{
    // A pair across the 1 MiB read (counted after the byte-order mark), half a pair alone, half
    // a pair at the very end: the pair stays one character, a half is never a "?".
    const qsizetype unitsPerRead = 1024 * 1024 / 2;
    QString text;
    while (text.size() < unitsPerRead - 20)
        text += QStringLiteral("a.example\n");
    text += QString(unitsPerRead - 1 - text.size(), u'b');
    text += QStringLiteral("\U0001F600.example\n");
    text += QChar(0xDC00) + QStringLiteral("x.example\n");
    text += QStringLiteral("y.example") + QChar(0xD83D);
    QByteArray bytes = "\xFF\xFE" + utf16(text, QStringConverter::Utf16LE);
    ASSERT_EQ(QByteArrayView(bytes).sliced(2 + 2 * (unitsPerRead - 1), 4),
        QByteArrayView(QByteArray::fromHex("3dd800de")));
    const auto outcome = loadBytes(bytes);
    ASSERT_GE(outcome.rows, 3);
    const int pair = outcome.rows - 3;
    EXPECT_EQ(SiteTextEncoder::unicodeForm(model.site(pair)),
        QString(unitsPerRead - 1 - (pair * 10), u'b') + QStringLiteral("\U0001F600.example"));
    EXPECT_EQ(model.state(pair, ResultModel::ColStatus), CellState::Empty);
    const std::vector<Row> halves = {
        {"%ef%bf%bdx.example", CellState::Malformed}, {"y.example%ef%bf%bd", CellState::Malformed}};
    const std::vector<Row> all = rowsOf(model);
    EXPECT_EQ(std::vector<Row>(all.end() - 2, all.end()), halves);
    for (int r = 0; r < model.rows(); ++r)
        ASSERT_FALSE(model.site(r).contains('?')) << r;
}

TEST_F(Import, LengthAndDuplicatesSeeTheAsciiForm)
{
    // "xn--espaa-rta" is 13 long; two Hebrew names that once both became "?????" stay apart.
    rules.lengthMin = 1;
    rules.lengthMax = 12;
    loadBytes(
        QStringLiteral("españa.example\nישראל.example\nעברית.example\nsite.example\n").toUtf8());
    const std::vector<Row> expected = {{"xn--espaa-rta.example", CellState::LengthIgnored},
        {"xn--4dbrk0ce.example", CellState::Empty}, {"xn--5dbqzzl.example", CellState::Empty},
        {"site.example", CellState::Empty}};
    EXPECT_EQ(rowsOf(model), expected);
    EXPECT_EQ(ListCleaner::removeDuplicates(model), 0);
}

TEST(SiteTextEncoder, UnicodeFormOfAsciiLabels)
{
    const struct
    {
        QByteArray site;
        QString unicode;
    } cases[] = {
        {"www.xn--4dbrk0ce", QStringLiteral("www.ישראל")},
        {"https://xn--espaa-rta.example/xn--path",
            QStringLiteral("https://españa.example/xn--path")},
        {"xn--4gbrim.xn--wgbh1c", QStringLiteral("موقع.مصر")},
        {Gbk::fromUnicode(QStringLiteral("中文.xn--p1ai")), QStringLiteral("中文.рф")},
        // Nothing to show: no ASCII form, or one that does not decode.
        {"plain.example", QString()},
        {"xn--zz.example", QString()},
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteTextEncoder::unicodeForm(c.site), c.unicode) << c.site.constData();
}

TEST_F(Import, ReadErrorImportsNothingAndSaysWhy)
{
    loadBytes("a.example\n");
    // Reading a process's memory at address 0 fails with EIO, after the file has opened.
    const auto outcome = load(QStringLiteral("/proc/self/mem"));
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.problem.kind, FileProblem::Kind::CannotRead);
    EXPECT_EQ(outcome.problem.path, QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(outcome.problem.systemCode, EIO);
    ASSERT_EQ(model.rows(), 1);
    EXPECT_EQ(model.site(0), QByteArray("a.example"));
}

TEST_F(Import, Utf8CharacterAcrossTheReadChunk)
{
    // The scan reads 1 MiB at a time; put a three-byte character across that boundary.
    const QByteArray zhong = QStringLiteral("中").toUtf8();
    const QByteArray filler = QByteArray(58, 'a') + ".example\r\n";
    QByteArray bytes;
    while (bytes.size() + filler.size() < 1024 * 1024 - 100)
        bytes += filler;
    const int fillerRows = int(bytes.size() / filler.size());
    const QByteArray head = QByteArray(1024 * 1024 - 2 - bytes.size() - 2, 'c') + ".x";
    bytes += head;
    bytes += zhong;
    bytes += "\r\n";
    bytes += zhong + ".cn";
    const auto outcome = loadBytes(bytes);
    ASSERT_EQ(outcome.rows, fillerRows + 2);
    EXPECT_EQ(model.site(fillerRows - 1), filler.trimmed());
    EXPECT_EQ(model.site(fillerRows), head + gbk(QStringLiteral("中")));
    EXPECT_EQ(model.site(fillerRows + 1), gbk(QStringLiteral("中.cn")));

    // The same file cut inside the last character is not UTF-8.
    bytes.chop(4);
    loadBytes(bytes);
    EXPECT_EQ(model.site(fillerRows), head + zhong);
}

std::vector<Row> rowsOf(const ImportedList &list)
{
    std::vector<Row> out;
    for (int r = 0; r < list.rows(); ++r)
        out.push_back({list.site(r).toByteArray(), list.verdicts[r]});
    return out;
}

// The file cut into pieces at line ends, the pieces normalised on several threads and joined,
// gives the rows of one piece on one thread: every encoding, rule and kind of line, with pieces
// small enough that every line, a line end and a character meet a border somewhere.
TEST_F(Import, PiecesOnThreadsGiveTheRowsOfOnePiece)
{
    const QString mixed = QStringLiteral("Http://WWW.Shop.example\r\n中文。cn\r\n  b.EXAMPLE \r\n"
                                         "no dot\r\n\r\nabcdefghijk.example\r\nespaña.example\r\n"
                                         "ישראל.example\r\nlast.example");
    const QByteArray overlong(SiteListImporter::kMaxLineBytes + 50, 'y');
    const QString pairs = QStringLiteral("\U0001F600.example\n") + QChar(0xDC00)
        + QStringLiteral("x.example\na.b\ny.example") + QChar(0xD83D);
    const struct
    {
        const char *name;
        QByteArray bytes;
        TextEncoding choice;
    } cases[] = {
        {"GBK", gbk(mixed), TextEncoding::Auto},
        {"UTF-8", mixed.toUtf8(), TextEncoding::Auto},
        {"UTF-8 with BOM and bytes it cannot read",
            "\xEF\xBB\xBF" + mixed.toUtf8() + "\n\xFF\xFE.example\n", TextEncoding::Auto},
        {"GBK read as UTF-8", gbk(mixed), TextEncoding::Utf8},
        {"UTF-16 LE with pairs and halves",
            "\xFF\xFE" + utf16(pairs + u'\n' + mixed, QStringConverter::Utf16LE),
            TextEncoding::Auto},
        {"UTF-16 BE with pairs and halves",
            "\xFE\xFF" + utf16(mixed + u'\n' + pairs, QStringConverter::Utf16BE),
            TextEncoding::Auto},
        {"carriage returns alone", "a.com\rB.com\r\rhttp://c.com\rno-dot\r", TextEncoding::Auto},
        {"overlong lines", "a.com\n" + overlong + "\nb.com\n" + overlong + ".com",
            TextEncoding::Auto},
        {"overlong UTF-8 line", QStringLiteral("中文.com\n").toUtf8() + overlong + "\nc.cn\n",
            TextEncoding::Utf8},
        {"NUL bytes and empty lines", QByteArray("\n\nbad") + '\0' + ".example\n\nok.example\n\n",
            TextEncoding::Auto},
        {"one line without an end", "http://only.example", TextEncoding::Auto},
        {"empty", "", TextEncoding::Auto},
    };
    const struct
    {
        qsizetype chunkBytes;
        int threads;
    } splits[] = {{1, 4}, {3, 2}, {7, 3}, {64, 4}, {4096, 2}, {1, 1}};
    rules = {QByteArray("shop  casino"), 2, 10, true};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rules.encoding = c.choice;
        const QString path = write(c.bytes);
        ImportControl whole;
        whole.chunkBytes = qsizetype(1) << 30;
        whole.threads = 1;
        ImportedList one;
        const LoadOutcome expected = SiteListImporter::readSiteList(path, rules, one, &whole);
        ASSERT_TRUE(expected.opened);
        EXPECT_EQ(one.starts.size(), size_t(one.rows()) + 1);
        EXPECT_EQ(one.starts.back(), one.arena.size());
        for (const auto &split : splits) {
            SCOPED_TRACE(split.chunkBytes);
            ImportControl control;
            control.chunkBytes = split.chunkBytes;
            control.threads = split.threads;
            ImportedList pieces;
            const LoadOutcome outcome
                = SiteListImporter::readSiteList(path, rules, pieces, &control);
            ASSERT_TRUE(outcome.opened);
            EXPECT_EQ(outcome.rows, expected.rows);
            EXPECT_EQ(outcome.encoding, expected.encoding);
            EXPECT_EQ(outcome.replacedLines, expected.replacedLines);
            EXPECT_EQ(pieces.arena, one.arena);
            EXPECT_EQ(pieces.starts, one.starts);
            EXPECT_EQ(rowsOf(pieces), rowsOf(one));
            EXPECT_EQ(control.permille.load(), 1000);
        }
        // The table adopts the same rows, in the order of the file.
        const LoadOutcome loaded = load(path);
        EXPECT_EQ(loaded.rows, expected.rows);
        EXPECT_EQ(rowsOf(model), rowsOf(one));
    }
}

// The table takes a whole list as a load of the same rows row by row gives it: ids, line
// numbers, the waiting rows, the sites another thread reads.
TEST(ResultModelAdopt, AWholeListIsTheSameLoadAsRowByRow)
{
    const std::vector<Row> rows = {{"a.example", CellState::Empty}, {"", CellState::Malformed},
        {"shop.example", CellState::Ignored}, {"bb.example", CellState::LengthIgnored},
        {"c.example", CellState::Empty}};
    // Both tables at their third load, so their ids can match.
    ResultModel byRow;
    for (int load = 0; load < 2; ++load) {
        byRow.beginLoad();
        byRow.endLoad();
    }
    byRow.beginLoad();
    ImportedList list;
    for (const Row &r : rows) {
        byRow.appendRow(r.site, r.status);
        list.arena += r.site;
        list.starts.push_back(list.arena.size());
        list.verdicts.push_back(r.status);
    }
    byRow.endLoad();

    ResultModel adopted;
    adopted.beginLoad();
    adopted.endLoad();
    adopted.beginLoad();
    adopted.appendRow("old.example", CellState::Empty);
    adopted.endLoad();
    const qint64 oldId = adopted.rowId(0);
    int resets = 0;
    QObject::connect(&adopted, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    adopted.adoptLoad(std::move(list));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(rowsOf(adopted), rows);
    EXPECT_EQ(adopted.rowOf(oldId), -1);
    EXPECT_EQ(adopted.waitingCount(), byRow.waitingCount());
    ASSERT_EQ(adopted.rows(), byRow.rows());
    for (int r = 0; r < adopted.rows(); ++r) {
        EXPECT_EQ(adopted.rowId(r), byRow.rowId(r));
        EXPECT_EQ(adopted.lineNumber(r), r + 1);
        EXPECT_EQ(adopted.rowOf(adopted.rowId(r)), r);
        EXPECT_EQ(adopted.siteTable()->site(quint32(r)), QByteArrayView(rows[r].site));
    }
    EXPECT_EQ(adopted.siteTable()->starts, byRow.siteTable()->starts);
}

// A read stopped by its caller leaves the list empty and says so.
TEST_F(Import, ACancelledReadImportsNothing)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "site" + QByteArray::number(i) + ".example\n";
    const QString path = write(bytes);
    ImportControl control;
    control.cancel = true;
    ImportedList list;
    list.arena = "stale";
    const LoadOutcome outcome = SiteListImporter::readSiteList(path, rules, list, &control);
    EXPECT_FALSE(outcome.opened);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.problem.isNone());
    EXPECT_EQ(list.rows(), 0);
    EXPECT_TRUE(list.arena.isEmpty());
}

} // namespace

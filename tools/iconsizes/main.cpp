// Build tool: writes the program's icon at the sizes the desktop's icon theme looks for, so
// only one picture is kept in the source tree.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

// Returns 2 for bad arguments and 1 for a failed read or write. Sizes are handled in order, so
// icons written before a bad size stay on disk.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
            "usage: refscope-iconsizes SOURCE.png OUTDIR SIZE...\n"
            "writes OUTDIR/NxN/apps/NAME.png for each SIZE\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    // A failed load gives a null image, which stays null when converted, so one check covers both
    // steps.
    const QImage image = QImage(source).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "refscope-iconsizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString name = QFileInfo(source).fileName();
    for (int i = 3; i < argc; ++i) {
        // Text that is not a number becomes 0 and is refused below; the upper bound keeps the
        // width from being scaled up.
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > image.width()) {
            std::fprintf(
                stderr, "refscope-iconsizes: size %s is not in 1..%d\n", argv[i], image.width());
            return 2;
        }
        // One arg() fills both places: 48 gives OUTDIR/48x48/apps.
        const QString folder = outDir + QStringLiteral("/%1x%1/apps").arg(size);
        const QString path = folder + QLatin1Char('/') + name;
        const QImage scaled
            = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // mkpath also succeeds when the folder exists, so the tool can be run again.
        if (!QDir().mkpath(folder) || !scaled.save(path, "PNG")) {
            std::fprintf(stderr, "refscope-iconsizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

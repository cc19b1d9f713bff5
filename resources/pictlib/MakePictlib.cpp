// Build tool: turns the picture name map into the pictures of the picture library and the
// resource list rcc compiles into System/pictlib.rcc.
//   make-pictlib MAP ICON_FOLDER OUTPUT_FOLDER
#include <cstdio>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

// The disabled look: grey, lighter, and half transparent where the picture is drawn.
QImage Greyed(const QImage& picture)
{
    // Plain ARGB32 keeps colour and alpha independent, so the loop can write them directly; smooth
    // scaling may have left a premultiplied format. The non-const scanLine detaches the copy,
    // leaving the caller's picture untouched.
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps grey 0..255 onto 128..255: black becomes 128, white 128 + 127 = 255. Alpha
            // drops to three fifths, so opaque 255 becomes 153 and transparent pixels stay at 0.
            const int level = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(level, level, level, qAlpha(line[x]) * 3 / 5);
        }
    }
    return grey;
}

QImage Sized(const QImage& picture, int size)
{
    // A size of 0 means the map gave none, and the picture keeps its own. Otherwise the size is a
    // bounding square: a 32 x 16 picture with size 16 becomes 16 x 8.
    if (size <= 0 || (picture.width() == size && picture.height() == size))
        return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Every failure ends the run with its own message and a nonzero code: 64 for wrong usage, 66
    // for an unreadable map, 65 for a bad line, 73 for output that cannot be written.
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-pictlib MAP ICON_FOLDER OUTPUT_FOLDER\n");
        return 64;
    }
    QFile map(QString::fromLocal8Bit(argv[1]));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make-pictlib: cannot read %s\n", argv[1]);
        return 66;
    }
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    const QDir output(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(output.path());
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/pictlib\">\n");
    QTextStream lines(&map);
    int lineNumber = 0;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line reads "name = file size" with the size optional. simplified() folds runs of
        // blanks, so the split yields no empty parts between file and size.
        const QStringList source = line.mid(equals + 1).simplified().split(QLatin1Char(' '));
        const QString name = line.left(equals).trimmed();
        QImage picture(icons.filePath(source.value(0)));
        // Without "=" the index is -1, and with an empty name it is 0; both are rejected here
        // together with a picture that cannot be loaded.
        if (equals <= 0 || picture.isNull()) {
            std::fprintf(
                stderr, "make-pictlib: line %d: no picture for \"%s\"\n", lineNumber, qPrintable(line));
            return 65;
        }
        // A missing or non-numeric size converts to 0, which Sized takes as "leave as is".
        picture = Sized(picture.convertToFormat(QImage::Format_ARGB32), source.value(1).toInt());
        const QString normal = name + QStringLiteral(".e");
        const QString disabled = name + QStringLiteral(".d");
        if (!picture.save(output.filePath(normal + QStringLiteral(".png")))
            || !Greyed(picture).save(output.filePath(disabled + QStringLiteral(".png")))) {
            std::fprintf(stderr, "make-pictlib: cannot write into %s\n", argv[3]);
            return 73;
        }
        for (const QString& entry : { normal, disabled })
            qrc += QStringLiteral("  <file alias=\"%1\">%1.png</file>\n").arg(entry);
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    QFile list(output.filePath(QStringLiteral("pictlib.qrc")));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "make-pictlib: cannot write the resource list\n");
        return 73;
    }
    return 0;
}

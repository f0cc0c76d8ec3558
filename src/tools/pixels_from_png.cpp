// Run when the program is built: turns a rendered PNG picture into the raw pixels the program
// reads its pictures from.
//
//   pixels_from_png <picture.png> <picture.pixels>

#include "ui/widgets/PicturePixels.h"

#include <QFile>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: pixels_from_png <picture.png> <picture.pixels>\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "pixels_from_png: %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    const QByteArray pixels = PicturePixels::fromImage(picture);
    if (!out.open(QIODevice::WriteOnly) || out.write(pixels) != pixels.size() || !out.flush()) {
        std::fprintf(stderr, "pixels_from_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

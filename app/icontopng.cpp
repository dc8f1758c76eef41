// Writes the program's icon as a PNG for the desktop's icon theme:
//   icontopng ICON.ico OUT.png
#include <cstdio>

#include <QCoreApplication>
#include <QImage>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv); // for Qt's image plugins, which read .ico
    if (argc != 3) {
        std::fputs("usage: icontopng ICON.ico OUT.png\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icontopng: cannot convert %s to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}

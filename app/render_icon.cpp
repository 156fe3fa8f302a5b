// Writes the program's icon as PNG files for installing: <folder>/<size>x<size>/quorvane.png.
#include "app/program_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Exactly one argument, the target folder, is accepted. Anything else prints the usage and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // The %1 appears twice and both take the size, so 48 gives "<folder>/48x48".
        const QString sizeFolder = folder + QStringLiteral("/%1x%1").arg(size);
        // mkpath also makes missing parent folders and succeeds when the folder already exists.
        // The first folder or file that fails ends the run with 1, and the sizes already written
        // stay.
        if (!QDir().mkpath(sizeFolder) || !quorvane::app::DrawProgramIcon(size).save(
                                              sizeFolder + QStringLiteral("/quorvane.png"))) {
            std::fprintf(stderr, "cannot write the icon into %s\n", qPrintable(sizeFolder));
            return 1;
        }
    }
    return 0;
}

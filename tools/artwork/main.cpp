// The artwork generator: draws the ribbon's theme pieces, the ribbon button pictures and the
// window pictures, and writes them into the resources folder. The build uses the files checked
// in; after changing a drawing, regenerate them all from the repository root with
//
//     cmake --build build/test --target tillwise-artwork && build/test/bin/tillwise-artwork resources
//
// and commit the changed files.
#include "tools/artwork/ButtonPictures.h"
#include "tools/artwork/GifWriter.h"
#include "tools/artwork/ThemeArtwork.h"
#include "tools/artwork/WindowPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// Writes a Qt resource collection file that lists each name in files, in the given order, under
// one qresource with the given prefix; it replaces any existing file, and returns false only when
// the file cannot be opened.
bool writeQrc(const QString &path, const QString &prefix, const QStringList &files)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"" << prefix << "\">\n";
    for (const QString &name : files)
        out << "    <file>" << name << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return true;
}

// Gives each theme set its own folder, themes/<typeName>, and writes each piece there as
// <key>.gif; it stops at the first set or piece that fails, leaving error with that failure's
// message.
bool writeThemes(const QDir &root, QString *error)
{
    for (const ThemeArtwork &set : makeThemeArtwork()) {
        const QDir folder(root.filePath(QStringLiteral("themes/") + set.typeName));
        if (!folder.mkpath(QStringLiteral("."))) {
            *error = folder.path() + QStringLiteral(": cannot create the folder");
            return false;
        }
        // writeGif fills error itself when it fails.
        for (auto it = set.pieces.cbegin(); it != set.pieces.cend(); ++it)
            if (!writeGif(it.value(), folder.filePath(QStringLiteral("%1.gif").arg(it.key())), error))
                return false;
    }
    return true;
}

// Saves the button pictures as PNGs in buttons/ and lists them in buttons.qrc under the /buttons
// prefix.
bool writeButtons(const QDir &root, QString *error)
{
    const QDir folder(root.filePath(QStringLiteral("buttons")));
    folder.mkpath(QStringLiteral("."));
    QStringList files;
    const QList<QImage> pictures = makeButtonPictures();
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // A null picture is skipped but still takes its number, so the files keep their list
        // positions; a null at index 2 leaves no 03.png.
        if (pictures[i].isNull())
            continue;
        // Numbers start at 1 and are padded to two digits, so index 4 becomes 05.png and index 99
        // becomes 100.png.
        const QString name = QStringLiteral("%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!pictures[i].save(folder.filePath(name), "PNG")) {
            *error = folder.filePath(name) + QStringLiteral(": cannot write the picture");
            return false;
        }
        files << name;
    }
    if (!writeQrc(folder.filePath(QStringLiteral("buttons.qrc")), QStringLiteral("/buttons"), files)) {
        *error = folder.filePath(QStringLiteral("buttons.qrc")) + QStringLiteral(": cannot write");
        return false;
    }
    return true;
}

// Saves each window picture as a PNG in windows/ under its own file name, then lists those names
// in windows.qrc under the /windows prefix.
bool writeWindows(const QDir &root, QString *error)
{
    const QDir folder(root.filePath(QStringLiteral("windows")));
    folder.mkpath(QStringLiteral("."));
    QStringList files;
    for (const WindowPicture &picture : makeWindowPictures()) {
        if (!picture.image.save(folder.filePath(picture.fileName), "PNG")) {
            *error = folder.filePath(picture.fileName) + QStringLiteral(": cannot write the picture");
            return false;
        }
        files << picture.fileName;
    }
    if (!writeQrc(folder.filePath(QStringLiteral("windows.qrc")), QStringLiteral("/windows"), files)) {
        *error = folder.filePath(QStringLiteral("windows.qrc")) + QStringLiteral(": cannot write");
        return false;
    }
    return true;
}

} // namespace

// Sets the offscreen platform only when QT_QPA_PLATFORM is empty, so a platform set by the caller
// is kept.
int main(int argc, char **argv)
{
    // Drawing text and paths needs a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Exactly one argument, the resources folder, must follow the program name; otherwise the
    // usage is printed and the exit code is 2.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tillwise-artwork RESOURCES-FOLDER\n");
        return 2;
    }
    const QDir root(arguments.at(1));
    QString error;
    // Themes, buttons and windows are written in that order, and the first failure stops the rest.
    // Files written before it stay on disk, and the exit code is 1.
    if (!writeThemes(root, &error) || !writeButtons(root, &error) || !writeWindows(root, &error)) {
        std::fprintf(stderr, "tillwise-artwork: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QStorageInfo;

// The file system as the list's file modes see it. Drives are mount points ("/", "/home",
// "/media/usb"). The tree modes write an entry as its drive, then its folders and name, each
// level joined by "\" ("/media/usb\photos\2013"), so that a row's depth is the number of "\"
// in it whatever the mount point looks like; treeItemPath() turns that back into a path.
namespace ListFileSystem {

const QString TreeSeparator = QStringLiteral("\\");

struct Listing
{
    QStringList folders;
    QStringList files;
    bool ok = false; // false when the folder could not be read
};

// The entries of folder whose names match pattern ("*.*" matches every name), by name, without
// "." and "..". Hidden entries (a leading dot) and system entries (device nodes, sockets, pipes
// and broken links) only when asked for.
Listing listFolder(const QString &folder, const QString &pattern, bool showHidden, bool showSystem);

struct Drive
{
    QString name;  // the mount point
    QString label; // what the list shows before the name
};

// The mounted file systems a person can browse: real disks, removable and network media;
// kernel and memory file systems are left out.
QList<Drive> drives();

// The label of a volume: "Floppy" for removable media, the volume name in proper case, "Local
// Disc" when it has none, "CD Drive" for an optical drive that cannot be read, empty when a
// volume cannot be read.
QString driveLabel(const QStorageInfo &volume);
QString properCase(const QString &text);

// The file-system path of a tree entry ("/\usr\lib" gives "/usr/lib").
QString treeItemPath(const QString &treeText);

} // namespace ListFileSystem

// The icons of the list's file modes, shared where entries look alike: one for every folder,
// one per file extension, one for every file without one, one per drive; programs, links and
// icon files (extensions exe, lnk, ico, ani, cur) are asked for each time.
class FileIconCache
{
public:
    enum class Kind { Drive, Folder, File };

    // The icon the desktop shows for path, cached under the key of name (the entry's name
    // or the drive's mount point) and kind.
    QPixmap icon(const QString &name, const QString &path, Kind kind);
    static QString keyFor(const QString &name, Kind kind);

    void clear() { m_icons.clear(); }
    void setLarge(bool large);
    bool isLarge() const { return m_large; }
    int cachedCount() const { return int(m_icons.size()); }
    // How many icons were asked of the desktop so far.
    int extractions() const { return m_extractions; }

private:
    QPixmap extract(const QString &path);

    QHash<QString, QPixmap> m_icons;
    bool m_large = false;
    int m_extractions = 0;
};

/*
 * Reads the mounted volumes and folder contents that the list's drive, folder and file modes show,
 * and caches the desktop's icons for them. drives() filters QStorageInfo's mounts and labels each
 * through driveLabel(), which asks sysfs whether the medium is removable. listFolder() reads one
 * folder through QDir, and treeItemPath() turns tree-mode text back into a path. FileIconCache
 * shares one pixmap per keyFor() key, and setLarge() empties it because the icon size changes.
 */
#include "controls/listbox/ListFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace ListFileSystem {

namespace {

// File systems of the kernel and of memory, which hold nothing to browse.
bool isPseudoFileSystem(const QByteArray &type)
{
    // Compared by exact type name, so any type not named here is kept.
    static const QList<QByteArray> pseudo{
        "proc",   "sysfs",     "devtmpfs",    "devpts",     "tmpfs",      "ramfs", "cgroup",    "cgroup2",
        "mqueue", "debugfs",   "tracefs",     "securityfs", "pstore",     "bpf",   "fusectl",   "configfs",
        "autofs", "hugetlbfs", "binfmt_misc", "efivarfs",   "rpc_pipefs", "nsfs",  "selinuxfs", "squashfs"};
    return pseudo.contains(type);
}

bool isOptical(const QStorageInfo &volume)
{
    const QByteArray type = volume.fileSystemType();
    // A drive counts as optical by its device node or by a disc file-system type, so a drive whose
    // disc cannot be read still matches through its device name.
    return volume.device().startsWith("/dev/sr") || type == "iso9660" || type == "udf";
}

bool isNetwork(const QByteArray &type)
{
    return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smbfs" ||
           type.startsWith("fuse.sshfs");
}

// Whether the block device behind the volume says its medium can be taken out.
bool isRemovable(const QStorageInfo &volume)
{
    const QByteArray device = volume.device();
    if (device.startsWith("/dev/fd"))
        return true;
    if (!device.startsWith("/dev/"))
        return false;
    // Links such as those under /dev/disk resolve to the real node, whose last path part names the
    // block device in /sys/class/block.
    QString block = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath().section('/', -1);
    // A partition's disk: sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1.
    for (int pass = 0; pass < 2 && !block.isEmpty(); ++pass) {
        QFile flag(QStringLiteral("/sys/class/block/%1/removable").arg(block));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        // When the device itself has no removable flag, the parent folder of its sysfs entry names
        // the whole disk, and the second pass tries that. No flag after two passes counts as not
        // removable.
        block = QFileInfo(QStringLiteral("/sys/class/block/%1/..").arg(block))
                    .canonicalFilePath()
                    .section('/', -1);
    }
    return false;
}

} // namespace

QString properCase(const QString &text)
{
    QString result = text.toLower();
    // Only a letter at the start or right after whitespace is raised: "usb-DRIVE" gives
    // "Usb-drive", and "2013 PHOTOS" gives "2013 Photos".
    bool wordStart = true;
    for (QChar &c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return result;
}

QString driveLabel(const QStorageInfo &volume)
{
    if (!volume.isValid())
        return QString();
    // Checked before readiness, so removable media gets "Floppy" even when the volume is not
    // ready.
    if (isRemovable(volume))
        return QStringLiteral("Floppy");
    if (!volume.isReady())
        return isOptical(volume) ? QStringLiteral("CD Drive") : QString();
    // The volume name ends at its first NUL and is read up to 255 characters.
    QString name = volume.name();
    // A name that starts with NUL ends up empty and falls back to "Local Disc"; "MY DATA" becomes
    // "My Data".
    const qsizetype nul = name.indexOf(QChar(u'\0'));
    if (nul >= 0)
        name.truncate(nul);
    name.truncate(255);
    if (name.isEmpty())
        return QStringLiteral("Local Disc");
    return properCase(name);
}

QList<Drive> drives()
{
    QList<Drive> result;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QByteArray type = volume.fileSystemType();
        // Kernel and memory file systems are skipped unless the type is a network one.
        if (isPseudoFileSystem(type) && !isNetwork(type))
            continue;
        const QString root = volume.rootPath();
        // Files mounted over files (as containers do) are no drives.
        if (!QFileInfo(root).isDir())
            continue;
        // A mount point reported twice is listed once, with the first volume QStorageInfo gives
        // for it.
        if (std::any_of(result.cbegin(), result.cend(), [&](const Drive &d) { return d.name == root; }))
            continue;
        result.append({root, driveLabel(volume)});
    }
    return result;
}

QString treeItemPath(const QString &treeText)
{
    // Only the first "\" ends the drive part: "/media/usb\photos\2013" gives drive "/media/usb"
    // and the path "/media/usb/photos/2013". Text with no "\" is returned unchanged.
    const qsizetype first = treeText.indexOf(TreeSeparator);
    if (first < 0)
        return treeText;
    QString drive = treeText.left(first);
    QString rest = treeText.mid(first + 1);
    rest.replace(TreeSeparator, QStringLiteral("/"));
    if (!drive.endsWith(u'/'))
        drive += u'/';
    return drive + rest;
}

Listing listFolder(const QString &folder, const QString &pattern, bool showHidden, bool showSystem)
{
    Listing listing;
    QString path = folder;
    // With the trailing "/", "/media/usb" and "/media/usb/" name the same folder. A missing or
    // unreadable folder returns ok = false with empty lists.
    if (!path.endsWith(u'/'))
        path += u'/';
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return listing;
    QDir dir(path);
    // QDir::AllDirs is not set, so the name pattern filters folders too: "*.txt" also leaves out
    // folders whose names do not end in ".txt".
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (showHidden)
        filters |= QDir::Hidden;
    if (showSystem)
        filters |= QDir::System;
    // "*.*" names every entry, with or without a dot in its name.
    const QString namePattern = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
    dir.setNameFilters({namePattern});
    dir.setFilter(filters);
    // Sorted by name without case, by locale, before the split, so the folder list and the file
    // list each keep that order.
    dir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            listing.folders.append(entry.fileName());
        else
            listing.files.append(entry.fileName());
    }
    listing.ok = true;
    return listing;
}

} // namespace ListFileSystem

// Keys that cannot meet: a drive's key starts with "/", a folder's and a plain file's hold
// characters no extension is made of here.
QString FileIconCache::keyFor(const QString &name, Kind kind)
{
    switch (kind) {
    case Kind::Drive: return name;
    case Kind::Folder: return QStringLiteral("<folder>");
    case Kind::File: break;
    }
    const QString fileName = name.section(u'/', -1).section(ListFileSystem::TreeSeparator, -1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 ? fileName.mid(dot + 1).toLower() : QStringLiteral("<file>");
}

QPixmap FileIconCache::icon(const QString &name, const QString &path, Kind kind)
{
    static const QStringList perFile{QStringLiteral("exe"), QStringLiteral("lnk"), QStringLiteral("ico"),
                                     QStringLiteral("ani"), QStringLiteral("cur")};
    const QString key = keyFor(name, kind);
    // Files with these extensions skip the cache and are extracted on every call.
    if (kind == Kind::File && perFile.contains(key))
        return extract(path);
    const auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    const QPixmap picture = extract(path);
    // A null pixmap is cached as well, so a failed lookup is not retried until clear() or
    // setLarge().
    m_icons.insert(key, picture);
    return picture;
}

void FileIconCache::setLarge(bool large)
{
    m_large = large;
    // Cached pixmaps have the old size, so they are dropped.
    clear();
}

QPixmap FileIconCache::extract(const QString &path)
{
    // Counted before the lookup, so extractions() also counts failed lookups and the uncached
    // per-file icons.
    ++m_extractions;
    static QFileIconProvider provider;
    const int size = m_large ? 32 : 16;
    const QIcon icon = provider.icon(QFileInfo(path));
    return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}

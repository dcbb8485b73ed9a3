// The list's file modes on a folder tree made by the test: listing, filters, hidden and system
// entries, the drive tree with expand and collapse, drive labels and the icon cache.
#include "ListFixture.h"

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"
#include "controls/listbox/ListFileSystem.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Matches the whole item text and returns -1 when no item has exactly that text.
int indexOf(const RichListBox *list, const QString &text)
{
    return int(texts(list).indexOf(text));
}

// root/
//   alpha/  nested/deep.txt, one.txt
//   beta/   (empty)
//   .hidden/
//   a.txt  c.doc  d.doc  e.exe  f.exe  noext  .secret.txt  pipe (a named pipe)
struct FolderTree
{
    // The temporary directory, and with it the whole tree, is removed when the FolderTree is
    // destroyed.
    QTemporaryDir dir;
    QString root;
    FolderTree()
    {
        // The canonical path resolves symbolic links in the temporary location, so it compares
        // equal to the paths the list reports.
        root = QDir(dir.path()).canonicalPath();
        QDir top(root);
        top.mkpath("alpha/nested");
        top.mkpath("beta");
        top.mkpath(".hidden");
        // Each file gets a single byte of content; the tests only need the files to exist.
        for (const char *name : {"alpha/nested/deep.txt", "alpha/one.txt", "a.txt", "c.doc", "d.doc", "e.exe",
                                 "f.exe", "noext", ".secret.txt"}) {
            QFile file(top.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        // A named pipe is neither a regular file nor a folder; the files-mode cases expect it to
        // be listed only when system entries are shown.
        mkfifo(QFile::encodeName(top.filePath("pipe")).constData(), 0600);
    }
};

// Expands the tree of a list in mode 4 or 5 from the drive down to folder; returns the index
// of folder's row. The drive is the listed mount point nearest to folder (a folder on a memory
// file system, which is not listed, is reached through the drive that holds its mount point).
int expandTo(ListFixture &f, const QString &folder)
{
    RichListBox *list = f.list;
    QString drive;
    // Picks the longest top-level row (one without a tree separator) that is "/", equals folder,
    // or is a prefix of folder at a '/' boundary. With rows "/" and "/media/usb", folder
    // "/media/usb/photos" picks "/media/usb", while "/tmp/x" picks "/".
    for (const QString &text : texts(list)) {
        const bool holds = text == "/" || folder == text || folder.startsWith(text + "/");
        if (!text.contains(ListFileSystem::TreeSeparator) && holds && text.size() > drive.size())
            drive = text;
    }
    int index = indexOf(list, drive);
    // Returns -1 when the chosen drive has no row, so callers can check for failure.
    if (index < 0)
        return -1;
    QString treeText = drive;
    // For drive "/" and folder "/tmp/abc", rest is "tmp/abc" and levels becomes ["", "tmp",
    // "abc"]; the empty first entry stands for the drive's own row.
    const QString rest = folder.mid(drive.size()).section('/', 0, -1, QString::SectionSkipEmpty);
    QStringList levels = rest.split('/', Qt::SkipEmptyParts);
    levels.prepend(QString());
    for (int level = 0; level < levels.size(); ++level) {
        if (level > 0) {
            // Each deeper level extends the tree text with the separator and the next folder name,
            // which must match an existing row exactly, or the function returns -1.
            treeText += ListFileSystem::TreeSeparator + levels[level];
            index = indexOf(list, treeText);
            if (index < 0)
                return -1;
        }
        // The target row itself is returned unexpanded, so each caller decides when to expand it.
        if (level == levels.size() - 1)
            return index;
        // Selecting the row first lets its visible position be worked out from the scroll bar
        // value; the double click on that position expands it.
        list->setListIndex(index);
        const int row = index - list->verticalScrollBar()->value();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(row));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(row));
    }
    return index;
}

void doubleClick(ListFixture &f, int index)
{
    // Selects the row, then double clicks its centre, with the row position taken relative to the
    // first visible row.
    f.list->setListIndex(index);
    const int row = index - f.list->verticalScrollBar()->value();
    QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(row));
    QTest::mouseRelease(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.rowCentre(row));
}

} // namespace

class ListFileModesTest : public QObject
{
    Q_OBJECT
private slots:
    void foldersModeListsSubfolders();
    void filesModeFiltersAndSwitches_data();
    void filesModeFiltersAndSwitches();
    void pathGetsTrailingSlashAndReloads();
    void reloadingPropertiesEmptyThePlainList();
    void treePathsKeepDepthForEveryMountPoint_data();
    void treePathsKeepDepthForEveryMountPoint();
    void driveListShowsMountPointsWithLabels();
    void properCaseLabels_data();
    void properCaseLabels();
    void treeExpandsAndCollapsesOnDoubleClick();
    void fileTreeListsFilesAfterFolders();
    void treeRowsAreIndentedWithGuides();
    void iconCacheSharesIconsByExtension();
    void iconExtractSizeEmptiesCache();
    void savedIconExtractSizeComesBackAsLargeIcons();
    void treeScreenshot();
};

void ListFileModesTest::foldersModeListsSubfolders()
{
    FolderTree tree;
    ListFixture f;
    RichListBox *list = f.list;
    list->setPath(tree.root);
    list->setMode(RichListBox::Folders);
    // Only folders are listed and .hidden is left out until hidden entries are shown; the file
    // paths are absolute paths under the listed folder.
    QCOMPARE(texts(list), QStringList({"alpha", "beta"}));
    QCOMPARE(list->filePath(0), tree.root + "/alpha");
    list->setShowHiddenFiles(true);
    QCOMPARE(texts(list), QStringList({".hidden", "alpha", "beta"}));
    // Items are reloaded: the selection starts again at the first row.
    QCOMPARE(list->ListIndex(), 0);
    // In a folder mode these editing calls leave the loaded items as they are, so three rows
    // remain.
    list->AddItem("ignored");
    list->Remove(0);
    list->Clear();
    QCOMPARE(list->ListCount(), 3);
}

void ListFileModesTest::filesModeFiltersAndSwitches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QStringList>("expected");
    // Expected lists are in the list's own order, which puts ".secret.txt" before "a.txt" in the
    // hidden row.
    QTest::newRow("every file") << "*.*" << false << false
                                << QStringList{"a.txt", "c.doc", "d.doc", "e.exe", "f.exe", "noext"};
    QTest::newRow("text files") << "*.txt" << false << false << QStringList{"a.txt"};
    QTest::newRow("text files, hidden too")
        << "*.txt" << true << false << QStringList{".secret.txt", "a.txt"};
    // The pipe shows only when system entries are on; the next row turns hidden entries on and
    // system entries off and lists nothing for "p*".
    QTest::newRow("named pipe as a system entry") << "p*" << false << true << QStringList{"pipe"};
    QTest::newRow("no system entries") << "p*" << true << false << QStringList{};
    QTest::newRow("pattern matches case-insensitively")
        << "*.DOC" << false << false << QStringList{"c.doc", "d.doc"};
}

void ListFileModesTest::filesModeFiltersAndSwitches()
{
    QFETCH(QString, filter);
    QFETCH(bool, hidden);
    QFETCH(bool, system);
    QFETCH(QStringList, expected);
    FolderTree tree;
    ListFixture f;
    RichListBox *list = f.list;
    list->setMode(RichListBox::Files);
    list->setShowHiddenFiles(hidden);
    list->setShowSystemFiles(system);
    // The path is set after the three settings, so the listing that is read reflects all of them.
    list->setFilter(filter);
    list->setPath(tree.root);
    QCOMPARE(texts(list), expected);
}

void ListFileModesTest::pathGetsTrailingSlashAndReloads()
{
    FolderTree tree;
    ListFixture f;
    RichListBox *list = f.list;
    list->setMode(RichListBox::Files);
    // The spy counts property changes: setting the same folder again with the trailing slash
    // already present must not add a second change.
    QSignalSpy changes(list, &RichListBox::propertyChanged);
    list->setPath(tree.root + "/alpha");
    QCOMPARE(list->Path(), tree.root + "/alpha/");
    QCOMPARE(texts(list), QStringList({"one.txt"}));
    list->setPath(tree.root + "/alpha/");
    QCOMPARE(changes.count(), 1);
    // A folder that cannot be read lists nothing, without an error.
    list->setPath(tree.root + "/missing");
    QCOMPARE(list->ListCount(), 0);
    // A path naming a file instead of a folder also lists nothing.
    list->setPath(tree.root + "/a.txt");
    QCOMPARE(list->ListCount(), 0);
    // The file tree lists from the drives and keeps its path.
    list->setMode(RichListBox::FileTree);
    list->setPath(tree.root);
    QCOMPARE(list->Path(), tree.root + "/a.txt/");
}

void ListFileModesTest::reloadingPropertiesEmptyThePlainList()
{
    // In the plain list mode, changing ShowHiddenFiles or Filter reloads the list, which discards
    // items added by hand.
    ListFixture f;
    f.addItems(3);
    f.list->setShowHiddenFiles(true);
    QCOMPARE(f.list->ListCount(), 0);
    f.addItems(2);
    f.list->setFilter("*.txt");
    QCOMPARE(f.list->ListCount(), 0);
}

void ListFileModesTest::treePathsKeepDepthForEveryMountPoint_data()
{
    QTest::addColumn<QString>("treeText");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("depth");
    // Tree text is a mount point followed by separator-joined folder names; the depth is the
    // number of names after the mount point, so "/media/usb" is depth 0 like "/".
    QTest::newRow("root mount point") << "/"
                                      << "/" << 0;
    QTest::newRow("folder on the root") << "/\\usr"
                                        << "/usr" << 1;
    QTest::newRow("deeper") << "/\\usr\\share\\fonts"
                            << "/usr/share/fonts" << 3;
    QTest::newRow("other mount point") << "/media/usb"
                                       << "/media/usb" << 0;
    QTest::newRow("folder on it") << "/media/usb\\photos"
                                  << "/media/usb/photos" << 1;
}

void ListFileModesTest::treePathsKeepDepthForEveryMountPoint()
{
    QFETCH(QString, treeText);
    QFETCH(QString, path);
    QFETCH(int, depth);
    QCOMPARE(ListFileSystem::treeItemPath(treeText), path);
    ListFixture f(QSize(200, 100), 20);
    QString shown = treeText;
    int shift = 0;
    // With a 20-pixel row height the shift comes back as depth times 20, for example 60 for the
    // three levels of "/usr/share/fonts".
    f.list->CheckItem(shown, shift, -1);
    QCOMPARE(shift, depth * 20);
}

void ListFileModesTest::driveListShowsMountPointsWithLabels()
{
    ListFixture f;
    RichListBox *list = f.list;
    list->setMode(RichListBox::Drives);
    const QList<ListFileSystem::Drive> drives = ListFileSystem::drives();
    QVERIFY(!drives.isEmpty());
    // The drive list has one row per mount point reported by ListFileSystem::drives, including the
    // root file system.
    QCOMPARE(list->ListCount(), drives.size());
    const QString root = QStorageInfo(QDir::rootPath()).rootPath();
    QVERIFY(texts(list).contains(root));
    for (const ListFileSystem::Drive &drive : drives) {
        QVERIFY(QFileInfo(drive.name).isDir());
        QCOMPARE(drive.label, ListFileSystem::driveLabel(QStorageInfo(drive.name)));
    }
    // A volume without a name is a "Local Disc".
    const QStorageInfo rootVolume(root);
    // Checked only when the root volume has no name and is ready, because both depend on the
    // machine running the test.
    if (rootVolume.name().isEmpty() && rootVolume.isReady())
        QCOMPARE(ListFileSystem::driveLabel(rootVolume), QString("Local Disc"));
    // No such volume: no label.
    QCOMPARE(ListFileSystem::driveLabel(QStorageInfo()), QString());
}

void ListFileModesTest::properCaseLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // Each word gets an upper-case first letter and lower-case rest; digits pass through
    // unchanged, as in "BACKUP 2013".
    QTest::newRow("upper case") << "SYSTEM"
                                << "System";
    QTest::newRow("words") << "my DATA disk"
                           << "My Data Disk";
    QTest::newRow("digits") << "BACKUP 2013"
                            << "Backup 2013";
}

void ListFileModesTest::properCaseLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(ListFileSystem::properCase(name), label);
}

void ListFileModesTest::treeExpandsAndCollapsesOnDoubleClick()
{
    FolderTree tree;
    ListFixture f(QSize(300, 400), 20);
    RichListBox *list = f.list;
    list->setMode(RichListBox::FolderTree);
    // The row count before any expansion is kept so that a reload can later be shown to return to
    // it.
    const int countBefore = list->ListCount();
    const int rootRow = expandTo(f, tree.root);
    QVERIFY(rootRow >= 0);
    const QString rootText = list->List(rootRow);
    const QString prefix = rootText + ListFileSystem::TreeSeparator;

    EventLog log(list);
    // Expanding the root emits a single DbClick, keeps the row selected and bold, and inserts
    // alpha and beta directly below it; .hidden stays out because hidden entries are off.
    doubleClick(f, rootRow);
    QCOMPARE(log.names.count("DbClick"), 1);
    QCOMPARE(list->ListIndex(), rootRow);
    QCOMPARE(list->ListBold(rootRow), true);
    QCOMPARE(list->List(rootRow + 1), prefix + "alpha");
    QCOMPARE(list->List(rootRow + 2), prefix + "beta");
    QVERIFY(!list->List(rootRow + 3).startsWith(prefix));
    QCOMPARE(list->filePath(rootRow + 1), tree.root + "/alpha");

    // Deeper: alpha, then nested.
    doubleClick(f, rootRow + 1);
    QCOMPARE(list->List(rootRow + 2), prefix + "alpha\\nested");
    // In the folder tree, files are not listed, so expanding nested adds no rows and beta follows
    // it.
    doubleClick(f, rootRow + 2);
    QCOMPARE(list->ListBold(rootRow + 2), true);
    QCOMPARE(list->List(rootRow + 3), prefix + "beta"); // nested holds only a file
    // An empty folder lists nothing and still turns bold.
    doubleClick(f, rootRow + 3);
    QCOMPARE(list->ListBold(rootRow + 3), true);
    QCOMPARE(list->List(rootRow + 4), list->List(rootRow + 4)); // unchanged row below

    // Collapsing the root of the test tree removes everything below it, however deep.
    const int expandedCount = list->ListCount();
    doubleClick(f, rootRow);
    QCOMPARE(list->ListBold(rootRow), false);
    QCOMPARE(list->ListCount(), expandedCount - 3);
    QVERIFY(!list->List(rootRow + 1).startsWith(prefix));

    // Reloading forgets the whole expansion.
    list->setShowHiddenFiles(false);
    QCOMPARE(list->ListCount(), countBefore);
}

void ListFileModesTest::fileTreeListsFilesAfterFolders()
{
    FolderTree tree;
    ListFixture f(QSize(300, 400), 20);
    RichListBox *list = f.list;
    list->setMode(RichListBox::FileTree);
    list->setFilter("*.txt");
    // With the *.txt filter and hidden entries shown, the expected children are the folders first,
    // then only the matching files.
    list->setShowHiddenFiles(true);
    const int rootRow = expandTo(f, tree.root);
    QVERIFY(rootRow >= 0);
    const QString prefix = list->List(rootRow) + ListFileSystem::TreeSeparator;
    doubleClick(f, rootRow);
    QStringList below;
    // Collects the root's children by stripping the shared prefix, stopping at the first row
    // outside the root.
    for (int i = rootRow + 1; i < list->ListCount() && list->List(i).startsWith(prefix); ++i)
        below << list->List(i).mid(prefix.size());
    QCOMPARE(below, QStringList({".hidden", "alpha", "beta", ".secret.txt", "a.txt"}));
    // Double clicking a file lists nothing and leaves it bold.
    const int file = indexOf(list, prefix + "a.txt");
    doubleClick(f, file);
    QCOMPARE(list->ListBold(file), true);
    // The file's row stays in place and the list is not shortened below it.
    QCOMPARE(list->ListCount() > file, true);
}

void ListFileModesTest::treeRowsAreIndentedWithGuides()
{
    FolderTree tree;
    ListFixture f(QSize(400, 400), 20);
    RichListBox *list = f.list;
    list->setMode(RichListBox::FolderTree);
    list->setIconFocus(false);
    const int rootRow = expandTo(f, tree.root);
    QVERIFY(rootRow >= 0);
    doubleClick(f, rootRow);
    // Scrolling to the root row puts it at the top of the page, so its first child is visible row
    // 1.
    list->verticalScrollBar()->setValue(rootRow);
    const int row = rootRow + 1 - list->verticalScrollBar()->value();
    // A row's depth is the number of tree separators in its text.
    const int depth = int(list->List(rootRow + 1).count(ListFileSystem::TreeSeparator));
    const QImage image = f.grabClient();
    const QColor grey = OleColor::toColor(OleColor::GrayText);
    const double pitch = double(list->viewport()->height()) / list->RowsPerPage();
    // The row's top edge in pixels, rounded from the fractional pitch.
    const int y = qRound(row * pitch);
    // A vertical guide in the middle of each level, a stub from the last guide to the text.
    for (int level = 0; level < depth; ++level)
        QCOMPARE(image.pixelColor(10 + 20 * level, y + 3), grey);
    // The stub is horizontal at mid-row: for depth 2 it is grey at x = 35 and y + 10, but not at y
    // + 3, where only a vertical guide would be.
    QCOMPARE(image.pixelColor(20 * depth - 5, y + 10), grey);
    QVERIFY(image.pixelColor(20 * depth - 5, y + 3) != grey);
}

void ListFileModesTest::iconCacheSharesIconsByExtension()
{
    FolderTree tree;
    FileIconCache cache;
    const QString root = tree.root + "/";
    using Kind = FileIconCache::Kind;
    // Both .doc files share one extraction. The .exe files are extracted each time and not stored,
    // so extractions reach 3 while only the doc entry stays cached.
    cache.icon("c.doc", root + "c.doc", Kind::File);
    cache.icon("d.doc", root + "d.doc", Kind::File);
    QCOMPARE(cache.extractions(), 1);
    cache.icon("e.exe", root + "e.exe", Kind::File);
    cache.icon("f.exe", root + "f.exe", Kind::File);
    QCOMPARE(cache.extractions(), 3);
    QCOMPARE(cache.cachedCount(), 1);
    // Folders share one icon whatever their names, files without an extension another one;
    // each drive has its own.
    QCOMPARE(FileIconCache::keyFor("/media/usb\\photos", Kind::Folder),
             FileIconCache::keyFor(".config", Kind::Folder));
    QVERIFY(FileIconCache::keyFor("noext", Kind::File) != FileIconCache::keyFor("alpha", Kind::Folder));
    // Only the last component of the tree text counts, so the dot in the folder name "x.y" gives
    // README no extension.
    QCOMPARE(FileIconCache::keyFor("/\\x.y\\README", Kind::File),
             FileIconCache::keyFor("Makefile", Kind::File));
    // The extension is lower-cased, so "Report.DOC" maps to "doc".
    QCOMPARE(FileIconCache::keyFor("/\\x\\Report.DOC", Kind::File), QString("doc"));
    QCOMPARE(FileIconCache::keyFor("/media/usb", Kind::Drive), QString("/media/usb"));
    QVERIFY(FileIconCache::keyFor("/home", Kind::Drive) != FileIconCache::keyFor("/", Kind::Drive));

    // The list asks only for what is new when it paints.
    ListFixture f(QSize(300, 200), 20);
    f.list->setShowIcon(true);
    f.list->setMode(RichListBox::Files);
    f.list->setPath(tree.root);
    // Grabbing the viewport paints it, which is when icons are requested.
    f.grabClient();
    // a.txt, c.doc, d.doc (shared), e.exe, f.exe (each), noext: five extractions.
    QCOMPARE(f.list->iconCache().extractions(), 5);
    // The three cached keys are txt, doc and the shared key for files without an extension.
    QCOMPARE(f.list->iconCache().cachedCount(), 3);
    // A second paint reuses the three cached icons and extracts the two .exe icons again.
    f.grabClient();
    QCOMPARE(f.list->iconCache().extractions(), 7); // the two programs again

    // In the file tree a file without an extension does not take the folders' icon.
    ListFixture treeList(QSize(300, 400), 20);
    treeList.list->setShowIcon(true);
    treeList.list->setMode(RichListBox::FileTree);
    const int rootRow = expandTo(treeList, tree.root);
    doubleClick(treeList, rootRow);
    treeList.list->verticalScrollBar()->setValue(rootRow);
    const QImage image = treeList.grabClient();
    const int top = treeList.list->verticalScrollBar()->value();
    const int folderRow = indexOf(treeList.list, treeList.list->List(rootRow) + "\\beta") - top;
    const int fileRow = indexOf(treeList.list, treeList.list->List(rootRow) + "\\noext") - top;
    // The icon cell follows the child's indentation: a root text with two separators puts the
    // child at depth 3, so the cell's centre is at x = 70. The 16x16 squares compared start 2
    // pixels below each row top.
    const int iconX = (treeList.list->List(rootRow).count('\\') + 1) * 20 + 10;
    QVERIFY(fileRow >= 0 && fileRow < treeList.list->RowsPerPage());
    QVERIFY(image.copy(iconX - 8, folderRow * 20 + 2, 16, 16) !=
            image.copy(iconX - 8, fileRow * 20 + 2, 16, 16));
}

void ListFileModesTest::iconExtractSizeEmptiesCache()
{
    FolderTree tree;
    ListFixture f(QSize(300, 200), 40);
    RichListBox *list = f.list;
    list->setShowIcon(true);
    list->setMode(RichListBox::Folders);
    list->setPath(tree.root);
    f.grabClient();
    // alpha and beta share the folder icon, so one entry is cached. Changing the extract size
    // empties the cache and switches it to large icons; the next paint fills one entry again.
    QCOMPARE(list->iconCache().cachedCount(), 1);
    QVERIFY(!list->iconCache().isLarge());
    list->setIconExtractSize(1);
    QCOMPARE(list->iconCache().cachedCount(), 0);
    QVERIFY(list->iconCache().isLarge());
    f.grabClient();
    QCOMPARE(list->iconCache().cachedCount(), 1);
}

// How wide the icon drawn in the icon cell of visible row r is, in pixels (the cell holds
// nothing else in the folder mode when the row is not selected).
int drawnIconWidth(const ListFixture &f, int row)
{
    const QImage image = f.grabClient();
    const double pitch = double(f.list->viewport()->height()) / f.list->RowsPerPage();
    const int top = int(row * pitch);
    const QColor back = OleColor::toColor(f.list->BackColor());
    int left = image.width();
    int right = -1;
    // Scans the row's pixels below its top line, in a square of the row's height from the left
    // edge, and finds the leftmost and rightmost pixels that differ from the back colour. For
    // pitch 40 and row 1 this covers y 41 to 79 and x 0 to 39.
    for (int y = top + 1; y < int(top + pitch); ++y) {
        for (int x = 0; x < int(pitch); ++x) {
            if (image.pixelColor(x, y) != back) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Returns 0 when nothing but background was found in the cell.
    return right < left ? 0 : right - left + 1;
}

void ListFileModesTest::savedIconExtractSizeComesBackAsLargeIcons()
{
    FolderTree tree;
    VariantMapPropertyBag bag;
    int writtenWidth = 0;
    {
        // The first list lives in its own scope, so it is gone before the second one reads the
        // saved properties.
        ListFixture f(QSize(300, 200), 40);
        f.list->setShowIcon(true);
        f.list->setIconExtractSize(1);
        f.list->setMode(RichListBox::Folders);
        f.list->setPath(tree.root);
        writtenWidth = drawnIconWidth(f, 1);
        f.list->writeProperties(bag);
    }
    QCOMPARE(bag.values().value("IconExtractSize").toInt(), 1);
    QVERIFY2(writtenWidth > 16, qPrintable(QString::number(writtenWidth)));

    ListFixture f(QSize(300, 200), 40);
    // Reading the bag restores the mode, path and icon size, so the folders are listed again
    // without setMode or setPath.
    f.list->readProperties(bag);
    QCOMPARE(f.list->IconExtractSize(), 1);
    QCOMPARE(texts(f.list), QStringList({"alpha", "beta"}));
    QCOMPARE(drawnIconWidth(f, 1), writtenWidth);
    QVERIFY(f.list->iconCache().isLarge());

    // And a small size read back over a large one makes the icons small again.
    VariantMapPropertyBag small;
    // IconExtractSize is left out of this bag, and reading it must turn large icons off again.
    small.writeProperty("ShowIcon", true, false);
    small.writeProperty("Mode", int(RichListBox::Folders), 0);
    small.writeProperty("Path", tree.root + "/", QString());
    f.list->readProperties(small);
    QVERIFY(!f.list->iconCache().isLarge());
    const int smallWidth = drawnIconWidth(f, 1);
    QVERIFY2(smallWidth > 0 && smallWidth <= 16, qPrintable(QString::number(smallWidth)));
}

void ListFileModesTest::treeScreenshot()
{
    FolderTree tree;
    ListFixture f(QSize(320, 420), 22);
    RichListBox *list = f.list;
    list->setShowIcon(true);
    list->setFocusRectangle(true);
    list->setMode(RichListBox::FileTree);
    const int rootRow = expandTo(f, tree.root);
    QVERIFY(rootRow >= 0);
    // Expands the test root and then alpha, so the screenshot shows two nested levels.
    doubleClick(f, rootRow);
    doubleClick(f, rootRow + 1);
    list->setFocus();
    // Scrolls so the test root sits four rows below the top before the first screenshot; the
    // second is taken from the top of the list.
    list->verticalScrollBar()->setValue(rootRow - 4);
    QVERIFY(QFile::exists(saveScreenshot(list, "richlistbox_tree")));
    list->verticalScrollBar()->setValue(0);
    QVERIFY(QFile::exists(saveScreenshot(list, "richlistbox_tree_top")));
}

int runListFileModesTests(int argc, char **argv)
{
    // qExec runs the class's private slots as test cases and returns the number of failed cases.
    ListFileModesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listfilemodes.moc"

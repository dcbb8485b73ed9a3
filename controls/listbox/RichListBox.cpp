/*
 * A list box built on QAbstractScrollArea that paints its own rows into the viewport from a
 * ListItemStore. The rows are either items the program adds or entries loaded from the file
 * system: drives, the folders or files of Path, or drive and folder trees whose items are paths
 * joined by TreeSeparator. Property setters store into m_props, emit propertyChanged, and then
 * call either Redraw, which recomputes the horizontal layout and repaints, or Refresh, which also
 * lays out the vertical bar, re-sorts program items and tells accessibility clients about the
 * reorder. Changing a scroll bar resizes the viewport, so LayoutGuard and m_layoutAgain make the
 * outermost run lay out again instead of running inside itself. Pointer, keyboard and timer
 * handlers move m_listIndex, the ascending selection vector and the anchor, then emit the classic
 * event signals, and readProperties and writeProperties load and save the design properties
 * against their defaults.
 */
#include "controls/listbox/RichListBox.h"

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"
#include "controls/listbox/CompleteTextPopup.h"
#include "controls/listbox/KeyCodes.h"
#include "controls/listbox/ListErrors.h"
#include "controls/listbox/ListGradient.h"
#include "controls/listbox/ListImageSource.h"
#include "controls/listbox/RichListBoxAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStorageInfo>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// scheduleRefresh's timer ticks every millisecond and refreshes on the fifth tick. Each AddItem
// restarts the count, so a burst of additions leads to one refresh about five ticks after the last
// one.
constexpr int RefreshTickCount = 5;
constexpr int RefreshTickMs = 1;
// While the button is held with the pointer above or below a single-selection list, the
// selection walks one item per step.
constexpr int DragWalkStepMs = 25;
// A button code that marks a call from the keyboard: selectByButton then takes the target item
// from x instead of from the pointer's row.
constexpr int KeyboardButton = 999;
// Angle-delta units per wheel notch, 120 eighths of a degree being the usual fifteen-degree step.
constexpr int WheelNotch = 120;
using ListFileSystem::TreeSeparator;

int nearest(double value)
{
    // Rounds to the nearest whole number, halves to even under the default rounding mode: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

int floorToInt(double value)
{
    // Floors rather than truncating, so a pointer just above the list (y -3, pitch 20) gives row
    // -1 rather than row 0.
    return int(std::floor(value));
}

// A rectangle given as the classic desktop gives it: left and top inclusive, right and bottom
// exclusive.
QRect edgeRect(int left, int top, int right, int bottom)
{
    // QRect's two-corner form is inclusive on both ends, so one is taken off the right and bottom:
    // edgeRect(0, 0, 10, 5) is 10 by 5 pixels.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// An outlined, filled rectangle: one pixel of outline, the fill inside it.
void drawBox(QPainter &painter, const QRect &box, const QColor &outline, const QColor &fill)
{
    if (box.isEmpty())
        return;
    // Fills the whole box with the outline colour, then paints the fill one pixel in, which leaves
    // the border. A box two pixels wide or high shows only outline.
    painter.fillRect(box, outline);
    painter.fillRect(box.adjusted(1, 1, -1, -1), fill);
}

void drawFocusFrame(QPainter &painter, const QRect &frame, const QColor &color)
{
    if (frame.isEmpty())
        return;
    // A cosmetic pen (width 0) dotted at one pixel. Saving and restoring keeps the caller's pen
    // and brush for the text drawn after it.
    QPen pen(color, 0, Qt::DotLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.restore();
}

// Flat scroll bars: a plain groove and a flat handle, without arrow buttons.
const QString FlatScrollBarStyle = QStringLiteral(
    "QScrollBar { background: palette(midlight); border: none; margin: 0; }"
    "QScrollBar:vertical { width: 12px; }"
    "QScrollBar:horizontal { height: 12px; }"
    "QScrollBar::handle { background: palette(mid); border: none; border-radius: 3px; margin: 2px; }"
    "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: palette(dark); }"
    "QScrollBar::handle:vertical { min-height: 20px; }"
    "QScrollBar::handle:horizontal { min-width: 20px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { border: none; background: none; width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
    "QScrollBar:disabled { background: palette(window); }"
    "QScrollBar::handle:disabled { background: none; }");

// Keeps Refresh and Redraw from running again inside themselves when they change a scroll
// bar and the viewport is resized: the outermost run repeats the refresh once instead.
class LayoutGuard
{
public:
    // Counts nested layout runs in the referenced counter. While it is above zero, resizeEvent
    // only flags a repeat and scrollContentsBy does nothing.
    LayoutGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~LayoutGuard() { --m_depth; }
    LayoutGuard(const LayoutGuard &) = delete;
    LayoutGuard &operator=(const LayoutGuard &) = delete;

private:
    int &m_depth;
};

} // namespace

RichListBox::RichListBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    RichListBoxAccessible::install();
    setFocusPolicy(Qt::WheelFocus);
    // Tracking sends moves without a pressed button to mouseMoveEvent, which shows the full-text
    // pop-up and emits MouseMove.
    viewport()->setMouseTracking(true);
    // paintEvent fills the damaged area itself, so Qt does not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(5);
    horizontalScrollBar()->setSingleStep(5);
    horizontalScrollBar()->setPageStep(15);
    // The default path ends in a slash, the same as setPath keeps it, so file names can be
    // appended directly.
    m_props.path = QApplication::applicationDirPath() + QLatin1Char('/');
    m_popup = new CompleteTextPopup(this);
    applyFrame();
    applyBackColor();
    // Raises the row height to the font before the first layout, so the first rows-per-page count
    // fits the text.
    raiseRowHeightToFont();
    Refresh();
}

RichListBox::~RichListBox() = default;

// ---------------------------------------------------------------------------------------
// Properties

void RichListBox::changed(const char *name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

void RichListBox::checkIndex(int index, const char *member) const
{
    // Valid indices run from 0 to count - 1. The exception names the member and the list's size.
    if (index < 0 || index >= ListCount()) {
        throw ListIndexError(std::string(member) + ": index " + std::to_string(index) +
                             " is outside the list of " + std::to_string(ListCount()) + " items");
    }
}

void RichListBox::setMode(int mode)
{
    // The same mode, or a value outside ListItems ... FileTree, is ignored without a signal.
    if (mode == m_props.mode || mode < ListItems || mode > FileTree)
        return;
    m_props.mode = mode;
    // A file mode replaces whatever items are there with its entries. Going back to ListItems
    // leaves the list empty rather than bringing back earlier program items.
    if (mode != ListItems) {
        LoadModeItems();
    } else {
        m_items.clear();
        m_selection.clear();
    }
    changed("Mode");
    Refresh();
}

void RichListBox::setPath(const QString &path)
{
    // The path cannot change while in FileTree mode.
    if (path == m_props.path || m_props.mode == FileTree)
        return;
    m_props.path = path;
    // Adds a trailing slash, so "C:/Data" becomes "C:/Data/" and Folders and Files can join names
    // to it. An empty path stays empty.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        m_props.path += QLatin1Char('/');
    changed("Path");
    LoadModeItems();
    Refresh();
}

int RichListBox::ListIcon(int Index) const
{
    checkIndex(Index, "ListIcon");
    const std::optional<qint32> icon = m_items.icon(Index);
    // The icon field may hold text that is not a number, for example after a setField wrote text
    // into it; reading it then throws ListFieldError.
    if (!icon)
        throw ListFieldError("ListIcon: the icon field of item " + std::to_string(Index) +
                             " is not a number");
    return *icon;
}

void RichListBox::setListIcon(int Index, int icon)
{
    checkIndex(Index, "ListIcon");
    // The number is written as decimal text through setField, so the item may pass between the
    // plain and kept-whole forms.
    m_items.setField(Index, 1, QString::number(icon));
    changed("ListIcon");
    Redraw();
}

bool RichListBox::ListBold(int Index) const
{
    checkIndex(Index, "ListBold");
    return m_items.isBold(Index);
}

void RichListBox::setListBold(int Index, bool bold)
{
    checkIndex(Index, "ListBold");
    // Writes the exact words that isBold tests for.
    m_items.setField(Index, 2, bold ? QStringLiteral("True") : QStringLiteral("False"));
    changed("ListBold");
    Redraw();
}

void RichListBox::setPicture(const QPixmap &picture)
{
    m_props.picture = picture;
    changed("Picture");
    Redraw();
}

void RichListBox::setForeColor(quint32 color)
{
    m_props.foreColor = color;
    changed("ForeColor");
    Redraw();
}

void RichListBox::setBackColor(quint32 color)
{
    m_props.backColor = color;
    // The cached background gradient is rebuilt at the next paint.
    m_backgroundGradientValid = false;
    applyBackColor();
    changed("BackColor");
    Redraw();
}

void RichListBox::setSelColor(quint32 color)
{
    m_props.selColor = color;
    m_selectionGradientValid = false;
    changed("SelColor");
    Redraw();
}

void RichListBox::setSelForeColor(quint32 color)
{
    m_props.selForeColor = color;
    changed("SelForeColor");
    Redraw();
}

void RichListBox::setStrechIcon(bool stretch)
{
    m_props.strechIcon = stretch;
    changed("StrechIcon");
    Redraw();
}

void RichListBox::setAppearance(short appearance)
{
    m_props.appearance = appearance;
    applyFrame();
    changed("Appearance");
    Redraw();
}

void RichListBox::setBorderStyle(int style)
{
    m_props.borderStyle = style;
    applyFrame();
    changed("BorderStyle");
    Redraw();
}

int RichListBox::ListIndex() const
{
    // Reports -1 for an empty list, whatever m_listIndex holds.
    return m_items.isEmpty() ? -1 : m_listIndex;
}

void RichListBox::setListIndex(int index)
{
    // An index out of range is ignored silently, unlike the members that throw.
    if (index < 0 || index >= ListCount())
        return;
    m_listIndex = index;
    scrollToShow(index);
    // Even in multi-select mode the selection collapses to this one item.
    resetSelectionTo(index);
    changed("ListIndex");
    clampListIndex();
    Redraw();
    notifySelectionChanged();
    emit SelChange();
}

QString RichListBox::Text() const
{
    // Empty when there is no current item.
    if (m_listIndex < 0 || m_listIndex >= ListCount())
        return QString();
    return m_items.text(m_listIndex);
}

QString RichListBox::List(int Index) const
{
    if (Index < 0 || Index >= ListCount())
        return QString();
    return m_items.text(Index);
}

void RichListBox::setList(int Index, const QString &text)
{
    checkIndex(Index, "List");
    // A text holding the separator turns the item into its kept-whole form, and the later fields
    // then read from the wrong parts.
    m_items.setField(Index, 0, text);
    Redraw();
}

void RichListBox::setFullRowSelect(bool on)
{
    m_props.fullRowSelect = on;
    m_selectionGradientValid = false;
    changed("FullRowSelect");
    Redraw();
}

void RichListBox::setMultiSelect(bool on)
{
    m_props.multiSelect = on;
    // Switching multi-select in either direction drops any selection wider than the current item.
    resetSelectionTo(m_listIndex);
    changed("MultiSelect");
    Redraw();
}

void RichListBox::setImageList(ListImageSource *images)
{
    // When the source is also a QObject, m_imageListTracked records that, and rowIcon checks
    // m_imageListObject for null before each call so a destroyed source is not used. A source that
    // is not a QObject is called for as long as it is set.
    m_imageList = images;
    m_imageListObject = dynamic_cast<QObject *>(images);
    m_imageListTracked = !m_imageListObject.isNull();
}

void RichListBox::setFocusRectangle(bool on)
{
    m_props.focusRectangle = on;
    changed("FocusRectangle");
    Redraw();
}

void RichListBox::setShowIcon(bool on)
{
    m_props.showIcon = on;
    m_selectionGradientValid = false;
    changed("ShowIcon");
    Redraw();
}

void RichListBox::setSortOrder(int order)
{
    m_props.sortOrder = order;
    // Only program items are sorted. File-mode entries keep the order of their listing.
    if (m_props.mode == ListItems)
        m_items.sort(order);
    changed("SortOrder");
    Redraw();
}

void RichListBox::setIconFocus(bool on)
{
    m_props.iconFocus = on;
    changed("IconFocus");
    Redraw();
}

void RichListBox::setTextAlignment(int alignment)
{
    m_props.textAlignment = alignment;
    changed("TextAlignment");
    Redraw();
}

void RichListBox::setGridLines(bool on)
{
    m_props.gridLines = on;
    changed("GridLines");
    Redraw();
}

void RichListBox::setGridColor(quint32 color)
{
    m_props.gridColor = color;
    changed("GridColor");
    Redraw();
}

void RichListBox::setRowHeight(int height)
{
    m_props.rowHeight = height;
    // A height below the font's line height is raised, so rows never clip their text.
    raiseRowHeightToFont();
    changed("RowHeight");
    Refresh();
}

void RichListBox::setBackGradient(int style)
{
    m_props.backGradient = style;
    m_backgroundGradientValid = false;
    changed("BackGradient");
    Redraw();
}

void RichListBox::setSelGradient(int style)
{
    m_props.selGradient = style;
    m_selectionGradientValid = false;
    changed("SelGradient");
    Redraw();
}

void RichListBox::setBackGradientCol(quint32 color)
{
    m_props.backGradientCol = color;
    m_backgroundGradientValid = false;
    changed("BackGradientCol");
    Redraw();
}

void RichListBox::setSelGradientCol(quint32 color)
{
    m_props.selGradientCol = color;
    m_selectionGradientValid = false;
    changed("SelGradientCol");
    Redraw();
}

int RichListBox::SelItem(int vSelIndex) const
{
    if (vSelIndex < 0 || vSelIndex >= SelCount()) {
        // vSelIndex is a position in the selection, which holds item indices in ascending order;
        // it is not an item index.
        throw ListIndexError("SelItem: entry " + std::to_string(vSelIndex) + " is outside the selection of " +
                             std::to_string(SelCount()));
    }
    return m_selection[size_t(vSelIndex)];
}

void RichListBox::setSelectionStyle(int style)
{
    m_props.selectionStyle = style;
    changed("SelectionStyle");
    Redraw();
}

void RichListBox::setFlatScrollBar(bool on)
{
    m_props.flatScrollBar = on;
    applyScrollBarStyle();
    changed("FlatScrollBar");
    Refresh();
}

void RichListBox::setAutoHideScrollBars(bool on)
{
    m_props.autoHideScrollBars = on;
    changed("AutoHideScrollBars");
    Refresh();
}

void RichListBox::setIconExtractSize(int size)
{
    m_props.iconExtractSize = size;
    // Any nonzero size asks the icon cache for large icons.
    m_iconCache.setLarge(size != 0);
    changed("IconExtractSize");
    Refresh();
}

void RichListBox::setFilter(const QString &filter)
{
    // An unchanged filter skips the reload.
    if (filter == m_props.filter)
        return;
    m_props.filter = filter;
    changed("Filter");
    LoadModeItems();
    Refresh();
}

void RichListBox::setAutoRefresh(bool on)
{
    m_props.autoRefresh = on;
    changed("AutoRefresh");
    // Turning the property on refreshes at once, catching up items added while it was off. Turning
    // it off changes nothing now.
    if (on)
        Refresh();
}

void RichListBox::setShowSystemFiles(bool on)
{
    m_props.showSystemFiles = on;
    changed("ShowSystemFiles");
    LoadModeItems();
    Refresh();
}

void RichListBox::setShowHiddenFiles(bool on)
{
    m_props.showHiddenFiles = on;
    changed("ShowHiddenFiles");
    LoadModeItems();
    Refresh();
}

void RichListBox::setDesignMode(bool design)
{
    m_designMode = design;
    Redraw();
}

int RichListBox::SelectionPosition(int index) const
{
    // The binary search relies on m_selection staying ascending. With the selection {2, 5, 9},
    // index 5 gives 2 and index 6 gives 0.
    const auto found = std::lower_bound(m_selection.begin(), m_selection.end(), index);
    if (found == m_selection.end() || *found != index)
        return 0;
    return int(found - m_selection.begin()) + 1;
}

// ---------------------------------------------------------------------------------------
// Selection and items

void RichListBox::clampListIndex()
{
    const int count = ListCount();
    // Example: with 3 items, index 7 becomes 2 and -4 becomes 0; an empty list gives -1.
    if (count == 0)
        m_listIndex = -1;
    else if (m_listIndex > count - 1)
        m_listIndex = count - 1;
    else if (m_listIndex < 0)
        m_listIndex = 0;
}

// There is no current item on an empty list (or before the first repaint): the selection is
// then empty rather than holding a number that names no item.
void RichListBox::resetSelectionTo(int index)
{
    m_selection.clear();
    if (index >= 0)
        m_selection.push_back(index);
}

void RichListBox::selectRange(int from, int to)
{
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    m_selection.clear();
    m_selection.reserve(size_t(high - low + 1));
    // Replaces the selection with the ascending run from low to high, so (7, 4) gives {4, 5, 6,
    // 7}. The selection stays sorted for the binary searches.
    for (int i = low; i <= high; ++i)
        m_selection.push_back(i);
}

void RichListBox::notifySelectionChanged()
{
    // Nothing is sent without an accessibility client or a current item. The child number is the
    // item index.
    if (!QAccessible::isActive() || m_listIndex < 0)
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(m_listIndex);
    QAccessible::updateAccessibility(&selection);
    // A focus event follows only while the list has focus, so a screen reader moves with the
    // current item.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_listIndex);
        QAccessible::updateAccessibility(&focus);
    }
}

void RichListBox::ClearSelection()
{
    // Clearing keeps the current item selected.
    resetSelectionTo(m_listIndex);
    Redraw();
    notifySelectionChanged();
    emit SelChange();
}

void RichListBox::SelectAll()
{
    selectRange(0, ListCount() - 1);
    // On an empty list selectRange(0, -1) would store -1 and 0, so the selection is emptied.
    if (ListCount() == 0)
        m_selection.clear();
    Redraw();
    notifySelectionChanged();
    emit SelChange();
}

void RichListBox::AddItem(const QString &Text, int Index, int Icon, bool Bold)
{
    // Does nothing outside ListItems mode.
    if (m_props.mode != ListItems)
        return;
    const int count = ListCount();
    // Valid indices run from -1 to count, and -1 appends: with 3 items, both -1 and 3 append.
    if (Index < -1 || Index > count) {
        throw ListIndexError("AddItem: index " + std::to_string(Index) + " is outside -1 ... " +
                             std::to_string(count));
    }
    m_items.insert(Index == -1 ? count : Index, Text, Icon, Bold);
    // With AutoRefresh off, the new item is neither laid out nor sorted until the next Refresh.
    if (m_props.autoRefresh)
        scheduleRefresh();
}

void RichListBox::Remove(int Index)
{
    if (m_props.mode != ListItems)
        return;
    // Index -1 removes the current item.
    const int index = Index == -1 ? m_listIndex : Index;
    checkIndex(index, "Remove");
    m_items.remove(index);
    // Removal keeps the store's known sorted order, so this call returns at once unless the order
    // was unknown.
    m_items.sort(m_props.sortOrder);
    Refresh();
}

void RichListBox::Clear()
{
    if (m_props.mode != ListItems)
        return;
    m_items.clear();
    m_selection.clear();
    Refresh();
}

void RichListBox::scheduleRefresh()
{
    // Restarting the count pushes the refresh back. A timer that is already running keeps going,
    // so the refresh waits for five more ticks.
    m_refreshTicks = 0;
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start(RefreshTickMs, Qt::PreciseTimer, this);
}

void RichListBox::LoadModeItems()
{
    // A reload drops the items, the cached icons, the tree folder set and the selection.
    // m_listIndex is kept and clamped at the next redraw.
    m_items.clear();
    m_iconCache.clear();
    m_treeFolders.clear();
    m_selection.clear();
    switch (m_props.mode) {
    case Folders:
        // Folders are always listed with "*.*"; only Files uses the Filter property.
        m_items.insertTexts(0, ListFileSystem::listFolder(m_props.path, QStringLiteral("*.*"),
                                                          m_props.showHiddenFiles, m_props.showSystemFiles)
                                   .folders);
        break;
    case Files:
        m_items.insertTexts(0, ListFileSystem::listFolder(m_props.path, m_props.filter,
                                                          m_props.showHiddenFiles, m_props.showSystemFiles)
                                   .files);
        break;
    case Drives:
    case FolderTree:
    case FileTree: {
        // Drive labels are collected while listing, so rows do not query each drive again.
        m_driveLabels.clear();
        QStringList names;
        for (const ListFileSystem::Drive &drive : ListFileSystem::drives()) {
            names.append(drive.name);
            m_driveLabels.insert(drive.name, drive.label);
        }
        m_items.insertTexts(0, names);
        break;
    }
    default: break;
    }
}

// The child rows of an item are the items right below it whose text begins with its text plus
// TreeSeparator. If there are any, they are removed and the node closes. If there are none, the
// folder is listed and its entries are inserted below, so the node opens. The bold field serves as
// the open flag.
void RichListBox::toggleTreeNode()
{
    if (m_listIndex < 0 || m_listIndex >= ListCount())
        return;
    const QString prefix = m_items.text(m_listIndex) + ListFileSystem::TreeSeparator;
    qsizetype below = 0;
    while (m_listIndex + 1 + below < m_items.count() &&
           m_items.text(m_listIndex + 1 + below).startsWith(prefix))
        ++below;
    m_items.removeRange(m_listIndex + 1, below);
    // Marked closed first, so a collapse returns with the flag already right.
    m_items.setField(m_listIndex, 2, QStringLiteral("False"));
    if (below > 0)
        return;

    const QString folder = ListFileSystem::treeItemPath(prefix);
    const ListFileSystem::Listing folders = ListFileSystem::listFolder(
        folder, QStringLiteral("*.*"), m_props.showHiddenFiles, m_props.showSystemFiles);
    // Marked open before the children are inserted, even when the folder turns out to be empty.
    m_items.setField(m_listIndex, 2, QStringLiteral("True"));
    QStringList children;
    for (const QString &name : folders.folders) {
        children.append(prefix + name);
        // Remembers which children are folders, so that in FileTree, where folders and files mix,
        // rowIcon can pick folder icons.
        m_treeFolders.insert(prefix + name);
    }
    if (m_props.mode == FileTree) {
        const ListFileSystem::Listing files = ListFileSystem::listFolder(
            folder, m_props.filter, m_props.showHiddenFiles, m_props.showSystemFiles);
        for (const QString &name : files.files)
            children.append(prefix + name);
    }
    m_items.insertTexts(m_listIndex + 1, children);
}

QString RichListBox::filePath(int Index) const
{
    if (Index < 0 || Index >= ListCount())
        return QString();
    const QString text = m_items.text(Index);
    switch (m_props.mode) {
    case Drives: return text;
    case Folders:
    // Joins the name to Path, which ends in a slash when not empty.
    case Files: return m_props.path + text;
    case FolderTree:
    case FileTree: return ListFileSystem::treeItemPath(text);
    default: return QString();
    }
}

QString RichListBox::driveLabelOf(const QString &drive)
{
    // Each drive's label is asked of QStorageInfo once and then served from m_driveLabels.
    const auto found = m_driveLabels.constFind(drive);
    if (found != m_driveLabels.constEnd())
        return *found;
    const QString label = ListFileSystem::driveLabel(QStorageInfo(drive));
    m_driveLabels.insert(drive, label);
    return label;
}

// ---------------------------------------------------------------------------------------
// Layout

int RichListBox::clientWidth() const
{
    return viewport()->width();
}

int RichListBox::clientHeight() const
{
    return viewport()->height();
}

double RichListBox::rowPitch() const
{
    // Rows stretch to share the client height: a height of 100 with 4 rows per page gives a pitch
    // of 25.
    return double(clientHeight()) / m_rowsPerPage;
}

int RichListBox::topIndex() const
{
    // The vertical bar's value is the index of the first visible item.
    return verticalScrollBar()->value();
}

int RichListBox::horizontalValue() const
{
    return horizontalScrollBar()->value();
}

// One row more than fits is drawn when items remain; it falls below the visible area.
int RichListBox::lastDrawnIndex() const
{
    // With top 10, 4 rows per page and 100 items this gives 14, so five rows are drawn.
    return std::min(topIndex() + m_rowsPerPage, ListCount() - 1);
}

bool RichListBox::verticalBarActive() const
{
    // The bar counts as active only when shown and enabled; scrollToShow does nothing otherwise.
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && verticalScrollBar()->isEnabled();
}

int RichListBox::textHeight() const
{
    return QFontMetrics(font()).height();
}

QFont RichListBox::rowFont(bool bold) const
{
    QFont rowFont = font();
    rowFont.setBold(bold);
    return rowFont;
}

void RichListBox::raiseRowHeightToFont()
{
    m_props.rowHeight = std::max(m_props.rowHeight, textHeight());
}

void RichListBox::applyFrame()
{
    // A two-pixel sunken panel needs both bit 512 of BorderStyle and Appearance 1; anything else
    // gets a one-pixel plain box.
    if ((m_props.borderStyle & 512) && m_props.appearance == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void RichListBox::applyBackColor()
{
    QPalette palette = viewport()->palette();
    const QColor back = OleColor::toColor(m_props.backColor);
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Window, back);
    viewport()->setPalette(palette);
}

void RichListBox::applyScrollBarStyle()
{
    // An empty sheet puts back the default look.
    const QString style = m_props.flatScrollBar ? FlatScrollBarStyle : QString();
    verticalScrollBar()->setStyleSheet(style);
    horizontalScrollBar()->setStyleSheet(style);
}

void RichListBox::layoutVerticalBar()
{
    LayoutGuard guard(m_layoutDepth);
    // Whole rows that fit, never fewer than one, even with a zero height or row height: height 100
    // with row height 22 gives 4.
    m_rowsPerPage = std::max(1, clientHeight() / std::max(1, m_props.rowHeight));
    QScrollBar *vertical = verticalScrollBar();
    if (m_rowsPerPage < ListCount()) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        vertical->setEnabled(true);
        // The range lets the last page end at the last item: 10 items with 4 rows give 0 ... 6.
        vertical->setRange(0, ListCount() - m_rowsPerPage);
    } else {
        // When every item fits, the bar goes back to the top and is either hidden or shown
        // disabled, following AutoHideScrollBars.
        vertical->setRange(0, 0);
        vertical->setValue(0);
        setVerticalScrollBarPolicy(m_props.autoHideScrollBars ? Qt::ScrollBarAlwaysOff
                                                              : Qt::ScrollBarAlwaysOn);
        vertical->setEnabled(false);
    }
    // The step sizes are set again on every layout.
    vertical->setSingleStep(1);
    vertical->setPageStep(5);
    horizontalScrollBar()->setSingleStep(5);
    horizontalScrollBar()->setPageStep(15);
}

void RichListBox::Refresh()
{
    layoutVerticalBar();
    // Sorts only program items; file modes keep their listing order.
    if (m_props.mode == ListItems)
        m_items.sort(m_props.sortOrder);
    Redraw();
    // ObjectReorder tells accessibility clients that rows may have changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

void RichListBox::Redraw()
{
    redrawOnce();
    // A scroll bar that came or went changed the client size: lay out and paint once more
    // (twice at most, so bars that would come and go in turn settle).
    for (int pass = 0; pass < 2 && m_layoutDepth == 0 && m_layoutAgain; ++pass) {
        m_layoutAgain = false;
        layoutVerticalBar();
        redrawOnce();
    }
    // The repeat flag survives only when an outer run is still going, which then handles it;
    // otherwise it is cleared.
    m_layoutAgain = m_layoutDepth > 0 && m_layoutAgain;
    // redrawOnce only computes layout. This update asks Qt for the actual paint.
    viewport()->update();
}

void RichListBox::redrawOnce()
{
    LayoutGuard guard(m_layoutDepth);
    // The placeholder is a real item in the store, so while in design mode it counts in ListCount
    // and is selected.
    if (m_designMode && m_items.isEmpty() && m_props.mode == ListItems) {
        // Something to see while the window is laid out.
        m_items.append(QStringLiteral("RichListBox"));
        m_listIndex = 0;
        resetSelectionTo(0);
    }
    m_iconColumnWidth = 0;
    clampListIndex();
    const double pitch = rowPitch();
    if (m_props.showIcon)
        m_iconColumnWidth = nearest(pitch + 3);

    const int hValue = horizontalValue();
    int extent = 0;
    // Only the drawn rows are measured, so the horizontal range follows what is in view.
    for (int i = topIndex(); i <= lastDrawnIndex(); ++i) {
        const RowContent row = rowContent(i, true);
        const int width = QFontMetrics(rowFont(row.bold)).horizontalAdvance(row.text);
        extent = std::max(extent, nearest(width + row.horzOffset));
    }
    // A row's offset already holds -hValue and any tree indent, so adding hValue back measures
    // from the unscrolled left. With hValue 30 and a 200-pixel text at offset -30, extent is 170
    // and m_textExtent 200.
    m_textExtent = extent + hValue;

    QScrollBar *horizontal = horizontalScrollBar();
    if (clientWidth() >= m_textExtent) {
        horizontal->setRange(0, 0);
        setHorizontalScrollBarPolicy(m_props.autoHideScrollBars ? Qt::ScrollBarAlwaysOff
                                                                : Qt::ScrollBarAlwaysOn);
        horizontal->setEnabled(false);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        horizontal->setEnabled(true);
        // Allows scrolling up to 50 pixels past the widest text: a client of 150 with an extent of
        // 200 gives 0 ... 100.
        horizontal->setRange(0, nearest(m_textExtent + 50 - clientWidth()));
    }
}

void RichListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize caused by a layout run only flags a repeat, which Redraw then carries out.
    if (m_layoutDepth > 0) {
        m_layoutAgain = true;
        return;
    }
    Refresh();
}

void RichListBox::scrollContentsBy(int, int)
{
    if (m_layoutDepth > 0)
        return; // the running refresh repaints at its end
    Redraw();
}

void RichListBox::scrollToShow(int index)
{
    if (!verticalBarActive())
        return;
    int top = topIndex();
    // An item above the view becomes the top one.
    if (index < top)
        top = index;
    if (index >= top + clientHeight() / std::max(1, m_props.rowHeight))
        top = index - m_rowsPerPage + 1;
    verticalScrollBar()->setValue(top);
}

void RichListBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The row height is raised for the new font before the layout is redone.
        raiseRowHeightToFont();
        changed("Font");
        Refresh();
    }
}

// ---------------------------------------------------------------------------------------
// Painting

RichListBox::RowContent RichListBox::rowContent(int index, bool withDriveLabel)
{
    // Gives a row's shown text, horizontal offset and weight, used to measure the rows in
    // redrawOnce.
    RowContent row;
    row.text = m_items.text(index);
    row.horzOffset = -horizontalValue();
    row.bold = m_items.isBold(index);
    if (isTreeMode())
        checkItemDepth(row.text, row.horzOffset, -1, nullptr);
    // A drive, or a tree root with no separator, keeps no indent beyond the scrolling.
    const bool unindented = row.horzOffset + horizontalValue() == 0;
    if (withDriveLabel && unindented && (m_props.mode == Drives || isTreeMode()))
        row.text = driveLabelOf(row.text) + QStringLiteral(" (") + row.text + QLatin1Char(')');
    return row;
}

void RichListBox::CheckItem(QString &sText, int &lShift, int lTop)
{
    // During paintEvent m_activePainter is set and the tree lines are drawn; outside a paint it is
    // null and the call only measures.
    checkItemDepth(sText, lShift, lTop, m_activePainter);
}

// For each separator the offset moves right by one row height, and when drawing, a vertical line
// runs through the middle of that step. The text is then cut to its last part, and a horizontal
// connector reaches from the middle of the last step to the text. "C:", "A", "B" joined by
// separators, with row height 20, give depth 2, offset +40 and the text "B". A top of -1 measures
// only.
int RichListBox::checkItemDepth(QString &text, int &shift, int top, QPainter *painter) const
{
    const int rowHeight = m_props.rowHeight;
    const bool drawing = top != -1 && painter;
    if (drawing)
        painter->setPen(OleColor::toColor(OleColor::GrayText));
    int depth = 0;
    for (qsizetype at = text.indexOf(TreeSeparator); at >= 0; at = text.indexOf(TreeSeparator, at + 1)) {
        if (drawing) {
            const int x = shift + rowHeight / 2;
            // Runs past the row's height so the line joins the row below.
            painter->drawLine(x, top, x, top + rowHeight + 2 - 1);
        }
        shift += rowHeight;
        ++depth;
    }
    const qsizetype last = text.lastIndexOf(TreeSeparator);
    if (last >= 0)
        text = text.mid(last + 1);
    if (drawing) {
        const int y = top + rowHeight / 2;
        painter->drawLine(shift - rowHeight / 2, y, shift - 1, y);
    }
    return depth;
}

const QImage &RichListBox::backgroundGradient()
{
    const QRect area(0, 0, clientWidth(), clientHeight());
    // Rebuilt when invalidated or when the viewport has changed size.
    if (!m_backgroundGradientValid || m_backgroundGradient.size() != area.size()) {
        m_backgroundGradient =
            ListGradient::paint(area, OleColor::toColor(m_props.backGradientCol),
                                OleColor::toColor(m_props.backColor), m_props.backGradient);
        m_backgroundGradientValid = true;
    }
    return m_backgroundGradient;
}

const QImage &RichListBox::selectionGradient(const QRect &area)
{
    // Only the parity of x and y and the size count, so rows of equal size whose positions share
    // that parity reuse the cached image.
    const QRect key(area.x() & 1, area.y() & 1, area.width(), area.height());
    if (!m_selectionGradientValid || key != m_selectionGradientKey) {
        m_selectionGradient = ListGradient::paint(area, OleColor::toColor(m_props.selGradientCol),
                                                  OleColor::toColor(m_props.selColor), m_props.selGradient);
        m_selectionGradientKey = key;
        m_selectionGradientValid = true;
    }
    return m_selectionGradient;
}

void RichListBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect damaged = event->rect();
    // Work is limited to the damaged area: the background colour, then the picture at its own size
    // in the top-left corner, then the matching part of the gradient.
    painter.setClipRect(damaged);
    painter.fillRect(damaged, OleColor::toColor(m_props.backColor));
    if (!m_props.picture.isNull())
        painter.drawPixmap(0, 0, m_props.picture);
    if (m_props.backGradient != ListGradient::None)
        painter.drawImage(damaged.topLeft(), backgroundGradient(), damaged);

    const QColor selColor = OleColor::toColor(m_props.selColor);
    QColor outline = selColor;
    QColor currentFill = selColor;
    QColor otherFill = selColor;
    // Style 1 derives an outline and two fills by blending the selection colour; the fill of the
    // current item changes with focus.
    if (m_props.selectionStyle == 1) {
        outline = OleColor::blend(selColor, Qt::black, 250);
        currentFill = OleColor::blend(selColor, Qt::white, m_hasFocus ? 150 : 75);
        otherFill = OleColor::blend(selColor, Qt::white, m_hasFocus ? 100 : 75);
    }

    // Lets CheckItem draw while the rows paint; cleared once they are done.
    m_activePainter = &painter;
    const double pitch = rowPitch();
    const int top = topIndex();
    const int last = lastDrawnIndex();
    int lastRowTop = -1;
    for (int i = top; i <= last; ++i) {
        const int row = i - top;
        const int y = nearest(row * pitch);
        lastRowTop = y;
        // A row draws from its top line to the bottom of its focus frame and tree lines.
        const QRect band(0, y - 1, clientWidth(), int(std::ceil(pitch)) + m_props.rowHeight + 4);
        if (band.intersects(damaged))
            paintRow(painter, i, row, outline, currentFill, otherFill);
    }
    m_activePainter = nullptr;
    if (m_props.gridLines) {
        // The closing grid line goes under the last drawn row; with no rows it goes at one row
        // height.
        const int y = lastRowTop >= 0 ? lastRowTop + m_props.rowHeight : m_props.rowHeight;
        painter.setPen(OleColor::toColor(m_props.gridColor));
        painter.drawLine(0, y, clientWidth() - 1, y);
    }
}

void RichListBox::paintRow(QPainter &painter, int index, int row, const QColor &outline,
                           const QColor &currentFill, const QColor &otherFill)
{
    const double pitch = rowPitch();
    const int width = clientWidth();
    const int y = nearest(row * pitch);
    // Top and bottom are rounded separately, so rows tile without gaps: a pitch of 25.5 gives row
    // 1 from 26 to 52.
    const int rowBottom = nearest(y + pitch);
    QString text = m_items.text(index);
    const bool selected = SelectionPosition(index) != 0;
    int horzOffset = -horizontalValue();
    const bool tree = isTreeMode();
    if (tree)
        checkItemDepth(text, horzOffset, y, &painter);
    // The icon is looked up with the text after the tree cut and before any drive label is added.
    const QPixmap icon = m_props.showIcon ? rowIcon(index, text) : QPixmap();
    const bool bold = m_items.isBold(index);
    if ((m_props.mode == Drives || tree) && horzOffset + horizontalValue() == 0)
        text = driveLabelOf(text) + QStringLiteral(" (") + text + QLatin1Char(')');

    QColor textColor;
    if (!selected) {
        // Unselected tree rows with IconFocus get a gray box around the icon cell.
        if (tree && m_props.iconFocus) {
            drawBox(painter, edgeRect(horzOffset + 1, y + 1, nearest(horzOffset + pitch), rowBottom),
                    OleColor::toColor(OleColor::GrayText), OleColor::toColor(m_props.backColor));
        }
        textColor = OleColor::toColor(m_props.foreColor);
    } else {
        // Full-row highlighting starts at the row's scrolled and indented left; otherwise it
        // starts after the icon column.
        const int x0 = m_props.fullRowSelect ? horzOffset : horzOffset + m_iconColumnWidth;
        if (m_props.selGradient != ListGradient::None) {
            const int areaWidth = m_props.fullRowSelect ? width : width - m_iconColumnWidth;
            const QRect area(x0, y + 1, areaWidth, nearest(pitch));
            // The cached gradient is drawn at its own size.
            painter.drawImage(area.topLeft(), selectionGradient(area));
        } else {
            drawBox(painter, edgeRect(x0 + 1, y + 1, width, rowBottom), outline,
                    index == m_listIndex ? currentFill : otherFill);
        }
        // A dotted frame marks the icon cell of a selected row only while the list has focus and
        // the icon column is shown.
        if (m_props.iconFocus && !m_props.fullRowSelect && m_props.showIcon && m_hasFocus) {
            drawFocusFrame(painter, edgeRect(horzOffset + 1, y + 1, nearest(horzOffset + pitch), rowBottom),
                           Qt::black);
        }
        textColor = OleColor::toColor(m_props.selForeColor);
    }

    painter.setFont(rowFont(bold));
    painter.setPen(textColor);
    // Bit 2 (right) wins over bit 1 (centre); with neither set the text is left-aligned.
    Qt::Alignment alignment = Qt::AlignLeft;
    if (m_props.textAlignment & 2)
        alignment = Qt::AlignRight;
    else if (m_props.textAlignment & 1)
        alignment = Qt::AlignHCenter;
    drawItemText(painter, text, horzOffset + m_iconColumnWidth, y + 1, alignment);

    if (!icon.isNull()) {
        // The icon cell is square, pitch minus 4, set in by 2 pixels.
        const int cell = nearest(pitch - 4);
        drawItemIcon(painter, icon, horzOffset + 2, y + 2, cell, cell);
    }
    if (m_props.gridLines) {
        painter.setPen(OleColor::toColor(m_props.gridColor));
        painter.drawLine(0, y, width - 1, y);
    }
    if (index == m_listIndex && m_props.focusRectangle) {
        // The focus frame takes in the icon column when rows select in full or icons are off.
        const int left =
            (m_props.fullRowSelect || !m_props.showIcon) ? horzOffset - 1 : horzOffset + m_iconColumnWidth;
        drawFocusFrame(painter, edgeRect(left, y, nearest(width + 1), nearest(y + pitch + 1)), Qt::black);
    }
}

void RichListBox::drawItemText(QPainter &painter, const QString &text, int x, int y, Qt::Alignment alignment)
{
    // Centres one line of text within the row height rather than the pitch: row height 22 and text
    // height 16 give 3 pixels from the top.
    const QRect area = edgeRect(x + 5, y + nearest((m_props.rowHeight - textHeight()) / 2.0), clientWidth(),
                                y + m_props.rowHeight);
    painter.drawText(area, int(alignment | Qt::AlignTop | Qt::TextSingleLine), text);
}

void RichListBox::drawItemIcon(QPainter &painter, const QPixmap &picture, int x, int y, int w, int h)
{
    if (m_props.strechIcon) {
        // Stretched pictures fill the cell. Otherwise the picture is drawn at its own size,
        // centred, and may spill past a cell smaller than it.
        painter.drawPixmap(QRect(x, y, w, h), picture);
        return;
    }
    const QSize own = picture.deviceIndependentSize().toSize();
    painter.drawPixmap(
        QRect(QPoint(nearest((w - own.width()) / 2.0 + x), nearest((h - own.height()) / 2.0 + y)), own),
        picture);
}

// The picture a row shows in its icon cell: the image list's picture in the plain list (none
// when the image list has no such picture), the desktop's icon for the entry in the file modes.
QPixmap RichListBox::rowIcon(int index, const QString &shownText)
{
    using Kind = FileIconCache::Kind;
    switch (m_props.mode) {
    case Drives: return m_iconCache.icon(shownText, shownText, Kind::Drive);
    case Folders: return m_iconCache.icon(shownText, m_props.path + shownText, Kind::Folder);
    case Files: return m_iconCache.icon(shownText, m_props.path + shownText, Kind::File);
    case FolderTree:
    case FileTree: {
        const QString text = m_items.text(index);
        Kind kind = Kind::File;
        // A tree item with no separator is a drive. FolderTree holds only folders, and in FileTree
        // the set of listed folders decides.
        if (!text.contains(TreeSeparator))
            kind = Kind::Drive;
        else if (m_props.mode == FolderTree || m_treeFolders.contains(text))
            kind = Kind::Folder;
        return m_iconCache.icon(text, ListFileSystem::treeItemPath(text), kind);
    }
    default: break;
    }
    const std::optional<qint32> number = m_items.icon(index);
    const bool imageListGone = m_imageListTracked && m_imageListObject.isNull();
    // An icon number of -1 means no picture, as do a non-numeric field, no image list or a tracked
    // image list that has been destroyed.
    if (!number || *number == -1 || !m_imageList || imageListGone)
        return QPixmap();
    // ListImages throws std::out_of_range for a missing picture; catching it keeps an exception
    // out of the paint.
    try {
        return m_imageList->ListImages(*number);
    } catch (const std::exception &) {
        return QPixmap();
    }
}

// ---------------------------------------------------------------------------------------
// Pointer

void RichListBox::selectByButton(short button, short shift, float x, float y, Qt::KeyboardModifiers modifiers)
{
    const int count = ListCount();
    // Nothing happens without a current item, which includes an empty list.
    if (m_listIndex < 0 || m_listIndex >= count)
        return;
    int target = 0;
    if (button == KeyboardButton) {
        target = int(x);
    } else {
        // The pointer's row counts from the first visible item: y 60 with pitch 25 and top 10
        // gives item 12. Rows past either end are ignored.
        target = floorToInt(y / rowPitch()) + topIndex();
        if (target < 0 || target >= count)
            return;
    }
    m_listIndex = target;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shiftHeld = modifiers & Qt::ShiftModifier;
    // Ctrl with the left button in multi-select toggles the item in the sorted selection and makes
    // it the anchor. A keyboard move never toggles, as its button code is not the left button.
    if (button == KeyCodes::LeftButton && ctrl && m_props.multiSelect) {
        const auto found = std::lower_bound(m_selection.begin(), m_selection.end(), target);
        if (found != m_selection.end() && *found == target)
            m_selection.erase(found);
        else
            m_selection.insert(found, target);
        m_anchorIndex = target;
    } else if (shiftHeld && m_props.multiSelect) {
        // Shift selects from the anchor to the target and leaves the anchor where it was.
        selectRange(m_anchorIndex, target);
    } else {
        m_anchorIndex = target;
        resetSelectionTo(target);
    }
    Redraw();
    notifySelectionChanged();
    emit SelChange();
    // MouseDown is emitted for keyboard moves too, with KeyboardButton as the button and the item
    // index as x.
    emit MouseDown(button, shift, x, y);
}

bool RichListBox::setIndexClamped(int index)
{
    if (index < 0) {
        // Example: with 5 items, 7 sets the current item to 4 and -2 sets it to 0; both return
        // false.
        m_listIndex = ListCount() > 0 ? 0 : -1;
        return false;
    }
    if (index >= ListCount()) {
        m_listIndex = ListCount() - 1;
        return false;
    }
    m_listIndex = index;
    return true;
}

// One step of a drag with single selection; false when the pointer is past the first or the
// last item, which ends the drag's handling.
bool RichListBox::singleSelectionDragStep()
{
    // Uses the last pointer y, so the timer can repeat the step without a new mouse event.
    const int index = floorToInt(m_lastPointerY / rowPitch()) + topIndex();
    if (!setIndexClamped(index))
        return false;
    // Selection, scrolling and signals happen only when the pointer has reached another item.
    if (index != m_dragIndex) {
        m_dragIndex = index;
        resetSelectionTo(index);
        scrollToShow(index);
        Redraw();
        notifySelectionChanged();
        emit SelChange();
    }
    return true;
}

void RichListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftButtonDown = true;
    // Any new press clears the suppression left by a double click.
    m_suppressClick = false;
    m_lastPointerY = float(event->position().y());
    selectByButton(KeyCodes::buttonCode(event->button()), KeyCodes::shiftState(event->modifiers()),
                   float(event->position().x()), float(event->position().y()), event->modifiers());
}

void RichListBox::mouseMoveEvent(QMouseEvent *event)
{
    const float x = float(event->position().x());
    const float y = float(event->position().y());
    m_lastPointerY = y;
    // Whether the pointer lies within the viewport's height. Outside it, a single-selection drag
    // walks on the timer.
    m_inBand = y >= 0 && y <= clientHeight();
    const double pitch = rowPitch();
    const int row = floorToInt(y / pitch);
    // showCompleteText counts rows from one: y 30 with pitch 25 gives row 1, passed as 2, which
    // shows item top + 1.
    showCompleteText(row + 1);

    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shiftHeld = event->modifiers() & Qt::ShiftModifier;
    bool goOn = true;
    // Dragging in multi-select without Ctrl or Shift selects from the anchor to the item under the
    // pointer.
    if (m_leftButtonDown && m_props.multiSelect && !ctrl && !shiftHeld) {
        // Stops when the pointer is past either end or still on the item of the last step.
        if (!setIndexClamped(row + topIndex()) || m_listIndex == m_dragIndex) {
            goOn = false;
        } else {
            // The view follows the drag one row per move.
            if (verticalBarActive()) {
                // The view follows the drag one row at a time.
                if (m_listIndex < topIndex())
                    verticalScrollBar()->setValue(std::max(0, topIndex() - 1));
                if (m_listIndex >= topIndex() + clientHeight() / std::max(1, m_props.rowHeight))
                    verticalScrollBar()->setValue(topIndex() + 1);
            }
            selectRange(m_anchorIndex, m_listIndex);
            Redraw();
        }
    } else if (m_leftButtonDown && !m_props.multiSelect) {
        goOn = singleSelectionDragStep();
        if (goOn && !m_inBand)
            m_dragWalkTimer.start(DragWalkStepMs, this);
    }

    if (goOn) {
        const bool pastLastItem = floorToInt(y / m_props.rowHeight) > ListCount() - 1;
        viewport()->setCursor(pastLastItem ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // Remembers the current item as the last drag step for the next move to compare against.
        m_dragIndex = m_listIndex;
        short button = KeyCodes::buttonCode(event->buttons());
        short shift = KeyCodes::shiftState(event->modifiers());
        float eventX = x;
        float eventY = y;
        emit MouseMove(button, shift, eventX, eventY);
    }
    // MouseEnter fires once per entry; pointerLeft resets the flag.
    if (!m_mouseInside) {
        m_mouseInside = true;
        emit MouseEnter();
    }
}

void RichListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Releasing the left button ends any drag and its walk.
        m_leftButtonDown = false;
        m_dragWalkTimer.stop();
    }
    if (m_listIndex >= 0 && m_listIndex < ListCount()) {
        // In multi-select the selection change is announced on release, because the drag itself
        // only redraws.
        if (m_props.multiSelect) {
            notifySelectionChanged();
            emit SelChange();
        }
        short button = KeyCodes::buttonCode(event->button());
        short shift = KeyCodes::shiftState(event->modifiers());
        float x = float(event->position().x());
        float y = float(event->position().y());
        emit MouseUp(button, shift, x, y);
    }
    // A click is a press and a release on the list; a button let go after the pointer was
    // dragged off the list ends a drag instead.
    if (!m_suppressClick && viewport()->rect().contains(event->position().toPoint()))
        emit Click();
    m_suppressClick = false;
}

void RichListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click also arms dragging.
    if (event->button() == Qt::LeftButton)
        m_leftButtonDown = true;
    // The release that ends a double click is not a click of its own.
    m_suppressClick = true;
    // In tree modes a double click opens or closes the current item's node, and Refresh lays out
    // the changed list.
    if (isTreeMode())
        toggleTreeNode();
    Refresh();
    emit DbClick();
}

void RichListBox::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Deltas add up across events, so two high-resolution steps of 60 make one notch. The
    // remainder keeps its sign: -130 gives one notch back and leaves -10.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder -= notches * WheelNotch;
    // Scrolls only when there are more items than rows, even for horizontal scrolling with Ctrl.
    if (notches != 0 && ListCount() > m_rowsPerPage) {
        QScrollBar *bar =
            (event->modifiers() & Qt::ControlModifier) ? horizontalScrollBar() : verticalScrollBar();
        const int request =
            notches < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
        for (int i = 0; i < std::abs(notches); ++i)
            scrollByRequest(bar, request);
    }
    hideCompleteText();
}

void RichListBox::scrollByRequest(QScrollBar *bar, int request)
{
    const bool shown = bar == verticalScrollBar() ? verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                                                  : horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // Single steps on a bar that is not shown are ignored.
    if (!shown &&
        (request == QAbstractSlider::SliderSingleStepAdd || request == QAbstractSlider::SliderSingleStepSub))
        return;
    bar->triggerAction(QAbstractSlider::SliderAction(request));
}

void RichListBox::pointerLeft()
{
    m_dragWalkTimer.stop();
    hideCompleteText();
    if (!m_mouseInside)
        return;
    m_mouseInside = false;
    emit MouseLeave();
}

bool RichListBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        pointerLeft();
    return QAbstractScrollArea::viewportEvent(event);
}

void RichListBox::hideCompleteText()
{
    if (m_popup)
        m_popup->hide();
    // -100 matches no row, so the next call shows the pop-up again.
    m_tipRow = -100;
}

void RichListBox::showCompleteText(int row)
{
    const int index = topIndex() + row - 1;
    int horzOffset = -horizontalValue();
    QString text;
    bool bold = false;
    if (index >= 0 && index < ListCount()) {
        text = m_items.text(index);
        bold = m_items.isBold(index);
        checkItemDepth(text, horzOffset, -1, nullptr);
    }
    const QFont popupFont = rowFont(bold);
    const QFontMetrics metrics(popupFont);
    int width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    // No pop-up when the row is empty or its text fits between the icon column and the right edge.
    if (text.isEmpty() || clientWidth() - m_iconColumnWidth - horzOffset > width) {
        hideCompleteText();
        return;
    }
    // The same row keeps the pop-up already shown.
    if (row == m_tipRow)
        return;

    const double pitch = rowPitch();
    int textTop = nearest((pitch - textHeight()) / 2 - 2);
    const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
    const QScreen *screen = this->screen();
    // Falls back to a 1024 by 768 area when the widget has no screen.
    const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Width from the start of the text area to the right edge of the screen.
    const int available = screenArea.x() + screenArea.width() - (origin.x() + m_iconColumnWidth);
    const QPoint position(origin.x() + m_iconColumnWidth + horzOffset + 2,
                          floorToInt((row - 1) * pitch + origin.y() + 3));
    QSize size(width + 12, nearest(pitch) - 1);
    QString shown = text;
    // Text wider than that space is wrapped to fit and the pop-up grows taller. Its text starts 5
    // pixels down when the wrapped text is taller than a row and is centred otherwise.
    if (available < width) {
        shown = wrapText(text, available - 15, metrics).join(QLatin1Char('\n'));
        const int height =
            metrics.boundingRect(QRect(0, 0, available, 100000), Qt::AlignLeft, shown).height();
        width = available - 10;
        textTop = height >= pitch ? 5 : nearest((pitch - height) / 2 - 2);
        size = QSize(width, height + 10);
    }
    m_popup->showText(shown, popupFont, QRect(position, size), textTop);
    m_tipRow = row;
}

// ---------------------------------------------------------------------------------------
// Keyboard and focus

void RichListBox::keyPressEvent(QKeyEvent *event)
{
    short keyCode = KeyCodes::fromKeyEvent(event);
    short shift = KeyCodes::shiftState(event->modifiers());
    // KeyDown goes out before any navigation.
    emit KeyDown(keyCode, shift);

    int target = 0;
    bool navigation = true;
    switch (keyCode) {
    case KeyCodes::Up: target = m_listIndex - 1; break;
    case KeyCodes::Down: target = m_listIndex + 1; break;
    case KeyCodes::Home: target = 0; break;
    case KeyCodes::End: target = ListCount() - 1; break;
    case KeyCodes::PageDown: target = m_listIndex + m_rowsPerPage; break;
    case KeyCodes::PageUp: target = m_listIndex - m_rowsPerPage; break;
    default: navigation = false; break;
    }
    if (navigation) {
        // Clamps to the list: with 10 items, current 8 and 4 rows per page, PageDown gives 12,
        // clamped to 9.
        target = std::max(std::min(target, ListCount() - 1), 0);
        if (target != m_listIndex && target != -1) {
            scrollToShow(target);
            // Keyboard moves go through selectByButton with the item index as x, so Shift extends
            // the selection from the anchor.
            selectByButton(KeyboardButton, 0, float(target), 0, event->modifiers());
        }
    }
    const QString typed = event->text();
    // KeyPress carries the first character's code when it fits a positive short.
    if (!typed.isEmpty() && typed.at(0).unicode() < 0x8000) {
        short keyAscii = short(typed.at(0).unicode());
        emit KeyPress(keyAscii);
    }
    event->accept();
}

void RichListBox::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are dropped, while the repeated presses still emit KeyDown.
    if (event->isAutoRepeat())
        return;
    short keyCode = KeyCodes::fromKeyEvent(event);
    short shift = KeyCodes::shiftState(event->modifiers());
    emit KeyUp(keyCode, shift);
    event->accept();
}

void RichListBox::focusInEvent(QFocusEvent *event)
{
    // The focus flag changes the style 1 fills and the icon focus frame. Focus-in only schedules a
    // paint; focus-out redraws.
    m_hasFocus = true;
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void RichListBox::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    QAbstractScrollArea::focusOutEvent(event);
    Redraw();
}

// The pop-up is a window of its own: it goes when the list goes out of sight.
void RichListBox::hideEvent(QHideEvent *event)
{
    m_dragWalkTimer.stop();
    hideCompleteText();
    QAbstractScrollArea::hideEvent(event);
}

void RichListBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_refreshTimer.timerId()) {
        // Refresh runs on the fifth tick, and the timer stops until the next scheduleRefresh.
        if (++m_refreshTicks >= RefreshTickCount) {
            m_refreshTimer.stop();
            m_refreshTicks = 0;
            Refresh();
        }
        return;
    }
    if (event->timerId() == m_dragWalkTimer.timerId()) {
        // The walk stops when the button is up, the pointer is back in the band, multi-select is
        // on or a step goes past either end.
        if (!m_leftButtonDown || m_inBand || m_props.multiSelect || !singleSelectionDragStep())
            m_dragWalkTimer.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

// ---------------------------------------------------------------------------------------
// Saved design properties

void RichListBox::readProperties(const PropertyBag &bag)
{
    // The parent's font, or else the application's, is the default a stored font is compared with.
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    auto readUInt = [&](const char *name, quint32 fallback) {
        return bag.readProperty(QString::fromLatin1(name), fallback).toUInt();
    };
    auto readInt = [&](const char *name, int fallback) {
        return bag.readProperty(QString::fromLatin1(name), fallback).toInt();
    };
    auto readBool = [&](const char *name, bool fallback) {
        return bag.readProperty(QString::fromLatin1(name), fallback).toBool();
    };
    const Properties defaults;
    // No item is current after loading.
    m_listIndex = -1;
    {
        LayoutGuard guard(m_layoutDepth); // one refresh at the end
        m_props.picture = bag.readProperty(QStringLiteral("Picture"), QPixmap()).value<QPixmap>();
        const QFont stored =
            bag.readProperty(QStringLiteral("Font"), QVariant::fromValue(ambient)).value<QFont>();
        // Sets the font only when it differs, and before the row height is read, so
        // raiseRowHeightToFont measures the stored font.
        if (stored != font())
            setFont(stored);
        m_props.backColor = readUInt("BackColor", defaults.backColor);
        m_props.foreColor = readUInt("ForeColor", defaults.foreColor);
        m_props.selColor = readUInt("SelColor", defaults.selColor);
        m_props.selForeColor = readUInt("SelForeColor", defaults.selForeColor);
        m_props.strechIcon = readBool("StrechIcon", defaults.strechIcon);
        m_props.appearance = short(readInt("Appearance", defaults.appearance));
        m_props.borderStyle = readInt("BorderStyle", defaults.borderStyle);
        applyFrame();
        m_props.fullRowSelect = readBool("FullRowSelect", defaults.fullRowSelect);
        m_props.sortOrder = readInt("SortOrder", defaults.sortOrder);
        m_props.iconFocus = readBool("IconFocus", defaults.iconFocus);
        m_props.textAlignment = readInt("TextAlignment", defaults.textAlignment);
        m_props.rowHeight = readInt("RowHeight", defaults.rowHeight);
        raiseRowHeightToFont();
        m_props.gridLines = readBool("GridLines", defaults.gridLines);
        m_props.gridColor = readUInt("GridColor", defaults.gridColor);
        m_props.backGradient = readInt("BackGradient", defaults.backGradient);
        m_props.selGradient = readInt("SelGradient", defaults.selGradient);
        m_props.backGradientCol = readUInt("BackGradientCol", defaults.backGradientCol);
        m_props.selGradientCol = readUInt("SelGradientCol", defaults.selGradientCol);
        m_props.multiSelect = readBool("MultiSelect", defaults.multiSelect);
        applyBackColor();
        m_props.focusRectangle = readBool("FocusRectangle", defaults.focusRectangle);
        m_props.showIcon = readBool("ShowIcon", defaults.showIcon);
        m_props.selectionStyle = readInt("SelectionStyle", defaults.selectionStyle);
        m_props.autoHideScrollBars = readBool("AutoHideScrollBars", defaults.autoHideScrollBars);
        m_props.flatScrollBar = readBool("FlatScrollBar", defaults.flatScrollBar);
        m_props.iconExtractSize = readInt("IconExtractSize", defaults.iconExtractSize);
        m_iconCache.setLarge(m_props.iconExtractSize != 0);
        const int mode = readInt("Mode", defaults.mode);
        // A stored mode outside ListItems ... FileTree falls back to ListItems.
        m_props.mode = (mode >= ListItems && mode <= FileTree) ? mode : ListItems;
        // Path defaults to empty here and is taken as stored, without adding a slash.
        m_props.path = bag.readProperty(QStringLiteral("Path"), QString()).toString();
        m_props.filter = bag.readProperty(QStringLiteral("Filter"), defaults.filter).toString();
        m_props.autoRefresh = readBool("AutoRefresh", defaults.autoRefresh);
        m_props.showSystemFiles = readBool("ShowSystemFiles", defaults.showSystemFiles);
        m_props.showHiddenFiles = readBool("ShowHiddenFiles", defaults.showHiddenFiles);
        m_backgroundGradientValid = false;
        m_selectionGradientValid = false;
        applyScrollBarStyle();
        // LoadModeItems always empties the store first, so in ListItems mode loading properties
        // leaves the list empty.
        LoadModeItems();
    }
    // One refresh after the guard closes, covering all the properties read.
    Refresh();
}

void RichListBox::writeProperties(PropertyBag &bag) const
{
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    const Properties defaults;
    // Each value goes to the bag with the default it is compared against.
    auto write = [&](const char *name, const QVariant &value, const QVariant &fallback) {
        bag.writeProperty(QString::fromLatin1(name), value, fallback);
    };
    // A null picture is written as an empty variant, which is also its default.
    write("Picture", m_props.picture.isNull() ? QVariant() : QVariant::fromValue(m_props.picture),
          QVariant());
    write("Font", QVariant::fromValue(font()), QVariant::fromValue(ambient));
    write("BackColor", m_props.backColor, defaults.backColor);
    write("ForeColor", m_props.foreColor, defaults.foreColor);
    write("SelColor", m_props.selColor, defaults.selColor);
    write("SelForeColor", m_props.selForeColor, defaults.selForeColor);
    write("StrechIcon", m_props.strechIcon, defaults.strechIcon);
    write("Appearance", int(m_props.appearance), int(defaults.appearance));
    write("BorderStyle", m_props.borderStyle, defaults.borderStyle);
    write("FullRowSelect", m_props.fullRowSelect, defaults.fullRowSelect);
    write("SortOrder", m_props.sortOrder, defaults.sortOrder);
    write("IconFocus", m_props.iconFocus, defaults.iconFocus);
    write("TextAlignment", m_props.textAlignment, defaults.textAlignment);
    write("RowHeight", m_props.rowHeight, defaults.rowHeight);
    write("GridLines", m_props.gridLines, defaults.gridLines);
    write("GridColor", m_props.gridColor, defaults.gridColor);
    write("BackGradient", m_props.backGradient, defaults.backGradient);
    write("SelGradient", m_props.selGradient, defaults.selGradient);
    write("BackGradientCol", m_props.backGradientCol, defaults.backGradientCol);
    write("SelGradientCol", m_props.selGradientCol, defaults.selGradientCol);
    write("MultiSelect", m_props.multiSelect, defaults.multiSelect);
    write("FocusRectangle", m_props.focusRectangle, defaults.focusRectangle);
    write("ShowIcon", m_props.showIcon, defaults.showIcon);
    write("SelectionStyle", m_props.selectionStyle, defaults.selectionStyle);
    write("FlatScrollBar", m_props.flatScrollBar, defaults.flatScrollBar);
    write("AutoHideScrollBars", m_props.autoHideScrollBars, defaults.autoHideScrollBars);
    write("Mode", m_props.mode, defaults.mode);
    // An empty path is the default, matching what readProperties falls back to.
    write("Path", m_props.path, QString());
    write("IconExtractSize", m_props.iconExtractSize, defaults.iconExtractSize);
    write("Filter", m_props.filter, defaults.filter);
    write("AutoRefresh", m_props.autoRefresh, defaults.autoRefresh);
    write("ShowSystemFiles", m_props.showSystemFiles, defaults.showSystemFiles);
    write("ShowHiddenFiles", m_props.showHiddenFiles, defaults.showHiddenFiles);
}

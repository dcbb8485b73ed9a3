#pragma once

#include "controls/listbox/ListFileSystem.h"
#include "controls/listbox/ListItemStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <vector>

class CompleteTextPopup;
class ListImageSource;
class PropertyBag;

// The program's owner-drawn list: items with an optional icon and bold flag, single or
// multiple selection, gradients, grid lines, a pop-up with the complete text of a cut item,
// and file-system modes (drives, folders, files and an expandable drive tree).
//
// Members carry the names the program's windows know them by. Events are signals; those with
// arguments pass them by reference so that a handler connected directly (the default for
// objects of one thread) may change them, and the list goes on with the changed values.
// Members taking an index throw ListIndexError (see ListErrors.h) for an index that names no
// item, and change nothing.
class RichListBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum ListMode { ListItems = 0, Drives = 1, Folders = 2, Files = 3, FolderTree = 4, FileTree = 5 };

    explicit RichListBox(QWidget *parent = nullptr);
    ~RichListBox() override;

    // Properties.
    int Mode() const { return m_props.mode; }
    void setMode(int mode);
    QString Path() const { return m_props.path; }
    void setPath(const QString &path);
    int ListCount() const { return int(m_items.count()); }
    int ListIcon(int Index) const;
    void setListIcon(int Index, int icon);
    bool ListBold(int Index) const;
    void setListBold(int Index, bool bold);
    QPixmap Picture() const { return m_props.picture; }
    void setPicture(const QPixmap &picture);
    // The item font is the widget's font (setFont); it starts as the surrounding font.
    QFont Font() const { return font(); }
    quint32 ForeColor() const { return m_props.foreColor; }
    void setForeColor(quint32 color);
    quint32 BackColor() const { return m_props.backColor; }
    void setBackColor(quint32 color);
    quint32 SelColor() const { return m_props.selColor; }
    void setSelColor(quint32 color);
    quint32 SelForeColor() const { return m_props.selForeColor; }
    void setSelForeColor(quint32 color);
    bool StrechIcon() const { return m_props.strechIcon; }
    void setStrechIcon(bool stretch);
    short Appearance() const { return m_props.appearance; }
    void setAppearance(short appearance);
    int BorderStyle() const { return m_props.borderStyle; }
    void setBorderStyle(int style);
    int ListIndex() const;
    void setListIndex(int index);
    QString Text() const;
    QString List(int Index) const;
    void setList(int Index, const QString &text);
    bool FullRowSelect() const { return m_props.fullRowSelect; }
    void setFullRowSelect(bool on);
    bool MultiSelect() const { return m_props.multiSelect; }
    void setMultiSelect(bool on);
    int SelCount() const { return int(m_selection.size()); }
    void setImageList(ListImageSource *images);
    bool FocusRectangle() const { return m_props.focusRectangle; }
    void setFocusRectangle(bool on);
    bool ShowIcon() const { return m_props.showIcon; }
    void setShowIcon(bool on);
    int SortOrder() const { return m_props.sortOrder; }
    void setSortOrder(int order);
    bool IconFocus() const { return m_props.iconFocus; }
    void setIconFocus(bool on);
    int TextAlignment() const { return m_props.textAlignment; }
    void setTextAlignment(int alignment);
    bool GridLines() const { return m_props.gridLines; }
    void setGridLines(bool on);
    quint32 GridColor() const { return m_props.gridColor; }
    void setGridColor(quint32 color);
    int RowHeight() const { return m_props.rowHeight; }
    void setRowHeight(int height);
    int BackGradient() const { return m_props.backGradient; }
    void setBackGradient(int style);
    int SelGradient() const { return m_props.selGradient; }
    void setSelGradient(int style);
    quint32 BackGradientCol() const { return m_props.backGradientCol; }
    void setBackGradientCol(quint32 color);
    quint32 SelGradientCol() const { return m_props.selGradientCol; }
    void setSelGradientCol(quint32 color);
    int SelItem(int vSelIndex) const;
    int SelectionStyle() const { return m_props.selectionStyle; }
    void setSelectionStyle(int style);
    bool FlatScrollBar() const { return m_props.flatScrollBar; }
    void setFlatScrollBar(bool on);
    bool AutoHideScrollBars() const { return m_props.autoHideScrollBars; }
    void setAutoHideScrollBars(bool on);
    int IconExtractSize() const { return m_props.iconExtractSize; }
    void setIconExtractSize(int size);
    QString Filter() const { return m_props.filter; }
    void setFilter(const QString &filter);
    bool AutoRefresh() const { return m_props.autoRefresh; }
    void setAutoRefresh(bool on);
    bool ShowSystemFiles() const { return m_props.showSystemFiles; }
    void setShowSystemFiles(bool on);
    bool ShowHiddenFiles() const { return m_props.showHiddenFiles; }
    void setShowHiddenFiles(bool on);

    // State the gestures and the painter work from.
    int AnchorIndex() const { return m_anchorIndex; }
    int RowsPerPage() const { return m_rowsPerPage; }
    // 1-based position of the item in the selection list, 0 when it is not selected.
    int SelectionPosition(int index) const;

    // The host's design time (true) or run time (false).
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool design);

    // Methods.
    void ClearSelection();
    void SelectAll();
    void AddItem(const QString &Text, int Index = -1, int Icon = -1, bool Bold = false);
    void Remove(int Index = -1);
    void Clear();
    void Refresh();
    void Redraw();
    // Tree indentation: cuts sText to its last "\"-separated part and advances lShift one
    // RowHeight per level. While the list paints (lTop not -1) it also draws the row's tree
    // lines; lTop is the row's top.
    void CheckItem(QString &sText, int &lShift, int lTop = -1);
    static int GetMax(const QStringList &sArr) { return int(sArr.size()) - 1; }

    // Saved design properties.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The complete-text pop-up (for tests and accessibility); hidden unless a cut item is
    // under the pointer.
    CompleteTextPopup *completeTextPopup() const { return m_popup; }
    // The icons of the file modes.
    const FileIconCache &iconCache() const { return m_iconCache; }
    // The file-system path an item stands for in the file modes (empty in the plain list).
    QString filePath(int Index) const;

signals:
    void MouseEnter();
    void MouseLeave();
    void Click();
    void SelChange();
    void DbClick();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);
    void MouseUp(short &Button, short &Shift, float &X, float &Y);
    void MouseMove(short &Button, short &Shift, float &X, float &Y);
    void MouseDown(short &Button, short &Shift, float &X, float &Y);
    // A property changed (the host's designer saves the window's design again).
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The saved design properties, with their defaults.
    struct Properties
    {
        int mode = ListItems;
        QString path;
        QPixmap picture;
        quint32 foreColor = 0x80000012u;
        quint32 backColor = 0xFFFFFFu;
        quint32 selColor = 0xFF8C1Au;
        quint32 selForeColor = 0xFFFFFFu;
        bool strechIcon = false;
        short appearance = 1;
        int borderStyle = 512;
        bool fullRowSelect = false;
        bool multiSelect = false;
        bool focusRectangle = false;
        bool showIcon = false;
        int sortOrder = 0;
        bool iconFocus = true;
        int textAlignment = 0;
        bool gridLines = false;
        quint32 gridColor = 0x8000000Fu;
        int rowHeight = 22;
        int backGradient = 0;
        int selGradient = 0;
        quint32 backGradientCol = 0xC0C0C0u;
        quint32 selGradientCol = 0xFFFFFFu;
        int selectionStyle = 1;
        bool flatScrollBar = false;
        bool autoHideScrollBars = false;
        int iconExtractSize = 0;
        QString filter = QStringLiteral("*.*");
        bool autoRefresh = true;
        bool showSystemFiles = false;
        bool showHiddenFiles = false;
    };

    // What one row shows, after the tree indentation and the drive label.
    struct RowContent
    {
        QString text;
        int horzOffset = 0;
        bool bold = false;
    };

    void changed(const char *name);
    void checkIndex(int index, const char *member) const;
    void clampListIndex();
    void resetSelectionTo(int index);
    void selectRange(int from, int to);
    void notifySelectionChanged();
    // Rows per page and the vertical bar, from the client height.
    void layoutVerticalBar();
    void redrawOnce();
    void applyFrame();
    void applyBackColor();
    void applyScrollBarStyle();
    void raiseRowHeightToFont();
    int textHeight() const;
    QFont rowFont(bool bold) const;

    // Geometry.
    int clientWidth() const;
    int clientHeight() const;
    double rowPitch() const;
    int topIndex() const;
    int horizontalValue() const;
    int lastDrawnIndex() const;
    bool verticalBarActive() const;
    void scrollToShow(int index);
    RowContent rowContent(int index, bool withDriveLabel);
    int checkItemDepth(QString &text, int &shift, int top, QPainter *painter) const;

    // Painting.
    void paintRow(QPainter &painter, int index, int row, const QColor &outline, const QColor &currentFill,
                  const QColor &otherFill);
    void drawItemText(QPainter &painter, const QString &text, int x, int y, Qt::Alignment alignment);
    void drawItemIcon(QPainter &painter, const QPixmap &picture, int x, int y, int w, int h);
    QPixmap rowIcon(int index, const QString &fullText);
    const QImage &backgroundGradient();
    const QImage &selectionGradient(const QRect &area);

    // Input.
    void selectByButton(short button, short shift, float x, float y, Qt::KeyboardModifiers modifiers);
    bool setIndexClamped(int index);
    bool singleSelectionDragStep();
    void showCompleteText(int row);
    void hideCompleteText();
    void scrollByRequest(QScrollBar *bar, int request);
    void scheduleRefresh();

    // Replaces the items with those of the current mode.
    void LoadModeItems();
    // Expands the current folder of the tree, or collapses it when it is expanded.
    void toggleTreeNode();
    QString driveLabelOf(const QString &drive);
    bool isTreeMode() const { return m_props.mode == FolderTree || m_props.mode == FileTree; }
    void pointerLeft();

    ListItemStore m_items;
    std::vector<qint32> m_selection; // ascending, without duplicates
    Properties m_props;
    bool m_designMode = false;
    int m_listIndex = -1;
    int m_anchorIndex = 0;
    int m_dragIndex = 0;
    int m_rowsPerPage = 1;
    int m_iconColumnWidth = 0;
    int m_textExtent = 0;
    int m_tipRow = -100;
    int m_refreshTicks = 0;
    int m_wheelRemainder = 0;
    bool m_hasFocus = false;
    bool m_mouseInside = false;
    bool m_inBand = true;
    bool m_leftButtonDown = false;
    bool m_suppressClick = false;
    float m_lastPointerY = 0;
    int m_layoutDepth = 0;
    bool m_layoutAgain = false;
    QBasicTimer m_refreshTimer;
    QBasicTimer m_dragWalkTimer;
    ListImageSource *m_imageList = nullptr;
    QPointer<QObject> m_imageListObject; // tells when an image list that is a QObject goes
    bool m_imageListTracked = false;
    CompleteTextPopup *m_popup = nullptr;
    QPainter *m_activePainter = nullptr;
    FileIconCache m_iconCache;
    QHash<QString, QString> m_driveLabels; // by mount point, read when the drives are listed
    QSet<QString> m_treeFolders;           // the tree's entries that are folders (not files)

    QImage m_backgroundGradient;
    QImage m_selectionGradient;
    QRect m_selectionGradientKey; // size, and the parity of the position
    bool m_backgroundGradientValid = false;
    bool m_selectionGradientValid = false;
};

#pragma once

#include "controls/ribbon/ImageList.h"
#include "controls/ribbon/RibbonElement.h"
#include "controls/ribbon/RibbonError.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class PropertyBag;

// An office-style ribbon: a strip of tabs, the categories of the current tab as framed groups,
// and large buttons inside the categories. The host adds tabs, categories and buttons once and
// calls Refresh(); the ribbon then lays itself out from the caption widths, paints itself from
// the theme's artwork, tracks the mouse for hover and pressed looks, and reports clicks through
// TabClick, CatClick and ButtonClick.
//
// The layout is a stack of plain elements (pictures, labels, mouse surfaces) kept in paint
// order; the mouse always goes to the topmost visible element under the pointer.
class Ribbon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(bool ButtonCenter READ ButtonCenter WRITE setButtonCenter)

public:
    static constexpr int TabCapacity = 31;
    static constexpr int CatCapacity = 31;
    static constexpr int ButtonCapacity = 91;
    static constexpr int HeightTwips = 1740; // the strip's 2130 less the 390 cut off at the top

    using Name = RibbonElement::Name;

    explicit Ribbon(QWidget *parent = nullptr);
    ~Ribbon() override;

    // Filling the ribbon. Each throws RibbonError (or ImageListIndexError from AddButton) and
    // then stores nothing.
    void AddTab(const QString &Key, const QString &Caption);
    void AddCat(const QString &Key, const QString &TabKey, const QString &Caption, bool HasDialog);
    void AddButton(const QString &Key, const QString &CatKey, const QString &Caption, int Picture,
                   bool HasGlip, const QString &ToolTip);

    // Applies the height rule and rebuilds the tab strip and the current tab's categories.
    void Refresh();
    // The height rule: the ribbon is always 1740 twips (116 pixels) high; the width is the host's.
    void Resize();

    int Theme() const { return m_theme; }
    // 0 black, 1 blue, 2 silver; any other value means 0. Loads the theme's artwork at once
    // (throws RibbonError when it cannot); the items take it at the next Refresh().
    void setTheme(int theme);
    bool ButtonCenter() const { return m_buttonCenter; }
    void setButtonCenter(bool centre);
    // The current theme's background picture for the host's own client area.
    QPixmap LoadBackground() const;
    // The list AddButton takes its pictures from. The ribbon does not own it.
    void setImageList(const ImageList *imageList) { m_imageList = imageList; }
    QColor BackColor() const { return m_backColor; }
    QColor ForeColor() const { return m_foreColor; }

    QString CurrentTab() const { return m_currentTab; }
    // Makes the tab with the key the selected one (without a TabClick); the next Refresh()
    // shows it. False, changing nothing, when no tab has the key.
    bool setCurrentTab(const QString &Key);
    int TabCount() const { return int(m_tabs.size()); }
    int CatCount() const { return int(m_cats.size()); }
    int ButtonCount() const { return int(m_buttons.size()); }

    // The saved design properties "Theme" and "ButtonCenter". Reading stores the values only:
    // the theme is neither checked nor applied until the host sets it.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The laid-out elements. index is the tab's slot for tab elements, the category's display
    // number (0 = first category shown) for category elements, the button's display number for
    // button elements, and ignored for the strip. Returns nullptr when there is no such element.
    const RibbonElement *element(Name name, int index = 0) const;
    int shownCategoryCount() const { return int(m_catViews.size()); }
    int shownButtonCount() const { return int(m_buttonViews.size()); }
    int categoryOfButton(int button) const;
    // Where the item with this key is shown, in pixels: a tab of the strip, a button or the
    // launcher glyph of a category of the current tab. Empty when it is not shown.
    QRect tabRect(const QString &Key) const;
    QRect buttonRect(const QString &Key) const;
    QRect launcherRect(const QString &CatKey) const;
    // The keys of the buttons shown on the current tab, left to right.
    QStringList shownButtonKeys() const;

    // Keyboard access. The ribbon takes the focus from the keyboard only (Tab, F6, or Alt pressed
    // and released alone); Left and Right move between the tabs, Tab and the arrows between the
    // buttons and launcher glyphs of the current tab, Enter or Space presses, Escape leaves. The
    // focus look shows only while the keyboard is in use, so a mouse user sees no change.
    enum class FocusKind { None, Tab, Button, Launcher };
    struct FocusItem
    {
        FocusKind kind = FocusKind::None;
        int index = -1; // tab slot, button display number or category display number
        bool operator==(const FocusItem &) const = default;
    };
    FocusItem focusItem() const { return m_focusItem; }
    // True while the focus look is drawn.
    bool showsFocus() const;
    // Where the focus look is drawn, in pixels; empty when it is not.
    QRect focusRect() const;

    QFont captionFont() const { return m_captionFont; }
    QFont buttonCaptionFont() const { return m_buttonFont; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void TabClick(const QString &Key, const QString &Caption);
    void CatClick(const QString &Key, const QString &Caption);
    void ButtonClick(const QString &Key, const QString &Caption);
    // A saved design property ("Theme" or "ButtonCenter") was changed.
    void propertyChanged(const QString &name);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class RibbonAccessible;
    friend class RibbonItemAccessible;

    struct TabItem
    {
        QString key, caption;
    };
    struct CatItem
    {
        QString key, tab, caption;
        bool hasDialog = false;
    };
    struct ButtonItem
    {
        QString key, cat, caption, toolTip;
        QPixmap picture;
        bool hasGlip = false;
    };

    // The elements of one tab, category or button, in paint order (bottom first).
    template <size_t N>
    struct View
    {
        std::array<RibbonElement, N> elements;
        RibbonElement &operator[](Name name);
        const RibbonElement &operator[](Name name) const;
    };
    struct TabView : View<8>
    {
    };
    struct CatView : View<11>
    {
        QString key, caption;
    };
    struct ButtonView : View<11>
    {
        QString key, caption, toolTip;
        int category = 0; // display number of the category it is shown in
    };

    // The element under the pointer: which group, which item, which element.
    struct Hit
    {
        enum Group { Strip, Tab, Category, Button } group = Strip;
        int index = 0;
        Name name = Name::Strip;
        bool operator==(const Hit &) const = default;
    };

    void applyTheme();
    QPixmap loadPiece(int id) const;
    const QPixmap &piece(int id) const { return m_pieces[size_t(id - 101)]; }
    void placeFixedElements();

    void buildTabs();
    void buildCategories();
    int buildButtons(const QString &categoryKey, int startX, int category);

    void hoverTab(int tab);
    void hoverCategory(int category);
    void hoverButton(int button);
    void setElementVisible(RibbonElement &element, bool visible);
    void setLabelColour(RibbonElement &label, const QColor &colour);

    std::optional<Hit> hitTest(const QPoint &pos) const;
    void mouseMovedOver(const Hit &hit);
    void clicked(const Hit &hit);
    void selectTab(int tab);
    void pressButton(int button);
    void openLauncher(int category);

    // Keyboard access.
    QList<FocusItem> bodyItems() const; // the buttons and launchers of the current tab, in order
    bool isValid(const FocusItem &item) const;
    void setFocusItem(const FocusItem &item);
    void setFocusShown(bool shown);
    void takeKeyboardFocus();
    void leaveKeyboardFocus();
    void validateFocusItem();
    bool navigate(int key);
    void activateFocusItem();
    QRect focusArea(const FocusItem &item) const;
    void notifyAccessibilityFocus();

    RibbonElement makePicture(Name name, int id, bool stretched = false) const;
    RibbonElement makeLabel(Name name, const QString &text, const QColor &colour, bool centred) const;
    static RibbonElement makeMouseSurface(Name name);
    void paintElement(QPainter &painter, const RibbonElement &element) const;
    void notifyAccessibilityReorder();

    // Items, in the order they were added.
    std::vector<TabItem> m_tabs;
    std::vector<CatItem> m_cats;
    std::vector<ButtonItem> m_buttons;
    QString m_currentTab;
    int m_selectedTab = -1; // the tab whose key made m_currentTab; shown selected

    int m_theme = 0;
    bool m_buttonCenter = false;
    const ImageList *m_imageList = nullptr;
    std::array<QPixmap, 41> m_pieces; // artwork ids 101 to 141 of the theme in force
    QColor m_backColor, m_foreColor;
    QColor m_categoryCaptionColour, m_tabTextColour, m_selectedTabTextColour, m_buttonCaptionColour;
    QFont m_captionFont, m_buttonFont;

    // The element stack, bottom to top: strip, tabs, categories, buttons.
    std::array<RibbonElement, 3> m_strip;
    std::vector<TabView> m_tabViews;
    std::vector<CatView> m_catViews;
    std::vector<ButtonView> m_buttonViews;

    std::optional<Hit> m_pressed;     // the element that has the mouse while a button is held
    std::optional<Hit> m_lastClicked; // the element the last click went to
    bool m_doubleClickPress = false;  // m_pressed is the second press of a double click on it

    FocusItem m_focusItem;
    bool m_focusShown = false;         // the keyboard is in use: the focus look is drawn
    bool m_altPending = false;         // Alt is down and no other key or button came since
    QPointer<QWidget> m_previousFocus; // where Escape gives the focus back to
    QPointer<QWidget> m_watchedWindow; // the window whose keys are watched for Alt
};

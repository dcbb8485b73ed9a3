/*
 * Builds and draws a ribbon bar of tabs, categories and buttons from themed artwork pieces, and
 * turns mouse, keyboard and tooltip events into TabClick, CatClick and ButtonClick signals.
 * Callers add items with AddTab, AddCat and AddButton, then call Refresh, which builds one view
 * per tab and, for the current tab only, one view per category and per button. Each view is a
 * fixed array of RibbonElements positioned in twips; painting walks those arrays in order and hit
 * testing walks them backwards. Hover, press and keyboard focus only toggle element visibility or
 * label colour and repaint the rectangles they touch.
 */
#include "controls/ribbon/Ribbon.h"

#include "controls/PropertyBag.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>
#include <utility>

// RibbonAccessibility.cpp
void installRibbonAccessibility();
// Called only from notifyAccessibilityFocus, after it has checked that accessibility is active,
// the ribbon has the focus and the focus item is valid.
void notifyAccessibleItemFocus(Ribbon *ribbon);

namespace {

using Name = RibbonElement::Name;
using Kind = RibbonElement::Kind;

// Every element position and size is kept in twips; dividing by Twips gives pixels. The strip's
// 30720-twip minimum being 2048 pixels means 15 twips per pixel.
constexpr int Twips = RibbonElement::TwipsPerPixel;

// The strip is drawn 390 twips above the top edge and at least 2048 pixels wide.
constexpr int StripTop = -390;
// Height in twips forced on the stretched strip, replacing the height of its picture.
constexpr int StripHeight = 2130;
// Floor for the strip's width in twips, so the strip still spans this much when the widget is
// narrower.
constexpr int StripMinimumWidth = 30720;

// Left edge in twips of the first tab only; every later tab starts at the previous tab's right
// edge.
constexpr int TabsLeft = 90;
// Drops the tab caption this far below the tab's top, which is the widget's top.
constexpr int TabCaptionTop = 60;
// Height of a tab's centre pieces and mouse surface; the left and right pieces keep the heights of
// their pictures.
constexpr int TabHeight = 360;
// Top of every category frame piece and mouse surface, equal to TabHeight so the frames start
// where the tab row ends.
constexpr int CategoryTop = 360;
// Caption top inside the category area, near the frame's bottom: the frame runs from 360 to 360 +
// 1335 = 1695 twips.
constexpr int CategoryCaptionTop = 1400;
// Left edge of the first category; later categories start at the previous one's right edge piece.
constexpr int CategoryLeft = 120;
// Height of the stretched category centre pieces, normal and lit.
constexpr int CategoryFrameHeight = 1335;
// The category mouse surface is 15 twips, one pixel, taller than the frame pieces.
constexpr int CategoryMouseHeight = 1350;
// Buttons start 60 twips below the category top, at 420 twips.
constexpr int ButtonTop = CategoryTop + 60;
// Height of the stretched button centre pieces and of the button mouse surface.
constexpr int ButtonHeight = 990;
// Space between neighbouring button mouse surfaces; buildButtons also subtracts it once from its
// total, so there is no gap after the last button.
constexpr int ButtonGap = 30;
// How far the icon sits below the button's top when buttons are not centred.
constexpr int IconOffset = 90;

// Paint order (bottom first) of the elements of one tab, one category and one button.
constexpr std::array<Name, 8> TabOrder{Name::Tab_center,      Name::Tab_left,      Name::Tab_right,
                                       Name::Tab_center_over, Name::Tab_left_over, Name::Tab_right_over,
                                       Name::Tab_caption,     Name::TabMouse};
// The launcher pieces follow CatMouse, so hit testing, which walks backwards, checks Cat_Dlg_over,
// Cat_Dlg_on and Cat_Dlg before the category's mouse surface.
constexpr std::array<Name, 11> CatOrder{Name::Cat_Center_off, Name::Cat_Left_off, Name::Cat_Right_off,
                                        Name::Cat_Center_on,  Name::Cat_Left_on,  Name::Cat_Right_on,
                                        Name::Cat_Caption,    Name::CatMouse,     Name::Cat_Dlg,
                                        Name::Cat_Dlg_on,     Name::Cat_Dlg_over};
// ButMouse comes last, so hit testing checks it first for each button and a hit anywhere on it is
// reported as ButMouse rather than as the icon or caption under it.
constexpr std::array<Name, 11> ButtonOrder{
    Name::Button_left,      Name::Button_right,      Name::Button_center,
    Name::Button_left_over, Name::Button_right_over, Name::Button_center_over,
    Name::Button_Icon,      Name::Button_Caption,    Name::Glip_off,
    Name::Glip_on,          Name::ButMouse};

// The artwork piece each picture element shows.
int pieceId(Name name)
{
    // Piece ids run from 101 to 140 with a gap; m_pieces is indexed by id - 101. Labels, mouse
    // surfaces and Button_Icon have no theme piece and fall to 0.
    switch (name) {
    case Name::Strip: return 101;
    case Name::StripLeft: return 102;
    case Name::StripRight: return 103;
    case Name::Cat_Dlg: return 118;
    case Name::Cat_Dlg_on: return 119;
    case Name::Cat_Dlg_over: return 120;
    case Name::Cat_Left_off: return 121;
    case Name::Cat_Center_off: return 122;
    case Name::Cat_Right_off: return 123;
    case Name::Cat_Left_on: return 124;
    case Name::Cat_Center_on: return 125;
    case Name::Cat_Right_on: return 126;
    case Name::Tab_left: return 127;
    case Name::Tab_center: return 128;
    case Name::Tab_right: return 129;
    case Name::Tab_left_over: return 130;
    case Name::Tab_center_over: return 131;
    case Name::Tab_right_over: return 132;
    case Name::Glip_off: return 133;
    case Name::Glip_on: return 134;
    case Name::Button_left_over: return 135;
    case Name::Button_center_over: return 136;
    case Name::Button_right_over: return 137;
    case Name::Button_left: return 138;
    case Name::Button_center: return 139;
    case Name::Button_right: return 140;
    default: return 0;
    }
}

// The pieces a theme loads, in the order it loads them.
constexpr std::array<int, 26> ThemePieces{101, 102, 103, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
                                          128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140};

// Maps the theme number to the resource folder loadPiece reads from; any number outside 0 to 2
// gives null, which LoadBackground reports as an error.
const char *themeTypeName(int theme)
{
    switch (theme) {
    case 0: return "BLACK";
    case 1: return "BLUE";
    case 2: return "SILVER";
    default: return nullptr;
    }
}

// Each CR LF pair becomes one space. makeLabel splits on the same pair, so any text passed through
// here becomes a one-line label.
QString withoutLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QFont verdana(int pixelSize)
{
    // Fontconfig maps Verdana to its metric stand-in where Verdana itself is missing.
    QFont font(QStringLiteral("Verdana"));
    // A pixel size rather than a point size keeps the measured text, and so the layout in twips,
    // the same whatever the screen's dots per inch.
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// Linear search by name. Every view array is filled from its order array, so each name of that
// order occurs exactly once in it.
template <size_t N>
RibbonElement &Ribbon::View<N>::operator[](Name name)
{
    return *std::find_if(elements.begin(), elements.end(), [name](const auto &e) { return e.name == name; });
}

template <size_t N>
const RibbonElement &Ribbon::View<N>::operator[](Name name) const
{
    return *std::find_if(elements.begin(), elements.end(), [name](const auto &e) { return e.name == name; });
}

// The colours start from the palette and keep those values until applyTheme replaces them; both
// fonts have fixed pixel sizes.
Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent), m_backColor(palette().color(QPalette::Button)),
      m_foreColor(palette().color(QPalette::ButtonText)),
      m_categoryCaptionColour(palette().color(QPalette::WindowText)),
      m_tabTextColour(m_categoryCaptionColour), m_selectedTabTextColour(m_categoryCaptionColour),
      m_buttonCaptionColour(m_categoryCaptionColour),
      m_captionFont(verdana(13)), // 9.75 points at 96 dots per inch
      m_buttonFont(verdana(9))    // 6.75 points
{
    installRibbonAccessibility();
    // paintEvent fills every damaged rectangle with the back colour itself, so Qt need not erase
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and hovering
    // would light nothing.
    setMouseTracking(true);
    // The keyboard reaches the ribbon; a click does not move the focus.
    setFocusPolicy(Qt::TabFocus);
    // The application-wide filter lets eventFilter watch Alt on its way to any widget of this
    // window, not only to the ribbon.
    QCoreApplication::instance()->installEventFilter(this);
    auto *f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    // Fires while any widget of the ribbon's window has the focus.
    f6->setContext(Qt::WindowShortcut);
    connect(f6, &QShortcut::activated, this, [this] {
        // Checks the focus look, not plain focus: when the ribbon holds the focus without showing
        // it, F6 brings the look back through takeKeyboardFocus.
        if (showsFocus())
            leaveKeyboardFocus();
        else
            takeKeyboardFocus();
    });

    // The array order Strip, StripRight, StripLeft is also the paint order, so both edge pieces
    // are drawn over the stretched strip, and hit testing checks StripLeft first.
    m_strip[0] = makePicture(Name::Strip, 101, true);
    m_strip[1] = makePicture(Name::StripRight, 103);
    m_strip[2] = makePicture(Name::StripLeft, 102);
    // Strip pieces are always shown; nothing else changes their visibility.
    for (RibbonElement &element : m_strip)
        element.visible = true;
    // Sizes the strip from the widget's current width; Resize then fixes the widget's height.
    placeFixedElements();
    Resize();
}

Ribbon::~Ribbon() = default;

// --- filling ---------------------------------------------------------------------------------

void Ribbon::AddTab(const QString &Key, const QString &Caption)
{
    // Capacity is checked before anything changes, so a failing call leaves the tab list as it
    // was.
    if (TabCount() >= TabCapacity)
        throw RibbonError(RibbonError::SubscriptOutOfRange,
                          tr("Subscript out of range: no room for tab %1").arg(Key));
    m_tabs.push_back({Key, withoutLineBreaks(Caption)});
    // The first tab added becomes current and selected; later tabs leave the choice alone. The
    // test is on the key, so after a first tab with an empty key the next tab added becomes
    // current.
    if (m_currentTab.isEmpty()) {
        m_currentTab = Key;
        m_selectedTab = TabCount() - 1;
    }
}

// Only records the choice; the views change at the next Refresh. The first tab with a matching key
// wins, and an unknown key returns false and changes nothing.
bool Ribbon::setCurrentTab(const QString &Key)
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].key == Key) {
            m_currentTab = Key;
            m_selectedTab = int(i);
            return true;
        }
    }
    return false;
}

// Categories are not checked against the tabs: one whose tab key matches no tab is kept but never
// built.
void Ribbon::AddCat(const QString &Key, const QString &TabKey, const QString &Caption, bool HasDialog)
{
    if (CatCount() >= CatCapacity)
        throw RibbonError(RibbonError::SubscriptOutOfRange,
                          tr("Subscript out of range: no room for category %1").arg(Key));
    m_cats.push_back({Key, TabKey, withoutLineBreaks(Caption), HasDialog});
}

void Ribbon::AddButton(const QString &Key, const QString &CatKey, const QString &Caption, int Picture,
                       bool HasGlip, const QString &ToolTip)
{
    if (ButtonCount() >= ButtonCapacity)
        throw RibbonError(RibbonError::SubscriptOutOfRange,
                          tr("Subscript out of range: no room for button %1").arg(Key));
    // Checks run in this order: capacity, then a set image list, then the picture number, which
    // throws ImageListIndexError for a number the list lacks.
    if (!m_imageList)
        throw RibbonError(RibbonError::ObjectNotSet,
                          tr("Object variable not set: the ribbon has no image list for button %1").arg(Key));
    // Taken now: later changes to the image list do not reach this button.
    const QPixmap picture = m_imageList->picture(Picture);
    // The caption is stored as given, so its CR LF breaks survive and the button's label gets one
    // line per part; the tooltip falls back to the caption and is flattened to one line.
    m_buttons.push_back(
        {Key, CatKey, Caption, withoutLineBreaks(ToolTip.isEmpty() ? Caption : ToolTip), picture, HasGlip});
}

// --- properties ------------------------------------------------------------------------------

void Ribbon::setTheme(int theme)
{
    // Numbers outside 0 to 2 become 0, so setTheme(5) gives theme 0 (BLACK). The signal goes out
    // before the artwork loads, so receivers see the new number even when loading then throws.
    m_theme = theme < 0 || theme > 2 ? 0 : theme;
    emit propertyChanged(QStringLiteral("Theme"));
    applyTheme();
}

void Ribbon::setButtonCenter(bool centre)
{
    // Read only by buildButtons, so the new placement shows after the next Refresh.
    m_buttonCenter = centre;
    emit propertyChanged(QStringLiteral("ButtonCenter"));
}

void Ribbon::readProperties(const PropertyBag &bag)
{
    // Only the stored numbers are read: the colours and artwork change only through applyTheme,
    // which setTheme calls, and nothing is rebuilt here.
    m_theme = bag.readProperty(QStringLiteral("Theme"), 0).toInt();
    m_buttonCenter = bag.readProperty(QStringLiteral("ButtonCenter"), false).toBool();
}

void Ribbon::writeProperties(PropertyBag &bag) const
{
    // Written with the same defaults that readProperties reads with.
    bag.writeProperty(QStringLiteral("Theme"), m_theme, 0);
    bag.writeProperty(QStringLiteral("ButtonCenter"), m_buttonCenter, false);
}

QPixmap Ribbon::LoadBackground() const
{
    // Piece 141 is loaded fresh on each call and is not kept in m_pieces.
    const char *typeName = themeTypeName(m_theme);
    if (!typeName)
        throw RibbonError(RibbonError::InvalidPicture,
                          tr("Invalid picture: theme %1 has no artwork").arg(m_theme));
    return loadPiece(141);
}

// --- artwork ---------------------------------------------------------------------------------

QPixmap Ribbon::loadPiece(int id) const
{
    // For example theme 1 and id 128 give the path :/ribbon/BLUE/128.gif.
    const QString path =
        QStringLiteral(":/ribbon/%1/%2.gif").arg(QLatin1String(themeTypeName(m_theme))).arg(id);
    QFile file(path);
    // A piece missing from the resources throws ResourceNotFound with its id; data that will not
    // decode as GIF throws InvalidPicture below.
    if (!file.open(QIODevice::ReadOnly))
        throw RibbonError(RibbonError::ResourceNotFound, tr("Resource with identifier %1 not found").arg(id));
    QPixmap picture;
    if (!picture.loadFromData(file.readAll(), "GIF"))
        throw RibbonError(RibbonError::InvalidPicture, tr("Invalid picture: artwork %1").arg(id));
    return picture;
}

void Ribbon::applyTheme()
{
    struct Colours
    {
        QColor category, tab, selectedTab, button, back, fore;
    };
    const QColor windowText = palette().color(QPalette::WindowText);
    // One row per theme, in theme order; only theme 0's button captions follow the palette's
    // window text.
    const Colours colours[3] = {
        {QColor(255, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0), windowText, QColor(70, 70, 70),
         QColor(255, 255, 255)},
        {QColor(62, 106, 184), QColor(21, 66, 139), QColor(21, 66, 139), QColor(21, 66, 139),
         QColor(142, 176, 218), QColor(21, 66, 139)},
        {QColor(92, 98, 106), QColor(92, 98, 106), QColor(92, 98, 106), QColor(92, 98, 106),
         QColor(208, 212, 221), QColor(92, 98, 106)},
    };
    // Indexes by m_theme, which setTheme keeps between 0 and 2.
    const Colours &c = colours[m_theme];
    // The colours change before any piece loads, so a failing load still leaves the new colours in
    // place.
    m_categoryCaptionColour = c.category;
    m_tabTextColour = c.tab;
    m_selectedTabTextColour = c.selectedTab;
    m_buttonCaptionColour = c.button;
    m_backColor = c.back;
    m_foreColor = c.fore;

    // A piece that cannot be loaded stops here; the pieces loaded so far stay.
    struct RepaintAtEnd
    {
        Ribbon *ribbon;
        ~RepaintAtEnd()
        {
            ribbon->placeFixedElements();
            ribbon->update();
        }
    } repaint{this};
    // Pieces load one at a time in ThemePieces order, each into slot id - 101; 127, for example,
    // goes to slot 26.
    for (const int id : ThemePieces) {
        m_pieces[size_t(id - 101)] = loadPiece(id);
        // The background strip and its edges take the new artwork at once; everything else
        // at the next rebuild.
        for (RibbonElement &element : m_strip)
            if (pieceId(element.name) == id)
                element.picture = m_pieces[size_t(id - 101)];
    }
}

// Each strip piece first takes its own picture's size; the stretched strip is then forced to
// StripHeight and to the larger of the widget's width and StripMinimumWidth.
void Ribbon::placeFixedElements()
{
    for (RibbonElement &element : m_strip) {
        element.top = StripTop;
        element.width = element.picture.width() * Twips;
        element.height = element.picture.height() * Twips;
    }
    RibbonElement &strip = m_strip[0];
    strip.left = 0;
    strip.height = StripHeight;
    // An 800-pixel widget gives 800 * 15 = 12000 twips, less than 30720, so the strip stays 30720
    // twips wide.
    strip.width = std::max(StripMinimumWidth, width() * Twips);
    m_strip[2].left = 0;
    // The right edge piece closes the panel at the ribbon's right edge.
    m_strip[1].left = std::max(0, width() * Twips - int(m_strip[1].width));
}

// --- layout ----------------------------------------------------------------------------------

RibbonElement Ribbon::makePicture(Name name, int id, bool stretched) const
{
    // Copies the cached piece for id and sizes the element to its picture; the builders then set
    // its position and, for stretched pieces, replace its size.
    RibbonElement element;
    element.name = name;
    element.kind = stretched ? Kind::StretchedPicture : Kind::Picture;
    element.picture = m_pieces[size_t(id - 101)];
    element.width = element.picture.width() * Twips;
    element.height = element.picture.height() * Twips;
    return element;
}

// Button captions are measured with the smaller button font and all other labels with the caption
// font, the same choice paintElement makes, so measured and drawn sizes agree. A two-line caption
// is twice the font height tall.
RibbonElement Ribbon::makeLabel(Name name, const QString &text, const QColor &colour, bool centred) const
{
    RibbonElement element;
    element.name = name;
    element.kind = Kind::Label;
    element.lines = text.split(QStringLiteral("\r\n"));
    element.colour = colour;
    element.centredLines = centred;
    // A label sizes itself to its text: the widest line, and one line height per line.
    const QFontMetrics metrics(name == Name::Button_Caption ? m_buttonFont : m_captionFont);
    int widest = 0;
    for (const QString &line : std::as_const(element.lines))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    element.width = widest * Twips;
    element.height = metrics.height() * Twips * element.lines.size();
    return element;
}

// A mouse surface has no picture and draws nothing; the builders give it the rectangle that
// catches the mouse.
RibbonElement Ribbon::makeMouseSurface(Name name)
{
    RibbonElement element;
    element.name = name;
    element.kind = Kind::MouseSurface;
    return element;
}

void Ribbon::Resize()
{
    // HeightTwips converted to pixels, so the widget's height never follows its layout.
    setFixedHeight(HeightTwips / Twips);
}

// The strip comes first, then the tabs, then the categories with their buttons; buildCategories
// builds only the categories whose tab key is m_currentTab.
void Ribbon::Refresh()
{
    Resize();
    placeFixedElements();
    buildTabs();
    buildCategories();
}

void Ribbon::buildTabs()
{
    if (m_pressed && m_pressed->group == Hit::Tab)
        m_pressed.reset(); // its element is gone
    // Clearing then resizing gives every tab a fresh view in m_tabs order, so view index and tab
    // index agree.
    m_tabViews.clear();
    m_tabViews.resize(m_tabs.size());
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        TabView &view = m_tabViews[i];
        // Fills the view in TabOrder; only the two centre pieces are stretched.
        for (size_t e = 0; e < TabOrder.size(); ++e) {
            const Name name = TabOrder[e];
            if (name == Name::Tab_caption)
                view.elements[e] = makeLabel(name, m_tabs[i].caption, m_tabTextColour, false);
            else if (name == Name::TabMouse)
                view.elements[e] = makeMouseSurface(name);
            else
                view.elements[e] = makePicture(name, pieceId(name),
                                               name == Name::Tab_center || name == Name::Tab_center_over);
        }
        RibbonElement &left = view[Name::Tab_left], &center = view[Name::Tab_center],
                      &right = view[Name::Tab_right];
        RibbonElement &caption = view[Name::Tab_caption], &mouse = view[Name::TabMouse];
        // Tabs touch: each starts where the previous one's right edge ends.
        left.left = i == 0
                        ? TabsLeft
                        : m_tabViews[i - 1][Name::Tab_right].left + m_tabViews[i - 1][Name::Tab_right].width;
        // All tab pieces and the mouse surface start at the widget's top.
        mouse.left = left.left;
        caption.top = TabCaptionTop;
        for (Name name : {Name::Tab_left, Name::Tab_center, Name::Tab_right, Name::Tab_left_over,
                          Name::Tab_center_over, Name::Tab_right_over, Name::TabMouse})
            view[name].top = 0;
        // The caption's width sets the centre width. A 900-twip caption with 60-twip edge pieces
        // makes a mouse surface 1020 twips wide, and the next tab starts at its end.
        center.height = view[Name::Tab_center_over].height = mouse.height = TabHeight;
        center.width = caption.width;
        center.left = left.left + left.width;
        caption.left = center.left;
        right.left = center.left + center.width;
        view[Name::Tab_center_over].width = center.width;
        view[Name::Tab_center_over].left = center.left;
        view[Name::Tab_left_over].left = left.left;
        view[Name::Tab_right_over].left = right.left;
        mouse.width = left.width + right.width + center.width;
        // The caption and mouse surface always show; the normal pieces show only on the selected
        // tab, and the hover pieces are left to hoverTab.
        caption.visible = true;
        // Selection is by index, so m_selectedTab must match the tab's position in m_tabs.
        if (int(i) == m_selectedTab) {
            center.visible = left.visible = right.visible = true;
            caption.colour = m_selectedTabTextColour;
        }
        mouse.visible = true;
    }
    // After each rebuild: repaint everything, move the keyboard focus off an item that no longer
    // exists, and tell accessibility clients the children changed.
    update();
    validateFocusItem();
    notifyAccessibilityReorder();
}

void Ribbon::buildCategories()
{
    if (m_pressed && (m_pressed->group == Hit::Category || m_pressed->group == Hit::Button))
        m_pressed.reset(); // its element is gone
    // Button views are cleared with the category views because buildButtons appends them again as
    // each category is built.
    m_catViews.clear();
    m_buttonViews.clear();
    // c counts only the categories built, so it is the index into m_catViews and not into m_cats.
    int c = 0;
    for (const CatItem &cat : m_cats) {
        // A category is skipped when no tab is current, when it has an empty tab key, or when its
        // tab is not the current one; the others keep the order in which they were added.
        if (m_currentTab.isEmpty() || cat.tab.isEmpty() || cat.tab != m_currentTab)
            continue;
        CatView &view = m_catViews.emplace_back();
        view.key = cat.key;
        view.caption = cat.caption;
        // Fills the view in CatOrder; only the two centre pieces are stretched.
        for (size_t e = 0; e < CatOrder.size(); ++e) {
            const Name name = CatOrder[e];
            if (name == Name::Cat_Caption)
                view.elements[e] = makeLabel(name, cat.caption, m_categoryCaptionColour, false);
            else if (name == Name::CatMouse)
                view.elements[e] = makeMouseSurface(name);
            else
                view.elements[e] = makePicture(name, pieceId(name),
                                               name == Name::Cat_Center_off || name == Name::Cat_Center_on);
        }
        RibbonElement &left = view[Name::Cat_Left_off], &center = view[Name::Cat_Center_off],
                      &right = view[Name::Cat_Right_off], &caption = view[Name::Cat_Caption],
                      &mouse = view[Name::CatMouse], &launcher = view[Name::Cat_Dlg];
        for (Name name : {Name::Cat_Left_off, Name::Cat_Center_off, Name::Cat_Right_off, Name::Cat_Left_on,
                          Name::Cat_Center_on, Name::Cat_Right_on, Name::CatMouse})
            view[name].top = CategoryTop;
        // The caption is placed at a fixed top, apart from the frame pieces.
        caption.top = CategoryCaptionTop;
        center.height = view[Name::Cat_Center_on].height = CategoryFrameHeight;
        mouse.height = CategoryMouseHeight;

        // Categories touch: each starts where the previous one's right edge ends.
        if (c == 0) {
            left.left = CategoryLeft;
        } else {
            const RibbonElement &previous = m_catViews[size_t(c - 1)][Name::Cat_Right_off];
            left.left = previous.left + previous.width;
        }
        mouse.left = left.left;
        center.left = left.left + left.width;
        // Buttons are laid out first, from the centre piece's left edge, because their total width
        // decides the frame's width.
        const int buttonsWidth = buildButtons(cat.key, int(center.left), c);
        // The caption band is the caption plus room for the launcher when there is one. With
        // buttons 3000 wide and a caption 1200 wide, the centre is 3000 and the caption sits 900
        // in; a wider band sets the width and puts the caption at the left. With no buttons the
        // total is -ButtonGap, so the band always wins.
        const qreal captionBand = caption.width + (cat.hasDialog ? launcher.width : 0);
        if (captionBand < buttonsWidth) {
            center.width = buttonsWidth;
            caption.left = center.left + (center.width - caption.width) / 2;
        } else {
            center.width = captionBand;
            caption.left = center.left;
        }
        right.left = center.left + center.width;
        view[Name::Cat_Center_on].width = center.width;
        view[Name::Cat_Center_on].left = center.left;
        view[Name::Cat_Left_on].left = left.left;
        view[Name::Cat_Right_on].left = right.left;
        mouse.width = left.width + right.width + center.width;
        // The frame's lit pieces and the launcher's on and over pieces are left for hover and
        // focus to show.
        caption.visible = center.visible = left.visible = right.visible = mouse.visible = true;

        // The launcher sits at the frame's bottom right, one pixel into the right edge piece.
        launcher.left = right.left - launcher.width + Twips;
        // The launcher's bottom edge sits 60 twips above the right piece's bottom.
        launcher.top = right.top + right.height - (launcher.height + 60);
        // The on and over pieces take the launcher's place so they are drawn over it.
        for (Name name : {Name::Cat_Dlg_on, Name::Cat_Dlg_over}) {
            view[name].left = launcher.left;
            view[name].top = launcher.top;
        }
        // The launcher shows only for a category added with a dialog; bodyItems and isValid test
        // this flag to decide whether it can take the focus.
        launcher.visible = cat.hasDialog;
        ++c;
    }
    update();
    validateFocusItem();
    notifyAccessibilityReorder();
}

// Appends a view for each button of the category, in the order they were added, and returns their
// width including the gaps between them. Categories are built in order, so m_buttonViews holds
// buttons grouped by category, which bodyItems relies on.
int Ribbon::buildButtons(const QString &categoryKey, int startX, int category)
{
    int total = 0;
    bool first = true;
    for (const ButtonItem &button : m_buttons) {
        if (button.cat != categoryKey)
            continue;
        // Taken before emplace_back, while back() is still the previous button of this same
        // category.
        const qreal previousRight =
            first ? 0
                  : m_buttonViews.back()[Name::ButMouse].left + m_buttonViews.back()[Name::ButMouse].width;
        ButtonView &view = m_buttonViews.emplace_back();
        view.key = button.key;
        view.caption = button.caption;
        view.toolTip = button.toolTip;
        // Index into m_catViews, used by hover to light the button's category and by bodyItems to
        // group buttons.
        view.category = category;
        for (size_t e = 0; e < ButtonOrder.size(); ++e) {
            const Name name = ButtonOrder[e];
            if (name == Name::Button_Caption)
                view.elements[e] = makeLabel(name, button.caption, m_buttonCaptionColour, true);
            else if (name == Name::ButMouse)
                view.elements[e] = makeMouseSurface(name);
            else if (name == Name::Button_Icon) {
                view.elements[e].name = name;
                view.elements[e].kind = Kind::Picture;
                view.elements[e].picture = button.picture;
                view.elements[e].width = button.picture.width() * Twips;
                view.elements[e].height = button.picture.height() * Twips;
            } else
                view.elements[e] = makePicture(
                    name, pieceId(name), name == Name::Button_center || name == Name::Button_center_over);
        }
        RibbonElement &left = view[Name::Button_left], &center = view[Name::Button_center],
                      &right = view[Name::Button_right], &icon = view[Name::Button_Icon],
                      &caption = view[Name::Button_Caption], &glyph = view[Name::Glip_off],
                      &mouse = view[Name::ButMouse];
        for (Name name : {Name::ButMouse, Name::Button_left, Name::Button_center, Name::Button_right,
                          Name::Button_left_over, Name::Button_center_over, Name::Button_right_over})
            view[name].top = ButtonTop;
        // The edge pieces keep the heights of their pictures.
        center.height = view[Name::Button_center_over].height = mouse.height = ButtonHeight;

        mouse.left = first ? startX : previousRight + ButtonGap;
        left.left = view[Name::Button_left_over].left = mouse.left;
        center.left = view[Name::Button_center_over].left = left.left + left.width;

        // Uncentred, the icon sits IconOffset below the top. Centred, the space left under icon
        // and caption is split evenly, with half a caption height more kept for a glyph: centre
        // 990, icon 480, caption 180 leave 330, so the icon goes 165 down, or (330 - 90) / 2 = 120
        // with a glyph.
        if (!m_buttonCenter) {
            icon.top = center.top + IconOffset;
        } else {
            const qreal free = center.height - (icon.height + caption.height);
            icon.top = button.hasGlip ? center.top + (free - caption.height / 2) / 2 : center.top + free / 2;
        }
        // The caption starts directly under the icon.
        caption.top = icon.top + icon.height;
        // The glyph is centred in a band one caption height tall, directly below the caption.
        glyph.top = caption.top + caption.height + (caption.height - glyph.height) / 2;
        view[Name::Glip_on].top = glyph.top;

        qreal inner;
        // The wider of caption and icon sets the centre width and sits at its left; the other is
        // centred over it.
        if (caption.width > icon.width) {
            caption.left = center.left;
            icon.left = caption.left + (caption.width - icon.width) / 2;
            inner = caption.width;
        } else {
            icon.left = center.left;
            caption.left = icon.left + (icon.width - caption.width) / 2;
            inner = icon.width;
        }
        // The glyph is centred under the caption; both glyph pieces share this spot.
        glyph.left = view[Name::Glip_on].left = caption.left + (caption.width - glyph.width) / 2;
        center.width = view[Name::Button_center_over].width = inner;
        right.left = view[Name::Button_right_over].left = center.left + center.width;
        mouse.width = left.width + center.width + right.width;

        // The left, centre and right pieces are left for hover and focus; a button shows its frame
        // only then.
        icon.visible = caption.visible = mouse.visible = true;
        glyph.visible = button.hasGlip;
        // Buttons 900 and 1200 wide give 900 + 30 + 1200 + 30 - 30 = 2130, and no button gives
        // -30.
        total += int(mouse.width) + ButtonGap;
        first = false;
    }
    return total - ButtonGap;
}

// --- queries ---------------------------------------------------------------------------------

const RibbonElement *Ribbon::element(Name name, int index) const
{
    // Strip names ignore the index. Other names need a view index in range and give null
    // otherwise; the range tests depend on the order of Name, with names outside both the tab and
    // category ranges taken as button names.
    if (name == Name::Strip || name == Name::StripLeft || name == Name::StripRight)
        return &*std::find_if(m_strip.begin(), m_strip.end(),
                              [name](const auto &e) { return e.name == name; });
    if (index < 0)
        return nullptr;
    if (name >= Name::Tab_left && name <= Name::TabMouse)
        return size_t(index) < m_tabViews.size() ? &m_tabViews[size_t(index)][name] : nullptr;
    if (name >= Name::Cat_Left_off && name <= Name::Cat_Dlg_over)
        return size_t(index) < m_catViews.size() ? &m_catViews[size_t(index)][name] : nullptr;
    return size_t(index) < m_buttonViews.size() ? &m_buttonViews[size_t(index)][name] : nullptr;
}

int Ribbon::categoryOfButton(int button) const
{
    // Returns -1 for an index outside the built buttons.
    return button >= 0 && size_t(button) < m_buttonViews.size() ? m_buttonViews[size_t(button)].category : -1;
}

QRect Ribbon::tabRect(const QString &Key) const
{
    // Gives the tab's mouse surface in pixels, or an empty rect for an unknown key or before the
    // views are built.
    for (size_t i = 0; i < m_tabs.size() && i < m_tabViews.size(); ++i) {
        if (m_tabs[i].key == Key)
            return m_tabViews[i][Name::TabMouse].pixelRect();
    }
    return {};
}

QRect Ribbon::buttonRect(const QString &Key) const
{
    // Searches only the built buttons, those of the current tab's categories.
    for (const ButtonView &view : m_buttonViews) {
        if (view.key == Key)
            return view[Name::ButMouse].pixelRect();
    }
    return {};
}

QRect Ribbon::launcherRect(const QString &CatKey) const
{
    for (const CatView &view : m_catViews) {
        // A category without a launcher gives an empty rect, as does one not on the current tab.
        if (view.key == CatKey && view[Name::Cat_Dlg].visible)
            return view[Name::Cat_Dlg].pixelRect();
    }
    return {};
}

QStringList Ribbon::shownButtonKeys() const
{
    QStringList keys;
    // In layout order, category by category, left to right.
    for (const ButtonView &view : m_buttonViews)
        keys.append(view.key);
    return keys;
}

QSize Ribbon::sizeHint() const
{
    // Any width is preferred as 800 pixels; the height is always the fixed ribbon height.
    return QSize(800, HeightTwips / Twips);
}

QSize Ribbon::minimumSizeHint() const
{
    // Width may drop to 0; placeFixedElements still keeps the strip at its minimum width.
    return QSize(0, HeightTwips / Twips);
}

// --- painting --------------------------------------------------------------------------------

void Ribbon::paintElement(QPainter &painter, const RibbonElement &element) const
{
    const QRect rect = element.pixelRect();
    switch (element.kind) {
    // A plain picture is drawn at its own size from the rect's top-left corner; a stretched one is
    // scaled into the whole rect.
    case Kind::Picture: painter.drawPixmap(rect.topLeft(), element.picture); break;
    case Kind::StretchedPicture: painter.drawPixmap(rect, element.picture); break;
    case Kind::Label: {
        painter.setFont(element.name == Name::Button_Caption ? m_buttonFont : m_captionFont);
        painter.setPen(element.colour);
        const QFontMetrics metrics = painter.fontMetrics();
        // Lines start one ascent down, so the first line's top meets the rect's top, and each
        // later line is one font height lower, as makeLabel measured.
        int y = rect.top() + metrics.ascent();
        for (const QString &line : element.lines) {
            // Centring works line by line: a 40-pixel line in a 60-pixel rect starts 10 pixels in.
            const int x = element.centredLines
                              ? rect.left() + (rect.width() - metrics.horizontalAdvance(line)) / 2
                              : rect.left();
            painter.drawText(x, y, line);
            y += metrics.height();
        }
        break;
    }
    case Kind::MouseSurface: break;
    }
}

void Ribbon::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect damaged = event->rect();
    // The back colour fills the damaged area first, which the opaque-paint attribute set in the
    // constructor depends on.
    painter.fillRect(damaged, m_backColor);
    // Mouse surfaces are never drawn, and elements outside the damaged area are skipped.
    const auto paintIf = [&](const RibbonElement &element, bool visible) {
        if (visible && element.kind != Kind::MouseSurface && element.pixelRect().intersects(damaged))
            paintElement(painter, element);
    };
    const auto paint = [&](const RibbonElement &element) { paintIf(element, element.visible); };

    // The item with the keyboard focus shows its hover look, whatever the mouse does.
    const bool focus = showsFocus();
    // True only for the item that holds the focus while its look is shown.
    const auto focused = [&](FocusKind kind, int index) {
        return focus && m_focusItem.kind == kind && m_focusItem.index == index;
    };
    for (const RibbonElement &element : m_strip)
        paint(element);
    for (size_t i = 0; i < m_tabViews.size(); ++i) {
        const TabView &view = m_tabViews[i];
        // A focused tab lights its hover pieces, unless it is the selected tab, whose normal
        // pieces already show.
        const bool lit = focused(FocusKind::Tab, int(i)) && !view[Name::Tab_center].visible;
        for (const RibbonElement &element : view.elements)
            paintIf(element, element.visible || (lit && (element.name == Name::Tab_left_over ||
                                                         element.name == Name::Tab_center_over ||
                                                         element.name == Name::Tab_right_over)));
    }
    for (size_t c = 0; c < m_catViews.size(); ++c) {
        const CatView &view = m_catViews[c];
        // A focused launcher lights its whole category frame as well as the launcher's on and over
        // pieces.
        const bool lit = focused(FocusKind::Launcher, int(c));
        for (const RibbonElement &element : view.elements)
            paintIf(element,
                    element.visible ||
                        (lit && (element.name == Name::Cat_Left_on || element.name == Name::Cat_Center_on ||
                                 element.name == Name::Cat_Right_on || element.name == Name::Cat_Dlg_on ||
                                 element.name == Name::Cat_Dlg_over)));
    }
    for (size_t k = 0; k < m_buttonViews.size(); ++k) {
        const ButtonView &view = m_buttonViews[k];
        // A focused button shows its normal frame, and its lit glyph only when the button has a
        // glyph.
        const bool lit = focused(FocusKind::Button, int(k));
        for (const RibbonElement &element : view.elements)
            paintIf(element,
                    element.visible ||
                        (lit && (element.name == Name::Button_left || element.name == Name::Button_center ||
                                 element.name == Name::Button_right ||
                                 (element.name == Name::Glip_on && view[Name::Glip_off].visible))));
    }

    // A dotted frame of alternating light and dark dots, which shows on every theme's artwork.
    if (const QRect frame = focusRect();
        !frame.isEmpty() && frame.adjusted(-1, -1, 1, 1).intersects(damaged)) {
        // The half-pixel inset puts the one-pixel pen on whole pixels; the solid white pass goes
        // first and the dashed black pass over it, leaving alternating dots.
        const QRectF line = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(line);
        QPen dots(Qt::black, 1);
        dots.setDashPattern({1, 1});
        painter.setPen(dots);
        painter.drawRect(line);
    }
}

void Ribbon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the strip as wide as the widget and the right edge piece at the right edge; the other
    // views keep their positions.
    placeFixedElements();
}

// --- mouse -----------------------------------------------------------------------------------

std::optional<Ribbon::Hit> Ribbon::hitTest(const QPoint &pos) const
{
    // Buttons come before categories, categories before tabs, tabs before the strip, and within a
    // view the last element first, so the element painted topmost wins: a point on a button inside
    // a category frame reports the button.
    for (int k = shownButtonCount() - 1; k >= 0; --k)
        for (auto it = m_buttonViews[size_t(k)].elements.rbegin();
             it != m_buttonViews[size_t(k)].elements.rend(); ++it)
            if (it->contains(pos))
                return Hit{Hit::Button, k, it->name};
    for (int c = shownCategoryCount() - 1; c >= 0; --c)
        for (auto it = m_catViews[size_t(c)].elements.rbegin(); it != m_catViews[size_t(c)].elements.rend();
             ++it)
            if (it->contains(pos))
                return Hit{Hit::Category, c, it->name};
    for (int i = int(m_tabViews.size()) - 1; i >= 0; --i)
        for (auto it = m_tabViews[size_t(i)].elements.rbegin(); it != m_tabViews[size_t(i)].elements.rend();
             ++it)
            if (it->contains(pos))
                return Hit{Hit::Tab, i, it->name};
    for (auto it = m_strip.rbegin(); it != m_strip.rend(); ++it)
        if (it->contains(pos))
            return Hit{Hit::Strip, 0, it->name};
    return std::nullopt;
}

void Ribbon::setElementVisible(RibbonElement &element, bool visible)
{
    // Changes only when needed and repaints only the element's rect; mouse surfaces draw nothing,
    // so they need no repaint.
    if (element.visible == visible)
        return;
    element.visible = visible;
    if (element.kind != Kind::MouseSurface)
        update(element.pixelRect());
}

void Ribbon::setLabelColour(RibbonElement &label, const QColor &colour)
{
    if (label.colour == colour)
        return;
    label.colour = colour;
    update(label.pixelRect());
}

// Hides the hover pieces of every other tab, then shows them on the given tab unless it is the
// selected one; -1 only hides.
void Ribbon::hoverTab(int tab)
{
    for (int i = 0; i < int(m_tabViews.size()); ++i) {
        TabView &view = m_tabViews[size_t(i)];
        if (i != tab && view[Name::Tab_center_over].visible)
            for (Name name : {Name::Tab_center_over, Name::Tab_left_over, Name::Tab_right_over})
                setElementVisible(view[name], false);
    }
    if (tab >= 0 && !m_tabViews[size_t(tab)][Name::Tab_center].visible)
        for (Name name : {Name::Tab_center_over, Name::Tab_left_over, Name::Tab_right_over})
            setElementVisible(m_tabViews[size_t(tab)][name], true);
}

// Every other category loses its lit frame and launcher pieces; the given one gets its frame and
// launcher lit, with the over piece hidden until the mouse reaches the launcher itself.
void Ribbon::hoverCategory(int category)
{
    for (int c = 0; c < shownCategoryCount(); ++c) {
        CatView &view = m_catViews[size_t(c)];
        if (c == category || !view[Name::Cat_Center_on].visible)
            continue;
        for (Name name : {Name::Cat_Center_on, Name::Cat_Left_on, Name::Cat_Right_on})
            setElementVisible(view[name], false);
        if (view[Name::Cat_Dlg].visible) {
            setElementVisible(view[Name::Cat_Dlg_on], false);
            setElementVisible(view[Name::Cat_Dlg_over], false);
        }
    }
    if (category < 0)
        return;
    CatView &view = m_catViews[size_t(category)];
    for (Name name : {Name::Cat_Center_on, Name::Cat_Left_on, Name::Cat_Right_on})
        setElementVisible(view[name], true);
    if (view[Name::Cat_Dlg].visible) {
        setElementVisible(view[Name::Cat_Dlg_on], true);
        setElementVisible(view[Name::Cat_Dlg_over], false);
    }
}

// Every other button loses its frame and lit glyph; -1 only clears. A button already showing its
// frame is left as it is, so moving within one button repaints nothing.
void Ribbon::hoverButton(int button)
{
    for (int k = 0; k < shownButtonCount(); ++k) {
        ButtonView &view = m_buttonViews[size_t(k)];
        if (k == button || !view[Name::Button_center].visible)
            continue;
        for (Name name : {Name::Button_left, Name::Button_right, Name::Button_center})
            setElementVisible(view[name], false);
        if (view[Name::Glip_off].visible)
            setElementVisible(view[Name::Glip_on], false);
    }
    if (button < 0 || m_buttonViews[size_t(button)][Name::Button_left].visible)
        return;
    ButtonView &view = m_buttonViews[size_t(button)];
    for (Name name : {Name::Button_left, Name::Button_center, Name::Button_right})
        setElementVisible(view[name], true);
    if (view[Name::Glip_off].visible)
        setElementVisible(view[Name::Glip_on], true);
}

// Each branch lights at most one tab, one category and one button and clears the rest. A button
// lights its category too, so the frame stays lit while the mouse moves from category to button.
void Ribbon::mouseMovedOver(const Hit &hit)
{
    switch (hit.name) {
    case Name::Strip:
    case Name::StripLeft:
    case Name::StripRight:
        hoverTab(-1);
        hoverCategory(-1);
        hoverButton(-1);
        break;
    case Name::TabMouse:
        hoverTab(hit.index);
        hoverCategory(-1);
        hoverButton(-1);
        break;
    case Name::CatMouse:
    case Name::Cat_Dlg:
        hoverTab(-1);
        hoverCategory(hit.index);
        hoverButton(-1);
        break;
    case Name::Cat_Dlg_on:
        hoverTab(-1);
        hoverCategory(hit.index);
        hoverButton(-1);
        // hoverCategory has just hidden the over piece, so it is shown again here only while the
        // mouse is on the launcher.
        setElementVisible(m_catViews[size_t(hit.index)][Name::Cat_Dlg_over], true);
        break;
    case Name::ButMouse:
        hoverTab(-1);
        hoverCategory(m_buttonViews[size_t(hit.index)].category);
        hoverButton(hit.index);
        break;
    default: // labels and pictures without a mouse handler of their own
        break;
    }
}

// While held, the stored Hit is reused with its index and name, so the pressed item stays lit even
// when the pointer leaves it.
void Ribbon::mouseMoveEvent(QMouseEvent *event)
{
    // While a mouse button is held, the element it went down on keeps the mouse.
    if (const std::optional<Hit> hit = m_pressed ? m_pressed : hitTest(event->position().toPoint()))
        mouseMovedOver(*hit);
}

void Ribbon::mousePressEvent(QMouseEvent *event)
{
    // The mouse takes over: the focus look goes until the keyboard is used again.
    m_altPending = false;
    setFocusShown(false);
    // Only the first of several held mouse buttons records a press; the others do nothing until
    // all are released.
    if (m_pressed)
        return;
    m_pressed = hitTest(event->position().toPoint());
    // A fresh press is never the second half of a double click; mouseDoubleClickEvent sets the
    // flag after calling here.
    m_doubleClickPress = false;
    // A pressed button shows its over pieces until the release.
    if (m_pressed && m_pressed->name == Name::ButMouse)
        for (Name name : {Name::Button_left_over, Name::Button_center_over, Name::Button_right_over})
            setElementVisible(m_buttonViews[size_t(m_pressed->index)][name], true);
}

void Ribbon::mouseReleaseEvent(QMouseEvent *event)
{
    // Nothing happens until every mouse button is up, whichever button went up last.
    if (!m_pressed || event->buttons() != Qt::NoButton)
        return;
    const Hit pressed = *m_pressed;
    // Cleared before any signal goes out, so a receiver that rebuilds the views finds no press
    // pointing at them.
    m_pressed.reset();
    if (pressed.name == Name::ButMouse)
        for (Name name : {Name::Button_left_over, Name::Button_center_over, Name::Button_right_over})
            setElementVisible(m_buttonViews[size_t(pressed.index)][name], false);
    // A click is a press and a release of the left button on the same element. The second
    // press of a double click on that element is no click of its own.
    const bool doubleClick = std::exchange(m_doubleClickPress, false);
    // The whole Hit is compared, group, index and element name. A press on a button dragged off
    // and released elsewhere gives no click, and neither does a right button press and release.
    if (event->button() == Qt::LeftButton && hitTest(event->position().toPoint()) == pressed &&
        !doubleClick) {
        // Kept so that a double click can tell whether its first click went to the same element.
        m_lastClicked = pressed;
        clicked(pressed);
    }
}

void Ribbon::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click comes as this event alone (press, release, double
    // click, release). It presses like any press, but its release is no click of its own when
    // the first click went to the same element.
    if (!m_pressed)
        mousePressEvent(event);
    // Comparing with m_lastClicked means a quick second click on a different element still counts
    // as a click of its own.
    if (m_pressed && event->button() == Qt::LeftButton && m_pressed == m_lastClicked)
        m_doubleClickPress = true;
}

void Ribbon::clicked(const Hit &hit)
{
    // Only three elements act on a click: a tab's mouse surface, a launcher's Cat_Dlg_over piece
    // and a button's mouse surface.
    switch (hit.name) {
    case Name::TabMouse: selectTab(hit.index); break;
    case Name::Cat_Dlg_over: openLauncher(hit.index); break;
    case Name::ButMouse: pressButton(hit.index); break;
    default: break;
    }
}

// There is no early return for the tab already selected: it still rebuilds the categories and
// emits TabClick.
void Ribbon::selectTab(int tab)
{
    hoverTab(-1);
    for (int i = 0; i < int(m_tabViews.size()); ++i) {
        if (i == tab)
            continue;
        TabView &view = m_tabViews[size_t(i)];
        for (Name name : {Name::Tab_center, Name::Tab_left, Name::Tab_right})
            setElementVisible(view[name], false);
        setLabelColour(view[Name::Tab_caption], m_tabTextColour);
    }
    TabView &view = m_tabViews[size_t(tab)];
    setLabelColour(view[Name::Tab_caption], m_selectedTabTextColour);
    for (Name name : {Name::Tab_center, Name::Tab_left, Name::Tab_right})
        setElementVisible(view[name], true);
    // Copied before the rebuild and the signal, so the key and caption sent out are the tab's even
    // if a receiver changes the ribbon.
    const TabItem item = m_tabs[size_t(tab)];
    m_currentTab = item.key;
    m_selectedTab = tab;
    // Rebuilds the categories, and with them the buttons, for the newly current tab.
    buildCategories();
    emit TabClick(item.key, item.caption);
}

// The events hand out copies: a receiver may call Refresh(), which rebuilds the views, and the
// next receiver must still read what was clicked.
void Ribbon::openLauncher(int category)
{
    const QString key = m_catViews[size_t(category)].key;
    const QString caption = m_catViews[size_t(category)].caption;
    emit CatClick(key, caption);
}

void Ribbon::pressButton(int button)
{
    const QString key = m_buttonViews[size_t(button)].key;
    const QString caption = m_buttonViews[size_t(button)].caption;
    emit ButtonClick(key, caption);
}

bool Ribbon::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Shift+Tab move within the ribbon instead of on to the next widget, as long as
        // it has something to move to.
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget::event handles Tab by moving the focus before keyPressEvent ever sees it; here
        // keyPressEvent sees it first, and only a key it ignores falls through to that focus move.
        // Ctrl, Alt or Meta with Tab go the usual way.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            key->accept();
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // While the keyboard works the ribbon, its keys are its own.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver these keys as key presses instead of firing a
        // window shortcut bound to them, but only while the focus look shows and no modifier is
        // held.
        if (m_focusShown && key->modifiers() == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
            case Qt::Key_Escape: event->accept(); return true;
            default: break;
            }
        }
        break;
    }
    default: break;
    }
    // Tips show only for buttons with tip text; the rect makes Qt hide the tip once the pointer
    // leaves that button.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Hit> hit = hitTest(help->pos());
        if (hit && hit->name == Name::ButMouse && !m_buttonViews[size_t(hit->index)].toolTip.isEmpty()) {
            const ButtonView &view = m_buttonViews[size_t(hit->index)];
            QToolTip::showText(help->globalPos(), view.toolTip, this, view[Name::ButMouse].pixelRect());
        } else {
            // Elsewhere any showing tip is hidden and the event is marked ignored, and it never
            // reaches QWidget::event.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void Ribbon::notifyAccessibilityReorder()
{
    // Skipped while no accessibility client is active.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

// --- keyboard --------------------------------------------------------------------------------

QList<Ribbon::FocusItem> Ribbon::bodyItems() const
{
    // Each category's buttons left to right, then its launcher glyph.
    QList<FocusItem> items;
    // k walks the buttons once across all categories, which works because buttons are stored
    // grouped by category in category order. Category 0 with buttons 0 and 1 and a launcher, then
    // category 1 with button 2, gives Button 0, Button 1, Launcher 0, Button 2.
    int k = 0;
    for (int c = 0; c < shownCategoryCount(); ++c) {
        for (; k < shownButtonCount() && m_buttonViews[size_t(k)].category == c; ++k)
            items.append({FocusKind::Button, k});
        if (m_catViews[size_t(c)][Name::Cat_Dlg].visible)
            items.append({FocusKind::Launcher, c});
    }
    return items;
}

bool Ribbon::isValid(const FocusItem &item) const
{
    // None is never valid; a launcher is valid only while its category shows one.
    switch (item.kind) {
    case FocusKind::Tab: return item.index >= 0 && item.index < int(m_tabViews.size());
    case FocusKind::Button: return item.index >= 0 && item.index < shownButtonCount();
    case FocusKind::Launcher:
        return item.index >= 0 && item.index < shownCategoryCount() &&
               m_catViews[size_t(item.index)][Name::Cat_Dlg].visible;
    case FocusKind::None: return false;
    }
    return false;
}

bool Ribbon::showsFocus() const
{
    // The look needs all three: the flag, the real keyboard focus and an item that still exists.
    return m_focusShown && hasFocus() && isValid(m_focusItem);
}

QRect Ribbon::focusArea(const FocusItem &item) const
{
    // What the focus look touches: the item and, for a launcher, its category's frame.
    if (!isValid(item))
        return {};
    switch (item.kind) {
    case FocusKind::Tab: return m_tabViews[size_t(item.index)][Name::TabMouse].pixelRect();
    case FocusKind::Button: return m_buttonViews[size_t(item.index)][Name::ButMouse].pixelRect();
    case FocusKind::Launcher: return m_catViews[size_t(item.index)][Name::CatMouse].pixelRect();
    case FocusKind::None: break;
    }
    return {};
}

QRect Ribbon::focusRect() const
{
    if (!showsFocus())
        return {};
    switch (m_focusItem.kind) {
    // The insets are in pixels and keep the dotted frame inside the tab or button; a launcher's
    // frame is drawn one pixel outside its picture.
    case FocusKind::Tab: return focusArea(m_focusItem).adjusted(3, 2, -3, -1);
    case FocusKind::Button: return focusArea(m_focusItem).adjusted(2, 2, -2, -2);
    case FocusKind::Launcher:
        return m_catViews[size_t(m_focusItem.index)][Name::Cat_Dlg].pixelRect().adjusted(-1, -1, 1, 1);
    case FocusKind::None: break;
    }
    return {};
}

void Ribbon::setFocusItem(const FocusItem &item)
{
    // Repaints the old and the new item's areas so both lose or gain the focus look; accessibility
    // is told only while the ribbon has the focus.
    if (item == m_focusItem)
        return;
    update(focusArea(m_focusItem));
    m_focusItem = item;
    update(focusArea(m_focusItem));
    if (hasFocus())
        notifyAccessibilityFocus();
}

void Ribbon::setFocusShown(bool shown)
{
    if (shown == m_focusShown)
        return;
    // Repaints only the focused item's area, the only place the look appears.
    m_focusShown = shown;
    update(focusArea(m_focusItem));
}

void Ribbon::validateFocusItem()
{
    // After a rebuild the item may be gone; the focus then goes back to the selected tab.
    if (isValid(m_focusItem))
        return;
    // Falls back to tab 0 when the selected index is out of range, and to no item when there are
    // no tabs.
    if (m_selectedTab >= 0 && m_selectedTab < int(m_tabViews.size()))
        setFocusItem({FocusKind::Tab, m_selectedTab});
    else if (!m_tabViews.empty())
        setFocusItem({FocusKind::Tab, 0});
    else
        setFocusItem({});
}

void Ribbon::takeKeyboardFocus()
{
    // Remembers the widget that had the focus in this window, for leaveKeyboardFocus to return to;
    // focus from another window, or the ribbon itself, is not remembered.
    if (QWidget *current = QApplication::focusWidget();
        current && current != this && current->window() == window())
        m_previousFocus = current;
    // Validated before the look is shown, so the look lands on an item that exists.
    validateFocusItem();
    setFocusShown(true);
    setFocus(Qt::ShortcutFocusReason);
}

void Ribbon::leaveKeyboardFocus()
{
    // The look goes first whether or not a previous widget can take the focus back.
    setFocusShown(false);
    // Back to where the keyboard was before; otherwise the ribbon keeps the focus without its
    // look, and the next key brings the look back.
    if (QWidget *previous = std::exchange(m_previousFocus, nullptr);
        previous && previous->isVisible() && previous->isEnabled() && previous->window() == window())
        previous->setFocus(Qt::OtherFocusReason);
}

// Returns whether the key belongs to the ribbon. On the tab row Left and Right wrap, so with three
// tabs Left from tab 0 gives (0 + 3 - 1) % 3 = 2; Down and Tab go to the first body item, Backtab
// to the last, and Up is claimed but does nothing.
bool Ribbon::navigate(int key)
{
    const QList<FocusItem> body = bodyItems();
    const FocusItem selectedTab{FocusKind::Tab, m_selectedTab >= 0 ? m_selectedTab : 0};
    if (m_focusItem.kind == FocusKind::Tab) {
        const int tabs = int(m_tabViews.size());
        const int i = m_focusItem.index;
        switch (key) {
        case Qt::Key_Left: setFocusItem({FocusKind::Tab, (i + tabs - 1) % tabs}); return true;
        case Qt::Key_Right: setFocusItem({FocusKind::Tab, (i + 1) % tabs}); return true;
        case Qt::Key_Home: setFocusItem({FocusKind::Tab, 0}); return true;
        case Qt::Key_End: setFocusItem({FocusKind::Tab, tabs - 1}); return true;
        case Qt::Key_Down:
        case Qt::Key_Tab:
            if (!body.isEmpty())
                setFocusItem(body.first());
            return true;
        case Qt::Key_Backtab:
            if (!body.isEmpty())
                setFocusItem(body.last());
            return true;
        default: return key == Qt::Key_Up;
        }
    }
    // In the body Left and Right wrap, Up goes to the selected tab, and Tab past the last item or
    // Backtab before the first goes back to it; Down is claimed but does nothing. An item not in
    // the body returns false.
    const int n = int(body.size());
    const int at = int(body.indexOf(m_focusItem));
    if (at < 0)
        return false;
    switch (key) {
    case Qt::Key_Left: setFocusItem(body[(at + n - 1) % n]); return true;
    case Qt::Key_Right: setFocusItem(body[(at + 1) % n]); return true;
    case Qt::Key_Home: setFocusItem(body.first()); return true;
    case Qt::Key_End: setFocusItem(body.last()); return true;
    case Qt::Key_Up: setFocusItem(selectedTab); return true;
    case Qt::Key_Tab: setFocusItem(at + 1 < n ? body[at + 1] : selectedTab); return true;
    case Qt::Key_Backtab: setFocusItem(at > 0 ? body[at - 1] : selectedTab); return true;
    default: return key == Qt::Key_Down;
    }
}

void Ribbon::activateFocusItem()
{
    // The same steps and events as a click on the item.
    const QPointer<Ribbon> self(this);
    // Copied because a receiver may refresh the ribbon and move m_focusItem.
    const FocusItem item = m_focusItem;
    switch (item.kind) {
    case FocusKind::Tab: selectTab(item.index); break;
    case FocusKind::Button: pressButton(item.index); break;
    case FocusKind::Launcher: openLauncher(item.index); break;
    case FocusKind::None: return;
    }
    if (self) // a receiver may have refreshed the ribbon, or deleted it
        validateFocusItem();
}

void Ribbon::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keys with Ctrl, Alt or Meta pass on so that shortcuts and menus still get them.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape is taken only while the focus look shows; otherwise it passes on.
        if (!showsFocus()) {
            event->ignore();
            return;
        }
        leaveKeyboardFocus();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A rebuild may have removed the focused item; without any valid item the key passes on.
        validateFocusItem();
        if (!isValid(m_focusItem)) {
            event->ignore();
            return;
        }
        if (!m_focusShown) {
            // The first key only shows where the focus is; nothing is pressed unseen.
            setFocusShown(true);
            notifyAccessibilityFocus();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (!event->isAutoRepeat()) // holding the key down presses once
                activateFocusItem();
            return;
        }
        // Navigation keys are consumed even when navigate returns false.
        navigate(key);
        return;
    default: event->ignore(); return;
    }
}

bool Ribbon::eventFilter(QObject *watched, QEvent *event)
{
    // Alt pressed and released with nothing in between takes the keyboard into the ribbon, or
    // out of it again, as it does with a menu bar. The keys may go to any widget of the window,
    // so they are watched on their way to it.
    const QEvent::Type type = event->type();
    // A mouse press or the window going inactive cancels a pending Alt.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::WindowDeactivate)
        return false;
    // Only widgets of this ribbon's window count, so Alt in another window leaves the ribbon
    // alone.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != window())
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
        m_altPending = false;
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    // Any other key pressed in between, as with Alt+F, cancels; a repeated Alt keeps the pending
    // state, and Alt arms only while the ribbon is visible and enabled.
    if (type == QEvent::KeyPress) {
        if (key->key() != Qt::Key_Alt)
            m_altPending = false;
        else if (!key->isAutoRepeat())
            m_altPending = isVisible() && isEnabled();
        return false;
    }
    // Only the Alt release that completes a pending press counts; exchange clears the state so it
    // counts once, and returning true keeps the release from its target widget.
    if (key->key() != Qt::Key_Alt || !std::exchange(m_altPending, false))
        return false;
    if (showsFocus())
        leaveKeyboardFocus();
    else
        takeKeyboardFocus();
    return true;
}

void Ribbon::focusInEvent(QFocusEvent *event)
{
    // Tabbing in shows the focus at once, on the first item or, backwards, on the last; a
    // window coming back to the front keeps the look it had.
    switch (event->reason()) {
    case Qt::TabFocusReason:
        // Tabbing in starts at the selected tab; validateFocusItem then moves to tab 0, or to no
        // item, when that tab is gone.
        setFocusItem({FocusKind::Tab, m_selectedTab >= 0 ? m_selectedTab : 0});
        validateFocusItem();
        setFocusShown(true);
        break;
    case Qt::BacktabFocusReason: {
        const QList<FocusItem> body = bodyItems();
        if (!body.isEmpty())
            setFocusItem(body.last());
        validateFocusItem();
        setFocusShown(true);
        break;
    }
    // F6 and Alt arrive here through takeKeyboardFocus.
    case Qt::ShortcutFocusReason:
        validateFocusItem();
        setFocusShown(true);
        break;
    // A click or a returning window only checks the item; the look stays as focusOutEvent left it.
    default: validateFocusItem(); break;
    }
    update(focusArea(m_focusItem));
    notifyAccessibilityFocus();
}

void Ribbon::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus to another window or to a popup keeps the look and the remembered widget,
    // so both come back with the window.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_focusShown = false;
        m_previousFocus = nullptr;
    }
    // A pending Alt never survives losing the focus.
    m_altPending = false;
    // Repaints the focused item's area so the look disappears or stays with the focus change.
    update(focusArea(m_focusItem));
}

void Ribbon::notifyAccessibilityFocus()
{
    // Nothing is sent while accessibility is inactive, the ribbon lacks the focus or no item is
    // valid.
    if (!QAccessible::isActive() || !hasFocus() || !isValid(m_focusItem))
        return;
    notifyAccessibleItemFocus(this);
}

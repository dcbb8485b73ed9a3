/*
 * Exposes a Ribbon to Qt accessibility as a toolbar whose children are its tabs followed by its
 * shown categories; each category's children are its buttons and then its launcher glyph, if it
 * has one. RibbonAccessible::item() creates the RibbonItemAccessible for a given kind and index on
 * first request. It registers that interface with Qt and keeps the id in m_items until the
 * ribbon's own interface is destroyed. Item interfaces hold only a guarded ribbon pointer, a kind
 * and an index, and they reread the ribbon's views and elements on every query. Parent, child and
 * focus lookups go through the ribbon interface returned by queryAccessibleInterface, so
 * installRibbonAccessibility must run before that interface is first requested.
 */
#include "controls/ribbon/RibbonAccessibility.h"

#include "controls/ribbon/Ribbon.h"

using Name = RibbonElement::Name;
using ItemKind = RibbonAccessible::ItemKind;

namespace {

// Answers only for the class name "Ribbon"; returning null lets Qt fall back to its other
// factories and built-in interfaces.
QAccessibleInterface *ribbonAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Ribbon") && object && object->isWidgetType())
        return new RibbonAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installRibbonAccessibility()
{
    // The static initializer runs once, so calling this repeatedly installs the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(ribbonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyAccessibleItemFocus(Ribbon *ribbon)
{
    // The cast holds only because the installed factory supplies the ribbon's interface.
    auto *ribbonInterface = static_cast<RibbonAccessible *>(QAccessible::queryAccessibleInterface(ribbon));
    if (!ribbonInterface)
        return;
    // focusChild() is null when the ribbon lacks focus or its focus item is invalid, and then no
    // event is sent.
    if (QAccessibleInterface *focused = ribbonInterface->focusChild()) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// --- the ribbon ------------------------------------------------------------------------------

RibbonAccessible::RibbonAccessible(QWidget *ribbon) : QAccessibleWidget(ribbon, QAccessible::ToolBar)
{}

RibbonAccessible::~RibbonAccessible()
{
    // Each item interface was registered in item(), so the registry owns it; deleting it by id
    // releases it together with the ribbon's interface.
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

Ribbon *RibbonAccessible::ribbon() const
{
    return static_cast<Ribbon *>(widget());
}

QAccessibleInterface *RibbonAccessible::item(ItemKind kind, int index) const
{
    // Kind goes in the high 32 bits and the index bits in the low 32 bits. For example, Button (2)
    // with index 5 gives 0x0000000200000005, and the quint32 cast keeps a negative index out of
    // the kind bits.
    const quint64 key = (quint64(kind) << 32) | quint32(index);
    if (const auto found = m_items.constFind(key); found != m_items.cend())
        return QAccessible::accessibleInterface(*found);
    // Created inside a const method, which m_items being mutable allows.
    auto *created = new RibbonItemAccessible(ribbon(), kind, index);
    m_items.insert(key, QAccessible::registerAccessibleInterface(created));
    return created;
}

int RibbonAccessible::childCount() const
{
    // Buttons and launchers are not direct children; they hang under their categories.
    return int(ribbon()->m_tabViews.size()) + ribbon()->shownCategoryCount();
}

QAccessibleInterface *RibbonAccessible::child(int index) const
{
    const int tabs = int(ribbon()->m_tabViews.size());
    if (index < 0 || index >= childCount())
        return nullptr;
    // With 3 tabs and 2 shown categories, index 4 gives Category 1.
    return index < tabs ? item(ItemKind::Tab, index) : item(ItemKind::Category, index - tabs);
}

int RibbonAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *ribbonItem = dynamic_cast<const RibbonItemAccessible *>(child);
    // Buttons are children of categories, so the ribbon reports -1 for them.
    if (!ribbonItem || ribbonItem->kind() == ItemKind::Button)
        return -1;
    return ribbonItem->kind() == ItemKind::Tab ? ribbonItem->index()
                                               : int(ribbon()->m_tabViews.size()) + ribbonItem->index();
}

QAccessibleInterface *RibbonAccessible::childAt(int x, int y) const
{
    // Only tabs and categories are tested, in child order. rect() is in global coordinates, so x
    // and y are screen coordinates.
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface *candidate = child(i); candidate->rect().contains(x, y))
            return candidate;
    return nullptr;
}

QAccessibleInterface *RibbonAccessible::focusChild() const
{
    const Ribbon::FocusItem focus = ribbon()->focusItem();
    // A category is never a focus kind, so only tabs, buttons and launchers can come back.
    if (!ribbon()->hasFocus() || !ribbon()->isValid(focus))
        return nullptr;
    switch (focus.kind) {
    case Ribbon::FocusKind::Tab: return item(ItemKind::Tab, focus.index);
    case Ribbon::FocusKind::Button: return item(ItemKind::Button, focus.index);
    case Ribbon::FocusKind::Launcher: return item(ItemKind::Launcher, focus.index);
    case Ribbon::FocusKind::None: break;
    }
    return nullptr;
}

// --- tabs, categories, buttons, launchers ----------------------------------------------------

RibbonItemAccessible::RibbonItemAccessible(Ribbon *ribbon, ItemKind kind, int index)
    : m_ribbon(ribbon), m_kind(kind), m_index(index)
{}

// Validity follows the ribbon's current counts, so an interface turns invalid when fewer items are
// shown and valid again if they return. The QPointer makes it invalid once the ribbon is
// destroyed.
bool RibbonItemAccessible::isValid() const
{
    if (!m_ribbon)
        return false;
    switch (m_kind) {
    case ItemKind::Tab: return m_index < int(m_ribbon->m_tabViews.size());
    case ItemKind::Category: return m_index < m_ribbon->shownCategoryCount();
    case ItemKind::Button: return m_index < m_ribbon->shownButtonCount();
    case ItemKind::Launcher:
        // A launcher exists only while its category's Cat_Dlg glyph element is visible.
        return m_index < m_ribbon->shownCategoryCount() && m_ribbon->element(Name::Cat_Dlg, m_index)->visible;
    }
    return false;
}

bool RibbonItemAccessible::hasLauncher() const
{
    return m_kind == ItemKind::Category && isValid() && m_ribbon->element(Name::Cat_Dlg, m_index)->visible;
}

// A category has no focus item, so it maps to a default-constructed FocusItem.
Ribbon::FocusItem RibbonItemAccessible::asFocusItem() const
{
    switch (m_kind) {
    case ItemKind::Tab: return {Ribbon::FocusKind::Tab, m_index};
    case ItemKind::Button: return {Ribbon::FocusKind::Button, m_index};
    case ItemKind::Launcher: return {Ribbon::FocusKind::Launcher, m_index};
    case ItemKind::Category: break;
    }
    return {};
}

QWindow *RibbonItemAccessible::window() const
{
    // The window handle of the ribbon's top-level widget.
    return m_ribbon ? m_ribbon->window()->windowHandle() : nullptr;
}

QAccessibleInterface *RibbonItemAccessible::parent() const
{
    if (!isValid())
        return nullptr;
    // A button's parent is the category that categoryOfButton reports. A launcher's parent is the
    // category with its own index. Tabs and categories answer to the ribbon's interface.
    auto *ribbonInterface = static_cast<RibbonAccessible *>(QAccessible::queryAccessibleInterface(m_ribbon));
    if (m_kind == ItemKind::Button)
        return ribbonInterface->item(ItemKind::Category, m_ribbon->categoryOfButton(m_index));
    if (m_kind == ItemKind::Launcher)
        return ribbonInterface->item(ItemKind::Category, m_index);
    return ribbonInterface;
}

QList<int> RibbonItemAccessible::buttonsOfCategory() const
{
    QList<int> buttons;
    // Scans every shown button, giving display numbers in ascending order; childCount, child and
    // indexOfChild each repeat this scan.
    if (m_kind == ItemKind::Category && isValid())
        for (int k = 0; k < m_ribbon->shownButtonCount(); ++k)
            if (m_ribbon->categoryOfButton(k) == m_index)
                buttons.append(k);
    return buttons;
}

// A category's children: its buttons, then its launcher glyph.
int RibbonItemAccessible::childCount() const
{
    return int(buttonsOfCategory().size()) + (hasLauncher() ? 1 : 0);
}

QAccessibleInterface *RibbonItemAccessible::child(int index) const
{
    const QList<int> buttons = buttonsOfCategory();
    if (index < 0 || index >= childCount())
        return nullptr;
    auto *ribbonInterface = static_cast<RibbonAccessible *>(QAccessible::queryAccessibleInterface(m_ribbon));
    // For a category with buttons 4, 5 and 7 and a launcher, index 2 gives Button 7 and index 3
    // gives its Launcher.
    return index < buttons.size() ? ribbonInterface->item(ItemKind::Button, buttons.at(index))
                                  : ribbonInterface->item(ItemKind::Launcher, m_index);
}

int RibbonItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const RibbonItemAccessible *>(child);
    if (!item)
        return -1;
    if (item->kind() == ItemKind::Launcher)
        return item->index() == m_index && hasLauncher() ? int(buttonsOfCategory().size()) : -1;
    return item->kind() == ItemKind::Button ? int(buttonsOfCategory().indexOf(item->index())) : -1;
}

QAccessibleInterface *RibbonItemAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface *candidate = child(i); candidate->rect().contains(x, y))
            return candidate;
    return nullptr;
}

QString RibbonItemAccessible::text(QAccessible::Text t) const
{
    // Only Name and Description are answered; tabs and categories have an empty description.
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
        return {};
    const bool name = t == QAccessible::Name;
    switch (m_kind) {
    case ItemKind::Tab: return name ? m_ribbon->m_tabs[size_t(m_index)].caption : QString();
    case ItemKind::Category: return name ? m_ribbon->m_catViews[size_t(m_index)].caption : QString();
    case ItemKind::Button: {
        const Ribbon::ButtonView &view = m_ribbon->m_buttonViews[size_t(m_index)];
        // Caption line breaks become spaces, so a two-line "Cash\r\nBook" reads "Cash Book".
        return name ? QString(view.caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed()
                    : view.toolTip.trimmed();
    }
    case ItemKind::Launcher: {
        // The glyph has no text on screen; it is named after its category.
        const QString category = m_ribbon->m_catViews[size_t(m_index)].caption;
        // For a category captioned "Reports", the launcher is named "Reports options".
        return name ? QObject::tr("%1 options").arg(category)
                    : QObject::tr("Opens the dialog of the %1 group").arg(category);
    }
    }
    return {};
}

QRect RibbonItemAccessible::localRect() const
{
    switch (m_kind) {
    // Mouse-surface elements give the clickable areas, while the launcher uses its glyph element;
    // all rects are in ribbon pixels, converted from twips.
    case ItemKind::Tab: return m_ribbon->element(Name::TabMouse, m_index)->pixelRect();
    case ItemKind::Category: return m_ribbon->element(Name::CatMouse, m_index)->pixelRect();
    case ItemKind::Button: return m_ribbon->element(Name::ButMouse, m_index)->pixelRect();
    case ItemKind::Launcher: return m_ribbon->element(Name::Cat_Dlg, m_index)->pixelRect();
    }
    return {};
}

QRect RibbonItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = localRect();
    // Maps the ribbon-local rect to screen coordinates, keeping its size.
    return QRect(m_ribbon->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role RibbonItemAccessible::role() const
{
    switch (m_kind) {
    case ItemKind::Tab: return QAccessible::PageTab;
    case ItemKind::Category: return QAccessible::Grouping;
    case ItemKind::Button:
    case ItemKind::Launcher: return QAccessible::Button;
    }
    return QAccessible::NoRole;
}

QAccessible::State RibbonItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (m_kind == ItemKind::Tab) {
        state.selectable = true;
        // A tab counts as selected when its Tab_center picture is shown.
        state.selected = m_ribbon->element(Name::Tab_center, m_index)->visible;
    }
    if (m_kind == ItemKind::Button) {
        state.hotTracked = m_ribbon->element(Name::Button_center, m_index)->visible;
        state.pressed = m_ribbon->element(Name::Button_center_over, m_index)->visible;
    }
    if (m_kind != ItemKind::Category) {
        state.focusable = true;
        // Focused only while the ribbon holds focus and its focus item equals this item's.
        state.focused = m_ribbon->hasFocus() && m_ribbon->focusItem() == asFocusItem();
    }
    state.invisible = !m_ribbon->isVisible();
    // Offscreen when the element's rect lies wholly outside the ribbon's own rect.
    state.offscreen = !m_ribbon->rect().intersects(localRect());
    return state;
}

void *RibbonItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Categories offer no action interface; every other kind exposes the press action.
    if (type == QAccessible::ActionInterface && m_kind != ItemKind::Category)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList RibbonItemAccessible::actionNames() const
{
    return m_kind == ItemKind::Category ? QStringList() : QStringList{pressAction()};
}

void RibbonItemAccessible::doAction(const QString &actionName)
{
    // Other action names and stale interfaces do nothing.
    if (actionName != pressAction() || !isValid())
        return;
    if (m_kind == ItemKind::Tab)
        m_ribbon->selectTab(m_index);
    else if (m_kind == ItemKind::Button)
        m_ribbon->pressButton(m_index);
    else if (m_kind == ItemKind::Launcher)
        m_ribbon->openLauncher(m_index);
}

/*
 * Exposes a RichListBox to Qt accessibility. A factory, installed once, builds a
 * RichListBoxAccessible for each widget of that class, and that interface creates one small item
 * interface per row when asked. Item interfaces hold only the list and a row number, and query the
 * list for text, selection and current state on each call, so they follow changes without being
 * told. Geometry comes from the list interface: itemRect and childAt divide the viewport height
 * evenly by RowsPerPage and offset by the vertical scroll bar's value, which they treat as a count
 * of rows.
 */
#include "controls/listbox/RichListBoxAccessible.h"

#include "controls/listbox/RichListBox.h"

#include <QScrollBar>

#include <cmath>

namespace {

// One item of the list, addressed by its row.
class RichListBoxItemAccessible : public QAccessibleInterface
{
public:
    RichListBoxItemAccessible(RichListBox *list, int row) : m_list(list), m_row(row) {}

    // A row at or past the end means the item is gone, and the QPointer turns null when the list
    // is destroyed; in both cases every query reports an invalid item.
    bool isValid() const override { return m_list && m_row < m_list->ListCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return m_list->List(m_row);
    }

    QRect rect() const override
    {
        // The parent is taken to be the list's RichListBoxAccessible, whose itemRect gives the
        // screen rectangle; a row out of view gets an empty one.
        auto *listInterface = static_cast<RichListBoxAccessible *>(parent());
        return listInterface ? listInterface->itemRect(m_row) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = m_list->MultiSelect();
        state.selected = m_list->SelectionPosition(m_row) != 0;
        state.active = m_list->ListIndex() == m_row;
        state.focused = state.active && m_list->hasFocus();
        // An item scrolled out of view has an empty rect, so it is reported both invisible and
        // offscreen.
        state.invisible = rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }

    int row() const { return m_row; }

private:
    QPointer<RichListBox> m_list;
    int m_row;
};

QAccessibleInterface *listFactory(const QString &className, QObject *object)
{
    // Qt passes the object's class name. Only a widget of class RichListBox gets the list
    // interface; anything else gets null, so other factories or Qt's defaults apply.
    if (className == QLatin1String("RichListBox") && object && object->isWidgetType())
        return new RichListBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

RichListBoxAccessible::RichListBoxAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::List)
{}

// The items' interfaces belong to no object of their own: they go with the list's.
RichListBoxAccessible::~RichListBoxAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

void RichListBoxAccessible::install()
{
    // A function-local static runs its initializer once, even with concurrent callers, so repeated
    // install calls register the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

RichListBox *RichListBoxAccessible::list() const
{
    return static_cast<RichListBox *>(widget());
}

int RichListBoxAccessible::childCount() const
{
    return list()->ListCount();
}

QAccessibleInterface *RichListBoxAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Interfaces are cached per row so that repeated queries return the same object and Id. If Qt
    // has already deleted the cached one, accessibleInterface gives null and a fresh item replaces
    // the entry.
    const auto found = m_children.constFind(index);
    if (found != m_children.constEnd()) {
        if (QAccessibleInterface *existing = QAccessible::accessibleInterface(*found))
            return existing;
    }
    auto *item = new RichListBoxItemAccessible(list(), index);
    m_children.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int RichListBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only an item whose parent is this interface passes, which is what makes the cast to the item
    // class and its row() valid.
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    return static_cast<const RichListBoxItemAccessible *>(child)->row();
}

QRect RichListBoxAccessible::itemRect(int row) const
{
    RichListBox *box = list();
    const int visibleRow = row - box->verticalScrollBar()->value();
    // visibleRow may equal RowsPerPage: that row lies just below the last full row and may be
    // partly shown. The intersection with the viewport clips it, and an empty intersection means
    // out of view.
    if (visibleRow < 0 || visibleRow > box->RowsPerPage())
        return QRect();
    // Example: a viewport 220 high with 10 rows per page gives a pitch of 22, so visibleRow 3
    // spans 66 to 88.
    const double pitch = double(box->viewport()->height()) / box->RowsPerPage();
    const int top = int(std::nearbyint(visibleRow * pitch));
    const int bottom = int(std::nearbyint((visibleRow + 1) * pitch));
    const QRect local = QRect(0, top, box->viewport()->width(), bottom - top) & box->viewport()->rect();
    if (local.isEmpty())
        return QRect();
    return QRect(box->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessibleInterface *RichListBoxAccessible::childAt(int x, int y) const
{
    RichListBox *box = list();
    const QPoint local = box->viewport()->mapFromGlobal(QPoint(x, y));
    if (!box->viewport()->rect().contains(local))
        return nullptr;
    const double pitch = double(box->viewport()->height()) / box->RowsPerPage();
    // Example: pitch 22 and y 50 give floor(2.27) = 2, plus a scroll value of 5 gives row 7; child
    // returns null for rows past the end.
    return child(int(std::floor(local.y() / pitch)) + box->verticalScrollBar()->value());
}

QAccessibleInterface *RichListBoxAccessible::focusChild() const
{
    const int current = list()->ListIndex();
    // With no current item (ListIndex -1) there is no focused child.
    return current >= 0 ? child(current) : nullptr;
}

QString RichListBoxAccessible::text(QAccessible::Text t) const
{
    // The list's value is its Text; other texts, such as the name, come from the widget defaults.
    if (t == QAccessible::Value)
        return list()->Text();
    return QAccessibleWidget::text(t);
}

#pragma once

#include <QAccessibleWidget>

class RichListBox;

// What accessibility tools see of the list: a list whose children are its items, with the
// selected items and the current item marked.
class RichListBoxAccessible : public QAccessibleWidget
{
public:
    explicit RichListBoxAccessible(QWidget *widget);
    ~RichListBoxAccessible() override;

    // Makes the list's interface known to Qt's accessibility (once per program).
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

    RichListBox *list() const;
    // The screen rectangle of item row, empty when it is out of view.
    QRect itemRect(int row) const;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

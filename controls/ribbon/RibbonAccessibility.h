#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "controls/ribbon/Ribbon.h"

// What assistive tools see of a ribbon: its tabs (page tabs) and the categories of the current
// tab (groupings) with their buttons inside, and after them the category's launcher glyph when
// it has one. Tabs, buttons and launchers have a press action that works as a click does.
class RibbonAccessible : public QAccessibleWidget
{
public:
    explicit RibbonAccessible(QWidget *ribbon);
    ~RibbonAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    enum class ItemKind { Tab, Category, Button, Launcher };
    // The interface of a tab (by slot), a category, a button or a launcher (by display number of
    // the button or the category); made once and kept until the ribbon goes.
    QAccessibleInterface *item(ItemKind kind, int index) const;
    Ribbon *ribbon() const;

private:
    mutable QHash<quint64, QAccessible::Id> m_items;
};

class RibbonItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RibbonItemAccessible(Ribbon *ribbon, RibbonAccessible::ItemKind kind, int index);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    RibbonAccessible::ItemKind kind() const { return m_kind; }
    int index() const { return m_index; }

private:
    QList<int> buttonsOfCategory() const;
    bool hasLauncher() const;
    Ribbon::FocusItem asFocusItem() const;
    QRect localRect() const;

    QPointer<Ribbon> m_ribbon;
    RibbonAccessible::ItemKind m_kind;
    int m_index;
};

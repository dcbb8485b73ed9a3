#pragma once

#include "controls/listbox/RichListBox.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>

// A list in a window of its own, its client area (the viewport) sized exactly, with a fixed
// font so that row heights do not depend on the machine.
struct ListFixture
{
    std::unique_ptr<QWidget> window;
    RichListBox *list = nullptr;

    // rowHeight 0 leaves the default.
    explicit ListFixture(QSize client = QSize(200, 100), int rowHeight = 0);
    void setClientSize(QSize client);
    void addItems(int count, const QString &prefix = QStringLiteral("Item "));
    QImage grabClient() const;
    // Centre of visible row r in client coordinates.
    QPoint rowCentre(int row) const;
};

// Records the list's events by name, in the order they come.
struct EventLog
{
    QStringList names;
    short lastButton = 0;
    float lastX = 0;
    float lastY = 0;
    explicit EventLog(RichListBox *list);
    void clear() { names.clear(); }
};

// The list's item texts, and its selection list, in order.
QStringList texts(const RichListBox *list);
QList<int> selection(const RichListBox *list);

// The fixed font of the tests: Liberation Sans (the Arial stand-in) at the given size.
QFont testFont(int pointSize = 10);

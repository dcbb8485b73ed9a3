/*
 * Builds a test harness around a RichListBox: a top-level window holds the list with a fixed font,
 * no border and an optional row height, and the list's viewport is resized to an exact client
 * size. Helpers fill the list with numbered items, capture the viewport as an RGB32 image for
 * pixel checks, and map a visible row to its centre for simulated mouse input. EventLog connects
 * to the list's signals and appends each signal's name as it arrives, keeping the button and
 * position of the last MouseDown. Free functions read back the item texts and the selection list.
 */
#include "ListFixture.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

QFont testFont(int pointSize)
{
    // The family is named explicitly so that text metrics, and the row heights derived from them,
    // do not follow the platform's default font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(pointSize);
    return font;
}

// The window is owned by the unique_ptr; the list is parented to it, so Qt deletes the list
// together with the window.
ListFixture::ListFixture(QSize client, int rowHeight) : window(std::make_unique<QWidget>())
{
    window->setFont(testFont());
    list = new RichListBox(window.get());
    list->setBorderStyle(0);
    if (rowHeight > 0)
        list->setRowHeight(rowHeight);
    // The window is shown before sizing, so the viewport sizes read in setClientSize come from a
    // list that has been laid out.
    window->show();
    setClientSize(client);
    list->Refresh();
}

void ListFixture::setClientSize(QSize client)
{
    // Each pass grows the outer size by the viewport's shortfall: with a 210x110 list, a 196x96
    // viewport and a 200x100 target, the list becomes 214x114. The loop repeats because frames and
    // scroll bars can change once the size changes. It stops as soon as the sizes match, or after
    // four passes even if they still differ.
    for (int pass = 0; pass < 4 && list->viewport()->size() != client; ++pass) {
        const QSize outer = list->size() + (client - list->viewport()->size());
        list->resize(outer);
        window->resize(outer);
        // Lets the pending resize take effect before the next pass compares the viewport size
        // again.
        QCoreApplication::processEvents();
    }
}

void ListFixture::addItems(int count, const QString &prefix)
{
    for (int i = 0; i < count; ++i)
        list->AddItem(prefix + QString::number(i));
    list->Refresh();
}

QImage ListFixture::grabClient() const
{
    return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint ListFixture::rowCentre(int row) const
{
    // The row pitch is the viewport height shared out over the rows per page. With 100 px and 5
    // rows the pitch is 20, so row 2 maps to y = floor(2.5 * 20) = 50.
    const double pitch = double(list->viewport()->height()) / list->RowsPerPage();
    return QPoint(list->viewport()->width() / 2, int(std::floor((row + 0.5) * pitch)));
}

EventLog::EventLog(RichListBox *list)
{
    // The list is the context object of each connection, so the lambdas are disconnected when the
    // list is destroyed.
    QObject::connect(list, &RichListBox::MouseEnter, list, [this] { names << QStringLiteral("MouseEnter"); });
    QObject::connect(list, &RichListBox::MouseLeave, list, [this] { names << QStringLiteral("MouseLeave"); });
    QObject::connect(list, &RichListBox::Click, list, [this] { names << QStringLiteral("Click"); });
    QObject::connect(list, &RichListBox::SelChange, list, [this] { names << QStringLiteral("SelChange"); });
    QObject::connect(list, &RichListBox::DbClick, list, [this] { names << QStringLiteral("DbClick"); });
    QObject::connect(list, &RichListBox::KeyDown, list,
                     [this](short &, short &) { names << QStringLiteral("KeyDown"); });
    QObject::connect(list, &RichListBox::KeyPress, list,
                     [this](short &) { names << QStringLiteral("KeyPress"); });
    QObject::connect(list, &RichListBox::KeyUp, list,
                     [this](short &, short &) { names << QStringLiteral("KeyUp"); });
    QObject::connect(list, &RichListBox::MouseUp, list,
                     [this](short &, short &, float &, float &) { names << QStringLiteral("MouseUp"); });
    QObject::connect(list, &RichListBox::MouseMove, list,
                     [this](short &, short &, float &, float &) { names << QStringLiteral("MouseMove"); });
    // MouseDown is the only event whose arguments are kept; the later checks read them from
    // lastButton, lastX and lastY.
    QObject::connect(list, &RichListBox::MouseDown, list, [this](short &button, short &, float &x, float &y) {
        names << QStringLiteral("MouseDown");
        lastButton = button;
        lastX = x;
        lastY = y;
    });
}

QStringList texts(const RichListBox *list)
{
    QStringList result;
    for (int i = 0; i < list->ListCount(); ++i)
        result << list->List(i);
    return result;
}

QList<int> selection(const RichListBox *list)
{
    QList<int> result;
    for (int i = 0; i < list->SelCount(); ++i)
        result << list->SelItem(i);
    return result;
}

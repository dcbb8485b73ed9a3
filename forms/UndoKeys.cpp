/*
 * Gives every top-level window of the program the book's undo and redo shortcuts, once each.
 * install puts one event filter on the application. On each Show of a widget, the filter picks
 * top-level windows that do not yet carry the marking property, marks them, and adds window
 * shortcuts that call History's undo and redo.
 */
#include "forms/UndoKeys.h"

#include "app/History.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

// Name of the dynamic property that marks a window as already having the keys, so showing it again
// adds no second set.
const char *const Marked = "tillwiseUndoKeys";

// Gives every window the keys when it is first shown.
class WindowWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && !window->property(Marked).toBool())
                addKeys(window);
        }
        // Returning false lets every event go on to its widget.
        return false;
    }

private:
    static void addKeys(QWidget *window)
    {
        window->setProperty(Marked, true);
        auto *undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window);
        connect(undo, &QShortcut::activated, &History::instance(), &History::undo);
        for (const QKeySequence &keys :
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
            auto *redo = new QShortcut(keys, window);
            connect(redo, &QShortcut::activated, &History::instance(), &History::redo);
        }
    }
};

} // namespace

namespace UndoKeys {

void install()
{
    // The static pointer makes every later call return at once; with no application yet, there is
    // nothing to watch.
    static WindowWatcher *watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new WindowWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace UndoKeys

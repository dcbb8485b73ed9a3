#pragma once

#include <QPointer>

// A window of which the program keeps one for the whole run: made on first use, hidden by its
// buttons and shown again as it was. When another user signs in, the main window discards it,
// and the next use makes a new one for that user. Window derives from OnePerRun<Window> and declares it a
// friend, so that only instance() makes one.
template <typename Window>
class OnePerRun
{
public:
    static Window &instance()
    {
        QPointer<Window> &window = slot();
        if (!window)
            window = new Window;
        return *window;
    }
    static bool exists() { return !slot().isNull(); }
    // Discards the window (between tests).
    static void destroyInstance() { delete slot().data(); }

private:
    // A guarded pointer: a window owned by the main window goes when the main window goes.
    static QPointer<Window> &slot()
    {
        static QPointer<Window> window;
        return window;
    }
};

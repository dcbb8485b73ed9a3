#pragma once

#include <QElapsedTimer>
#include <QPoint>

typedef struct _XDisplay Display;

// The X server's own pointer and buttons, driven through its XTEST extension: the server moves
// the pointer, works out the crossings and sends every press, release and wheel notch to the
// window under the pointer, exactly as for a person's mouse. Each step waits until the program
// has had the events.
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();
    XTestPointer(const XTestPointer &) = delete;
    XTestPointer &operator=(const XTestPointer &) = delete;

    // False when there is no X server, or it has no XTEST extension.
    bool isAvailable() const { return m_available; }

    void moveTo(QPoint global);
    void press(int button = 1);
    void release(int button = 1);
    // A single click; it waits first, when needed, so that it never joins the click before it
    // into a double click.
    void click(int button = 1);
    // Press, release, press, release, quickly.
    void doubleClick();
    // Wheel notches: positive turns away from the user (up), negative towards the user (down).
    void wheel(int notches);

private:
    void send();
    void waitOutDoubleClick();

    Display *m_display = nullptr;
    bool m_available = false;
    QElapsedTimer m_sinceRelease;
};

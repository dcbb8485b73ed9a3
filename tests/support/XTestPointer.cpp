#include "tests/support/XTestPointer.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Long enough for the program to read what the server sent.
constexpr int SettleMs = 60;
constexpr int WheelUp = 4;
constexpr int WheelDown = 5;

} // namespace

XTestPointer::XTestPointer() : m_display(XOpenDisplay(nullptr))
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_available = m_display && XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
}

XTestPointer::~XTestPointer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XTestPointer::send()
{
    XSync(m_display, False);
    QTest::qWait(SettleMs);
}

void XTestPointer::moveTo(QPoint global)
{
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    send();
}

void XTestPointer::press(int button)
{
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    send();
}

void XTestPointer::release(int button)
{
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    send();
    m_sinceRelease.start();
}

void XTestPointer::waitOutDoubleClick()
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (m_sinceRelease.isValid() && m_sinceRelease.elapsed() <= interval)
        QTest::qWait(int(interval - m_sinceRelease.elapsed()) + 50);
}

void XTestPointer::click(int button)
{
    waitOutDoubleClick();
    press(button);
    release(button);
}

void XTestPointer::doubleClick()
{
    waitOutDoubleClick();
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    }
    send();
    m_sinceRelease.start();
}

void XTestPointer::wheel(int notches)
{
    const unsigned button = notches > 0 ? WheelUp : WheelDown;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    }
    send();
}

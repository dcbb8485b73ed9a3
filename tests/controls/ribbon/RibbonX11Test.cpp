// The ribbon on a real X server, driven by the X test extension: the pointer moves and its
// buttons go down and up as a hand would make them, so the window system makes the crossings
// and the double clicks itself.

#include "controls/ribbon/Ribbon.h"
#include "tests/controls/ribbon/RibbonFixture.h"
#include "tests/support/XTestPointer.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

using Name = RibbonElement::Name;

namespace {

// The mouse events the ribbon receives, by kind.
class MouseLog : public QObject
{
public:
    explicit MouseLog(QWidget *widget) { widget->installEventFilter(this); }
    QStringList events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: events << "press"; break;
        case QEvent::MouseButtonRelease: events << "release"; break;
        case QEvent::MouseButtonDblClick: events << "double click"; break;
        default: break;
        }
        return false;
    }
};

bool shown(const Ribbon &ribbon, Name name, int index)
{
    const RibbonElement *element = ribbon.element(name, index);
    return element && element->visible;
}

} // namespace

class RibbonX11Test : public QObject
{
    Q_OBJECT

    // A window as the main window has it: the ribbon on top of a client area, here a text box.
    struct Host
    {
        QWidget window;
        Ribbon *ribbon;
        QLineEdit *below;
        Host(ImageList &images)
        {
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            ribbon = new Ribbon(&window);
            below = new QLineEdit(&window);
            layout->addWidget(ribbon);
            layout->addWidget(below);
            layout->addStretch();
            loadButtonPictures(images);
            ribbon->setTheme(1);
            fillLikeMainWindow(*ribbon, images);
            ribbon->Refresh();
            window.setGeometry(100, 100, 900, 300);
            window.show();
            window.activateWindow();
        }
        QPoint at(Name name, int index) const
        {
            return ribbon->mapToGlobal(ribbon->element(name, index)->pixelRect().center());
        }
    };

    XTestPointer m_pointer;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY2(m_pointer.isAvailable(), "the X server has no test extension");
    }

    // On X a double click reaches the widget as press, release, double click, release: the
    // second press comes as the double-click event alone. It is no click of its own, so each
    // double click raises one event.
    void realDoubleClickRaisesOneEvent_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("account button") << int(Name::ButMouse) << 3 << "button 13";
        QTest::newRow("tab") << int(Name::TabMouse) << 3 << "tab 4";
        QTest::newRow("launcher") << int(Name::Cat_Dlg) << 1 << "cat 12";
    }
    void realDoubleClickRaisesOneEvent()
    {
        QFETCH(int, target);
        QFETCH(int, index);
        QFETCH(QString, expected);
        ImageList images;
        Host host(images);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        Ribbon &ribbon = *host.ribbon;
        QStringList events;
        connect(&ribbon, &Ribbon::ButtonClick, this, [&](const QString &key) { events << "button " + key; });
        connect(&ribbon, &Ribbon::TabClick, this, [&](const QString &key) { events << "tab " + key; });
        connect(&ribbon, &Ribbon::CatClick, this, [&](const QString &key) { events << "cat " + key; });

        if (Name(target) == Name::Cat_Dlg) // the glyph lights when the pointer comes from its category
            m_pointer.moveTo(host.at(Name::Cat_Caption, 1));
        const QPoint point = host.at(Name(target), index);
        m_pointer.moveTo(point);
        MouseLog log(&ribbon);
        m_pointer.doubleClick();
        QTRY_COMPARE(log.events.size(), 4);
        QCOMPARE(log.events, (QStringList{"press", "release", "double click", "release"}));
        QCOMPARE(events, QStringList{expected});
        QVERIFY(!shown(ribbon, Name::Button_center_over, 3));

        // Two clicks further apart in time are two clicks.
        m_pointer.click();
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        m_pointer.click();
        QTRY_COMPARE(events, (QStringList{expected, expected, expected}));
    }

    // Hover follows the real pointer in and out; leaving the ribbon keeps the looks until the
    // pointer next moves over it, and a press dragged out of the window clicks nothing.
    void hoverFollowsTheRealPointer()
    {
        ImageList images;
        Host host(images);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        Ribbon &ribbon = *host.ribbon;
        const QPoint outside = host.window.geometry().bottomRight() + QPoint(100, 100);
        m_pointer.moveTo(outside);

        // Straight from outside the window onto a button: it and its category light up.
        m_pointer.moveTo(host.at(Name::ButMouse, 1));
        QTRY_VERIFY(shown(ribbon, Name::Button_center, 1));
        QVERIFY(shown(ribbon, Name::Cat_Center_on, 0));
        // Onto another category's button.
        m_pointer.moveTo(host.at(Name::ButMouse, 3));
        QTRY_VERIFY(shown(ribbon, Name::Button_center, 3));
        QVERIFY(!shown(ribbon, Name::Button_center, 1) && !shown(ribbon, Name::Cat_Center_on, 0));
        QVERIFY(shown(ribbon, Name::Cat_Center_on, 1));

        // Out onto the client area and off the window: the looks stay.
        m_pointer.moveTo(host.below->mapToGlobal(host.below->rect().center()));
        m_pointer.moveTo(outside);
        QVERIFY(shown(ribbon, Name::Button_center, 3) && shown(ribbon, Name::Cat_Center_on, 1));
        // Back in over a tab: the button and category looks go, the tab takes its own.
        m_pointer.moveTo(host.at(Name::TabMouse, 2));
        QTRY_VERIFY(shown(ribbon, Name::Tab_center_over, 2));
        QVERIFY(!shown(ribbon, Name::Button_center, 3) && !shown(ribbon, Name::Cat_Center_on, 1));
        // And onto the background.
        m_pointer.moveTo(ribbon.mapToGlobal(QPoint(880, 105)));
        QTRY_VERIFY(!shown(ribbon, Name::Tab_center_over, 2));

        // Pressed on a button, dragged out of the window and released there: the pressed look
        // lasts until the release and there is no click.
        QSignalSpy clicks(&ribbon, &Ribbon::ButtonClick);
        m_pointer.moveTo(host.at(Name::ButMouse, 0));
        m_pointer.press();
        QTRY_VERIFY(shown(ribbon, Name::Button_center_over, 0));
        m_pointer.moveTo(outside);
        QVERIFY(shown(ribbon, Name::Button_center_over, 0));
        m_pointer.release();
        QTRY_VERIFY(!shown(ribbon, Name::Button_center_over, 0));
        QCOMPARE(clicks.size(), 0);
    }

    // A click does not take the focus from the control that has it, and shows no focus look.
    void clickLeavesTheFocusWhereItWas()
    {
        ImageList images;
        Host host(images);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.below->setFocus();
        QTRY_VERIFY(host.below->hasFocus());
        QSignalSpy clicks(host.ribbon, &Ribbon::ButtonClick);
        m_pointer.moveTo(host.at(Name::ButMouse, 4));
        m_pointer.click();
        QTRY_COMPARE(clicks.size(), 1);
        QVERIFY(host.below->hasFocus());
        QVERIFY(!host.ribbon->showsFocus());
    }
};

QTEST_MAIN(RibbonX11Test)
#include "RibbonX11Test.moc"

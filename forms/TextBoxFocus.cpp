#include "forms/TextBoxFocus.h"

#include "forms/FormStyle.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The box's own mouse press places the caret where the pointer is, which drops the selection
// its focus handling has just made. When that press is the one that brought the focus in,
// its release selects the whole text again, unless the press became a drag selection.
class FocusClickSelectsAll : public QObject
{
public:
    explicit FocusClickSelectsAll(QLineEdit *box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    // The box is only touched on a mouse release: focus events also come while it is being
    // destroyed, when it is a QLineEdit no more.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_clickBroughtFocus = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut: m_clickBroughtFocus = false; break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                m_clickBroughtFocus = false;
            break;
        case QEvent::MouseButtonRelease:
            if (m_clickBroughtFocus && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_clickBroughtFocus = false;
                if (!m_box->hasSelectedText())
                    m_box->selectAll();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    bool m_clickBroughtFocus = false;
};

} // namespace

TextBoxFocus::TextBoxFocus(QObject *parent) : QObject(parent)
{}

void TextBoxFocus::watch(QLineEdit *box)
{
    box->installEventFilter(this);
    selectAllOnFocusClick(box);
}

void TextBoxFocus::selectAllOnFocusClick(QLineEdit *box)
{
    new FocusClickSelectsAll(box);
}

bool TextBoxFocus::isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool TextBoxFocus::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        box->selectAll();
        FormStyle::setFocusLook(box, true);
        break;
    case QEvent::FocusOut: FormStyle::setFocusLook(box, false); break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keyPress)
            m_keyPress(box, key);
        if (isEnter(key))
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keyRelease && !key->isAutoRepeat())
            m_keyRelease(box, key);
        break;
    }
    default: break;
    }
    return false;
}

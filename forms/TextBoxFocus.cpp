#include "forms/TextBoxFocus.h"

#include "forms/FormStyle.h"

#include <QKeyEvent>
#include <QLineEdit>

TextBoxFocus::TextBoxFocus(QObject *parent) : QObject(parent)
{}

void TextBoxFocus::watch(QLineEdit *box)
{
    box->installEventFilter(this);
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

#include "controls/listbox/CompleteTextPopup.h"

#include "controls/OleColor.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

bool isWordCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

QStringList wrapText(const QString &text, int limit, const QFontMetrics &metrics)
{
    QString rest = text;
    rest.remove(u'\r');
    rest.remove(u'\n');

    QStringList lines;
    QString line;
    qsizetype lastBreak = -1; // a line may be cut just before this position
    for (const QChar c : std::as_const(rest)) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) >= limit) {
            const qsizetype cut = lastBreak > 0 ? lastBreak : line.size();
            lines.append(trimSpaces(line.left(cut)));
            line = line.mid(cut);
            lastBreak = -1;
            for (qsizetype i = line.size() - 1; i > 0; --i) {
                if (!isWordCharacter(line[i])) {
                    lastBreak = i;
                    break;
                }
            }
        }
        if (!isWordCharacter(c))
            lastBreak = line.size();
        line.append(c);
    }
    lines.append(trimSpaces(line));
    return lines;
}

// The pop-up lies over the row under the pointer, so it must take no input at all: the window
// system then leaves the pointer, clicks and the wheel with the list beneath it, and the list
// neither sees the pointer leave nor loses the row it points at.
//
// A tool-tip window always stays on top; the flag is given here too because xcb recreates a
// tool-tip's window on its first show when the flag was missing, and the new window no longer
// lets input through.
CompleteTextPopup::CompleteTextPopup(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("PicComplete"));
}

void CompleteTextPopup::showText(const QString &text, const QFont &font, const QRect &screenGeometry,
                                 int textTop)
{
    m_text = text;
    m_textTop = textTop;
    setFont(font);
    setGeometry(screenGeometry);
    update();
    raise();
    show();
}

void CompleteTextPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, OleColor::toColor(OleColor::InfoBackground));
    painter.setPen(QColor(Qt::black));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect textArea(QPoint(5, m_textTop), QPoint(frame.width() - 2, frame.height() - 2));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop, m_text);
}

#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

class QFontMetrics;

// Breaks a text into lines narrower than limit pixels: line breaks in it are dropped, a line
// is cut before the last character that is not a letter or "_" (or before the character that
// would make it too wide when there is none), and each line is trimmed of spaces at its ends.
QStringList wrapText(const QString &text, int limit, const QFontMetrics &metrics);

// The small window that shows an item's complete text when the list row cuts it. A tool
// window without a task-bar entry that never takes the focus and is transparent for input:
// the pointer, clicks and the wheel over it reach the list beneath.
class CompleteTextPopup : public QWidget
{
    Q_OBJECT
public:
    explicit CompleteTextPopup(QWidget *owner);

    // Shows text (lines joined with "\n") at the screen position with the given size; the text
    // starts 5 pixels from the left and textTop from the top.
    void showText(const QString &text, const QFont &font, const QRect &screenGeometry, int textTop);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_textTop = 0;
};

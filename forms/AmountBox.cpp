#include "forms/AmountBox.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace {

// The amount box holds digits with one decimal point and at most two decimals; the commas
// come from the reformatting on leaving the box, or with a pasted amount. A typed key that
// would break the rule is refused. A paste or a drop keeps the longest leading part of what
// it brings that the rule allows (leading blanks skipped), just as reading the amount stops
// at the first character that does not belong to it: "12.5.6" gives 12.5.
class AmountValidator : public QValidator
{
public:
    explicit AmountValidator(QLineEdit *box) : QValidator(box), m_accepted(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
    }

    State validate(QString &text, int &pos) const override
    {
        if (allowed(text))
            return Acceptable;
        // What the change brought ends at the caret; the text after it, and the text before
        // it that the change left alone, are as they were.
        if (pos < 0 || pos > text.size())
            return Invalid;
        const QString tail = text.mid(pos);
        if (!m_accepted.endsWith(tail))
            return Invalid;
        const qsizetype keptHead = m_accepted.size() - tail.size();
        qsizetype head = 0;
        while (head < pos && head < keptHead && text.at(head) == m_accepted.at(head))
            ++head;
        QStringView brought = QStringView(text).mid(head, pos - head);
        while (!brought.isEmpty() && brought.front().isSpace())
            brought = brought.mid(1);
        for (qsizetype n = brought.size(); n > 0; --n) {
            const QString candidate = text.left(head) + brought.left(n).toString() + tail;
            if (allowed(candidate)) {
                text = candidate;
                pos = int(head + n);
                return Acceptable;
            }
        }
        return Invalid;
    }

private:
    static bool allowed(const QString &text)
    {
        static const QRegularExpression rule(
            QRegularExpression::anchoredPattern(QStringLiteral(R"([0-9,]*(\.[0-9]{0,2})?)")));
        return rule.match(text).hasMatch();
    }

    QString m_accepted; // the box's text before the change under validation
};

} // namespace

namespace AmountBox {

void setUp(QLineEdit *box)
{
    // Only digits and the decimal point are typed into the amount; an input method could
    // compose anything.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setValidator(new AmountValidator(box));
}

} // namespace AmountBox

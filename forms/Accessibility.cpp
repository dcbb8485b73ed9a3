#include "forms/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace Accessibility {
namespace {

const char HeadingProperty[] = "tillwiseFigureHeading";

// A figure label read with its heading label.
class FigureAccessible : public QAccessibleWidget
{
public:
    FigureAccessible(QLabel *figure, QLabel *heading)
        : QAccessibleWidget(figure, QAccessible::StaticText), m_heading(heading)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        const QString figure = static_cast<QLabel *>(widget())->text();
        if (figure.isEmpty())
            return QString();
        QString heading;
        if (m_heading)
            heading =
                withoutMnemonic(m_heading->toolTip().isEmpty() ? m_heading->text() : m_heading->toolTip());
        heading = heading.trimmed();
        if (heading.isEmpty())
            return figure;
        if (!heading.endsWith(u':'))
            heading += u':';
        return heading + u' ' + figure;
    }

private:
    QPointer<QLabel> m_heading;
};

QAccessibleInterface *programFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Reached only by widgets for which no more specific class has an interface: dialogs and
    // main windows have theirs.
    if (className == QLatin1String("QWidget") && widget->isWindow()) {
        if (widget->windowType() == Qt::Window)
            return new QAccessibleWidget(widget, QAccessible::Window);
        if (widget->windowType() == Qt::Dialog)
            return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    if (className == QLatin1String("QLabel")) {
        if (auto *heading = qobject_cast<QLabel *>(widget->property(HeadingProperty).value<QObject *>()))
            return new FigureAccessible(static_cast<QLabel *>(widget), heading);
    }
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(programFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameFieldsByTheirLabels(QWidget *window)
{
    install();
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        if (!field)
            continue;
        // Named outright: lists and tables do not read a buddy label by themselves.
        const QString name = withoutMnemonic(label->text());
        field->setAccessibleName(name);
        if (auto *combo = qobject_cast<QComboBox *>(field)) {
            // A screen reader tells the box by its label (Qt names a combo box by its current
            // entry); the text box typed into and the drop-down list are its parts.
            if (combo->lineEdit())
                combo->lineEdit()->setAccessibleName(name);
            combo->view()->setAccessibleName(name);
        }
    }
}

void readWithHeading(QLabel *figure, QLabel *heading)
{
    install();
    figure->setProperty(HeadingProperty, QVariant::fromValue<QObject *>(heading));
    // Setting the label's text while the window was built made Qt keep a plain interface for
    // it; dropped, it is made again, this time with the heading.
    if (QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(figure))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
}

QString withoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            ++i; // "&&" is one "&"; "&x" is "x"
            if (i == text.size())
                break;
        }
        plain += text.at(i);
    }
    return plain;
}

} // namespace Accessibility

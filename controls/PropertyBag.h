#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Where a widget keeps its saved design properties. A widget's readProperties() reads each
// property with its default; writeProperties() writes each one with its default, and a value
// equal to its default is left out of the store.
class PropertyBag
{
public:
    virtual ~PropertyBag();
    virtual QVariant readProperty(const QString &name, const QVariant &defaultValue) const = 0;
    virtual void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) = 0;
};

// A property bag held in memory, in the order the properties were written.
class VariantMapPropertyBag : public PropertyBag
{
public:
    QVariant readProperty(const QString &name, const QVariant &defaultValue) const override;
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override;

    const QVariantMap &values() const { return m_values; }
    // Names in the order they were first written (values equal to their default are not written).
    const QStringList &writeOrder() const { return m_order; }
    void clear();

private:
    QVariantMap m_values;
    QStringList m_order;
};

/*
 * Stores properties in a map and their names in first-write order. A value equal to its default is
 * dropped from both, so a later read returns the caller's default. Rewriting a stored name keeps
 * its place in the order.
 */
#include "controls/PropertyBag.h"

PropertyBag::~PropertyBag() = default;

QVariant VariantMapPropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    return m_values.value(name, defaultValue);
}

void VariantMapPropertyBag::writeProperty(const QString &name, const QVariant &value,
                                          const QVariant &defaultValue)
{
    if (value == defaultValue) {
        m_values.remove(name);
        m_order.removeAll(name);
        return;
    }
    if (!m_values.contains(name))
        m_order.append(name);
    m_values.insert(name, value);
}

void VariantMapPropertyBag::clear()
{
    m_values.clear();
    m_order.clear();
}

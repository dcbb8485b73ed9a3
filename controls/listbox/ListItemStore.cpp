#include "controls/listbox/ListItemStore.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

const QString ListItemStore::Separator = QStringLiteral("<%S%>");

namespace {

const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

} // namespace

ListItemStore::Item ListItemStore::makeItem(const QString &text, qint32 icon, bool bold)
{
    if (text.contains(Separator))
        return fromStoredText(text + Separator + QString::number(icon) + Separator +
                              (bold ? TrueText : FalseText));
    return Item{text, icon, bold, false};
}

// Keeps the fields apart when the stored text has the plain shape (three fields, a number
// written the way a number is written, "True" or "False"); otherwise keeps it whole.
ListItemStore::Item ListItemStore::fromStoredText(const QString &stored)
{
    const QStringList parts = stored.split(Separator);
    if (parts.size() == 3 && (parts[2] == TrueText || parts[2] == FalseText)) {
        bool ok = false;
        const qint32 icon = parts[1].toInt(&ok);
        if (ok && QString::number(icon) == parts[1])
            return Item{parts[0], icon, parts[2] == TrueText, false};
    }
    return Item{stored, -1, false, true};
}

QStringList ListItemStore::fields(const Item &item)
{
    if (item.stored)
        return item.data.split(Separator);
    return {item.data, QString::number(item.icon), item.bold ? TrueText : FalseText};
}

void ListItemStore::insert(qsizetype index, const QString &text, qint32 icon, bool bold)
{
    m_items.insert(m_items.begin() + index, makeItem(text, icon, bold));
    m_sortedOrder = 0;
}

void ListItemStore::insertTexts(qsizetype index, const QStringList &texts)
{
    std::vector<Item> added;
    added.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        added.push_back(makeItem(text, -1, false));
    m_items.insert(m_items.begin() + index, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    m_sortedOrder = 0;
}

void ListItemStore::removeRange(qsizetype index, qsizetype length)
{
    m_items.erase(m_items.begin() + index, m_items.begin() + index + length);
}

void ListItemStore::clear()
{
    std::vector<Item>().swap(m_items);
    m_sortedOrder = 0;
}

QString ListItemStore::storedText(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    if (item.stored)
        return item.data;
    return item.data + Separator + QString::number(item.icon) + Separator +
           (item.bold ? TrueText : FalseText);
}

QString ListItemStore::field(qsizetype index, int position) const
{
    const Item &item = m_items[size_t(index)];
    if (!item.stored) {
        switch (position) {
        case 0: return item.data;
        case 1: return QString::number(item.icon);
        case 2: return item.bold ? TrueText : FalseText;
        default: return QString();
        }
    }
    return fields(item).value(position);
}

void ListItemStore::setField(qsizetype index, int position, const QString &value)
{
    Item &item = m_items[size_t(index)];
    QStringList parts = fields(item);
    if (position >= parts.size())
        return;
    parts[position] = value;
    item = fromStoredText(parts.join(Separator));
    m_sortedOrder = 0;
}

QString ListItemStore::text(qsizetype index) const
{
    return field(index, 0);
}

std::optional<qint32> ListItemStore::icon(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    if (!item.stored)
        return item.icon;
    const QString iconField = field(index, 1).trimmed();
    bool ok = false;
    const qint32 whole = iconField.toInt(&ok);
    if (ok)
        return whole;
    // A number with a fraction reads rounded, halves to even.
    const double real = iconField.toDouble(&ok);
    if (ok && std::isfinite(real) && std::abs(real) < 2147483647.5)
        return qint32(std::nearbyint(real));
    return std::nullopt;
}

bool ListItemStore::isBold(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    if (!item.stored)
        return item.bold;
    return field(index, 2) == TrueText;
}

void ListItemStore::sort(int order)
{
    if (order == 0 || m_items.size() < 2 || m_sortedOrder == order) {
        if (order != 0)
            m_sortedOrder = order;
        return;
    }
    // Without a chosen language (the C locale) the common root order still applies, so that
    // case and accents sort as people expect.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_items.size());
    for (qsizetype i = 0; i < count(); ++i)
        keys.push_back(collator.sortKey(storedText(i)));

    std::vector<qint32> permutation(m_items.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(), [&](qint32 a, qint32 b) {
        const int comparison = keys[size_t(a)].compare(keys[size_t(b)]);
        return order < 0 ? comparison < 0 : comparison > 0;
    });
    keys.clear();
    keys.shrink_to_fit();

    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (qint32 from : permutation)
        sorted.push_back(std::move(m_items[size_t(from)]));
    m_items.swap(sorted);
    m_sortedOrder = order;
}

qsizetype ListItemStore::memoryUsage() const
{
    qsizetype bytes = qsizetype(m_items.capacity() * sizeof(Item));
    for (const Item &item : m_items)
        bytes += item.data.capacity() * qsizetype(sizeof(QChar));
    return bytes;
}

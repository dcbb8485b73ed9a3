/*
 * Keeps list items as small records that point into one shared UTF-16 buffer, and shows each item
 * as a stored text whose three fields are joined by Separator. makeItem and fromStoredText choose
 * between two forms: an item of the plain shape keeps its fields apart, and any other item keeps
 * the whole stored text. field, setField, icon and isBold read and write through either form.
 * Removing or replacing an item only subtracts its length from m_liveChars; compactIfSparse later
 * copies the live texts into a fresh buffer and rewrites every offset. sort builds ICU collation
 * keys over each item's full stored text and reorders the records stably, while m_sortedOrder
 * remembers the last order so that a repeat is skipped; inserts and field writes reset it.
 */
#include "controls/listbox/ListItemStore.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstring>

const QString ListItemStore::Separator = QStringLiteral("<%S%>");

namespace {

const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

} // namespace

// Appends the characters at the end of m_chars and records where they start and how many there
// are. The live count grows by the same amount, so compactIfSparse can tell how much of the buffer
// is gap.
ListItemStore::Item ListItemStore::keepText(QStringView data, qint32 icon, bool bold, bool stored)
{
    Item item;
    item.offset = quint32(m_chars.size());
    item.length = quint32(data.size());
    item.icon = icon;
    item.bold = bold;
    item.stored = stored;
    const auto *characters = reinterpret_cast<const char16_t *>(data.utf16());
    m_chars.insert(m_chars.end(), characters, characters + data.size());
    m_liveChars += size_t(data.size());
    return item;
}

QStringView ListItemStore::data(const Item &item) const
{
    // The view points into m_chars, so it stays good only until the buffer next grows or is
    // compacted; both can move the vector's storage.
    return QStringView(m_chars.data() + item.offset, qsizetype(item.length));
}

ListItemStore::Item ListItemStore::makeItem(QStringView text, qint32 icon, bool bold)
{
    // A text that holds the separator cannot be kept as a plain field. It is joined with the icon
    // and bold fields and parsed as a stored text: text "a<%S%>b" with icon 3, not bold, becomes
    // "a<%S%>b<%S%>3<%S%>False", which splits into four parts and is kept whole.
    if (text.contains(Separator)) {
        return fromStoredText(text.toString() + Separator + QString::number(icon) + Separator +
                              (bold ? TrueText : FalseText));
    }
    return keepText(text, icon, bold, false);
}

// Keeps the fields apart when the stored text has the plain shape (three fields, a number
// written the way a number is written, "True" or "False"); otherwise keeps it whole.
ListItemStore::Item ListItemStore::fromStoredText(QStringView stored)
{
    const QList<QStringView> parts = stored.split(Separator);
    // Example: "Doc<%S%>7<%S%>True" gives the parts "Doc", "7" and "True", and is kept as text
    // "Doc", icon 7, bold.
    if (parts.size() == 3 && (parts[2] == TrueText || parts[2] == FalseText)) {
        bool ok = false;
        const qint32 icon = parts[1].toInt(&ok);
        // The number must read back exactly as written, so "Doc<%S%>07<%S%>True" is kept whole: 07
        // reads as 7, but "7" differs from "07", and keeping the text whole keeps "07" as it was
        // written.
        if (ok && QString::number(icon) == parts[1])
            return keepText(parts[0], icon, parts[2] == TrueText, false);
    }
    // For a kept-whole item the icon and bold members are never read, because every reader splits
    // the stored text instead.
    return keepText(stored, -1, false, true);
}

QStringList ListItemStore::fields(const Item &item) const
{
    // A kept-whole text can split into any number of parts, not only three.
    if (item.stored)
        return data(item).toString().split(Separator);
    return {data(item).toString(), QString::number(item.icon), item.bold ? TrueText : FalseText};
}

void ListItemStore::compactIfSparse()
{
    // Compacts only once the buffer holds at least 4096 characters and live characters are at most
    // half of it. With 10000 characters, 5000 live compacts and 5001 live does not.
    if (m_chars.size() < 4096 || m_liveChars * 2 > m_chars.size())
        return;
    std::vector<char16_t> packed;
    // Leaves a quarter of headroom for later appends.
    packed.reserve(m_liveChars + m_liveChars / 4);
    // Texts are copied in item order and each offset is rewritten before the swap, so after
    // compaction the buffer holds the texts back to back in list order.
    for (Item &item : m_items) {
        const size_t from = item.offset;
        item.offset = quint32(packed.size());
        packed.insert(packed.end(), m_chars.begin() + qsizetype(from),
                      m_chars.begin() + qsizetype(from + item.length));
    }
    m_chars.swap(packed);
}

void ListItemStore::insert(qsizetype index, const QString &text, qint32 icon, bool bold)
{
    const Item item = makeItem(text, icon, bold);
    // The caller has checked the range; an index past count would be out of the vector's bounds.
    m_items.insert(m_items.begin() + index, item);
    m_sortedOrder = 0;
}

void ListItemStore::insertTexts(qsizetype index, const QStringList &texts)
{
    // Builds all the items first and inserts them together, so the tail of m_items moves once
    // rather than once per text.
    std::vector<Item> added;
    added.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        added.push_back(makeItem(text, -1, false));
    m_items.insert(m_items.begin() + index, added.begin(), added.end());
    m_sortedOrder = 0;
}

void ListItemStore::removeRange(qsizetype index, qsizetype length)
{
    // Releases while the items are still in place and only then erases them. The characters stay
    // in the buffer as a gap until compaction.
    for (qsizetype i = index; i < index + length; ++i)
        release(m_items[size_t(i)]);
    m_items.erase(m_items.begin() + index, m_items.begin() + index + length);
    compactIfSparse();
}

void ListItemStore::clear()
{
    // Swapping with empty vectors gives the memory back, where clear alone would keep the
    // capacity.
    std::vector<Item>().swap(m_items);
    std::vector<char16_t>().swap(m_chars);
    m_liveChars = 0;
    m_sortedOrder = 0;
}

QString ListItemStore::storedText(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    if (item.stored)
        return data(item).toString();
    // A plain item rebuilds its stored text, for example "Doc<%S%>7<%S%>True".
    return data(item).toString() + Separator + QString::number(item.icon) + Separator +
           (item.bold ? TrueText : FalseText);
}

QString ListItemStore::field(qsizetype index, int position) const
{
    const Item &item = m_items[size_t(index)];
    if (!item.stored) {
        switch (position) {
        case 0: return data(item).toString();
        case 1: return QString::number(item.icon);
        case 2: return item.bold ? TrueText : FalseText;
        // Positions past the bold field read as empty.
        default: return QString();
        }
    }
    // value gives an empty string when the stored text has fewer parts than the position asks for.
    return fields(item).value(position);
}

void ListItemStore::setField(qsizetype index, int position, const QString &value)
{
    const Item old = m_items[size_t(index)];
    QStringList parts = fields(old);
    // Writing past the last field changes nothing.
    if (position >= parts.size())
        return;
    parts[position] = value;
    release(old);
    // A write can move an item between the two forms. Setting field 1 of ("Doc", 3, False) to "12"
    // gives plain ("Doc", 12, False), while "x" keeps the item whole, and icon then returns none.
    // The old characters become a gap.
    m_items[size_t(index)] = fromStoredText(parts.join(Separator));
    m_sortedOrder = 0;
    compactIfSparse();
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
    // Trimming lets " 5 " read as 5.
    const QString iconField = field(index, 1).trimmed();
    bool ok = false;
    const qint32 whole = iconField.toInt(&ok);
    if (ok)
        return whole;
    // A number with a fraction reads rounded, halves to even.
    const double real = iconField.toDouble(&ok);
    // The bound keeps the rounded value within qint32: "2.5" gives 2 and "3.5" gives 4, while
    // "1e10" or "inf" give none.
    if (ok && std::isfinite(real) && std::abs(real) < 2147483647.5)
        return qint32(std::nearbyint(real));
    return std::nullopt;
}

bool ListItemStore::isBold(qsizetype index) const
{
    const Item &item = m_items[size_t(index)];
    if (!item.stored)
        return item.bold;
    // Only the exact word counts, so "true" or "TRUE" is not bold.
    return field(index, 2) == TrueText;
}

namespace {

// Collation keys of many texts in one buffer, made with the user's locale rules, comparing
// case-insensitively (letters that differ only in case are equal; accents still count). A
// key's first eight bytes ride along with its entry, so that most comparisons of a sort never
// touch the buffer.
class CollationKeys
{
public:
    // offset and length place the key in m_bytes; item is the index the key was made for, taken in
    // the list order before sorting.
    struct Entry
    {
        quint64 head = 0; // the key's first eight bytes, big-endian (zero-padded)
        quint32 offset = 0;
        quint32 length = 0;
        qint32 item = 0;
    };

    CollationKeys()
    {
        // Without a chosen language (the C locale) the common root order still applies, so
        // that case and accents sort as people expect.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        UErrorCode status = U_ZERO_ERROR;
        // Opens a collator for the locale's name; if that fails, the root rules (empty locale
        // name) are tried. A null collator makes isValid false, and sort then leaves the items
        // alone.
        m_collator = ucol_open(locale.name().toLatin1().constData(), &status);
        if (U_FAILURE(status) || !m_collator) {
            status = U_ZERO_ERROR;
            m_collator = ucol_open("", &status);
        }
        if (m_collator)
            ucol_setStrength(m_collator, UCOL_SECONDARY);
    }
    ~CollationKeys()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    CollationKeys(const CollationKeys &) = delete;
    CollationKeys &operator=(const CollationKeys &) = delete;

    bool isValid() const { return m_collator != nullptr; }

    void add(QStringView text, qint32 item)
    {
        const auto *source = reinterpret_cast<const UChar *>(text.utf16());
        const int32_t sourceLength = int32_t(text.size());
        size_t start = m_bytes.size();
        // A first guess of three bytes per character plus sixteen. When ICU reports a longer key,
        // the room grows and the key is made again.
        size_t room = size_t(sourceLength) * 3 + 16;
        m_bytes.resize(start + room);
        int32_t needed =
            ucol_getSortKey(m_collator, source, sourceLength, m_bytes.data() + start, int32_t(room));
        if (size_t(needed) > room) {
            m_bytes.resize(start + size_t(needed));
            needed = ucol_getSortKey(m_collator, source, sourceLength, m_bytes.data() + start, needed);
        }
        // Cuts the buffer back to the key's real length, so the next key starts right after it.
        m_bytes.resize(start + size_t(needed));
        Entry entry;
        entry.offset = quint32(start);
        entry.length = quint32(needed);
        entry.item = item;
        for (int i = 0; i < 8; ++i)
            entry.head = entry.head << 8 | (i < needed ? m_bytes[start + size_t(i)] : 0);
        m_entries.push_back(entry);
    }

    // Negative, zero or positive as the first key sorts before, with or after the second.
    int compare(const Entry &a, const Entry &b) const
    {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        // Equal heads fall through to a full byte comparison over the common length.
        const int common =
            std::memcmp(m_bytes.data() + a.offset, m_bytes.data() + b.offset, std::min(a.length, b.length));
        if (common != 0)
            return common;
        // A key that is a prefix of the other sorts first.
        return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    }

    std::vector<Entry> &entries() { return m_entries; }
    void reserve(size_t count)
    {
        m_entries.reserve(count);
        // Guesses 48 key bytes per item.
        m_bytes.reserve(count * 48);
    }

private:
    UCollator *m_collator = nullptr;
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_bytes;
};

} // namespace

void ListItemStore::sort(int order)
{
    // Order 0, a list of fewer than two items or the order already known all return at once. A
    // nonzero order is still recorded as the known one.
    if (order == 0 || m_items.size() < 2 || m_sortedOrder == order) {
        if (order != 0)
            m_sortedOrder = order;
        return;
    }
    CollationKeys keys;
    // Without a collator the items keep their order and m_sortedOrder is left unchanged.
    if (!keys.isValid())
        return;
    keys.reserve(m_items.size());
    QString stored;
    // Keys cover the whole stored text, so items with equal texts are ordered by their icon and
    // bold fields.
    for (qsizetype i = 0; i < count(); ++i) {
        const Item &item = m_items[size_t(i)];
        if (item.stored) {
            keys.add(data(item), qint32(i));
            continue;
        }
        // The stored text of a plain item, built in one reused buffer.
        stored.clear();
        stored.append(data(item)).append(Separator).append(QString::number(item.icon)).append(Separator);
        stored.append(item.bold ? TrueText : FalseText);
        keys.add(stored, qint32(i));
    }

    std::vector<CollationKeys::Entry> &entries = keys.entries();
    // The stable sort keeps equal items in their earlier order. Any negative order sorts ascending
    // and any positive one descending.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        const int comparison = keys.compare(a, b);
        return order < 0 ? comparison < 0 : comparison > 0;
    });

    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    // entry.item still indexes the old order, because m_items is replaced only after the loop.
    for (const CollationKeys::Entry &entry : entries)
        sorted.push_back(m_items[size_t(entry.item)]);
    m_items.swap(sorted);
    m_sortedOrder = order;
}

qsizetype ListItemStore::memoryUsage() const
{
    // Counts capacities, so reserved but unused room is included and gaps in the character buffer
    // count too.
    return qsizetype(m_items.capacity() * sizeof(Item) + m_chars.capacity() * sizeof(char16_t));
}

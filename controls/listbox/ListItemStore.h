#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The list's items. Each item behaves as one stored text, its fields (text, icon number, bold
// flag) joined by "<%S%>": a field is read by splitting that text and taking the field by
// position, and written by splitting, replacing and joining again. So a text that itself holds
// the separator reads back cut, and its later fields shift.
//
// In memory an ordinary item keeps its three fields apart (a text, a number and a flag); only
// an item whose stored text does not have that plain shape keeps the whole stored text. The
// texts live one after another in a single buffer, so that an item costs its characters and
// sixteen bytes; texts replaced or removed leave gaps that are closed when they make up half
// of the buffer.
class ListItemStore
{
public:
    static const QString Separator;

    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // Inserts at index (0 ... count); the caller has checked the range.
    void insert(qsizetype index, const QString &text, qint32 icon = -1, bool bold = false);
    // Inserts plain items (no icon, not bold) at index, in order.
    void insertTexts(qsizetype index, const QStringList &texts);
    void append(const QString &text, qint32 icon = -1, bool bold = false)
    {
        insert(count(), text, icon, bold);
    }
    void remove(qsizetype index) { removeRange(index, 1); }
    void removeRange(qsizetype index, qsizetype length);
    void clear();
    void reserve(qsizetype size) { m_items.reserve(size_t(size)); }

    QString storedText(qsizetype index) const;
    QString field(qsizetype index, int position) const;
    void setField(qsizetype index, int position, const QString &value);

    QString text(qsizetype index) const;
    // The icon field as a whole number; none when it does not read as one.
    std::optional<qint32> icon(qsizetype index) const;
    // True exactly when the bold field is "True".
    bool isBold(qsizetype index) const;

    // Stable sort over the whole stored texts, compared case-insensitively in the user's
    // locale: order -1 ascending, 1 descending, 0 leaves the order alone.
    void sort(int order);

    // Approximate bytes held, for measurements.
    qsizetype memoryUsage() const;

private:
    struct Item
    {
        quint32 offset = 0; // in m_chars: the text field, or the whole stored text when `stored`
        quint32 length = 0;
        qint32 icon = -1;
        bool bold = false;
        bool stored = false;
    };

    Item makeItem(QStringView text, qint32 icon, bool bold);
    Item fromStoredText(QStringView stored);
    Item keepText(QStringView data, qint32 icon, bool bold, bool stored);
    QStringView data(const Item &item) const;
    QStringList fields(const Item &item) const;
    void release(const Item &item) { m_liveChars -= item.length; }
    void compactIfSparse();

    std::vector<Item> m_items;
    std::vector<char16_t> m_chars;
    size_t m_liveChars = 0;
    // The order the items are known to be sorted in (0 = unknown): sorting again in the same
    // order is then skipped, as a stable sort of a sorted list changes nothing.
    int m_sortedOrder = 0;
};

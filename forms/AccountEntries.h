#pragma once

#include "app/Period.h"
#include "forms/EntriesModel.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

class Recordset;
struct BookChanges;

// Rows of a query for a list that shows a few of them at a time. They are counted at once and
// read a page at a time when the list asks for a line, so a million rows open about as quickly
// as ten, and only the pages near the lines on show are kept.
//
// Pages are read by key: while counting, the key of the first row of every page is noted, and
// a page is then read from its key with a seek in an index, so every page costs the same
// wherever it lies in the list.
//
// The count is taken when the object is made: rows added afterwards are not among its rows, so
// a list shows the rows as they were when it was filled, like a list read all at once. A change
// made in the program is followed without counting again: rowsChanged moves the start of every
// later page by the rows that came and went, and a page that has grown is split when next read.
class PagedRows : public EntryRows
{
public:
    static constexpr int PageRows = 256;
    static constexpr int KeptPages = 16;

    // keysSql selects the key columns of every row in the list's order, with the filter values
    // bound; pageSql selects a page: bound with the filter values, the key of its first row and
    // the number of rows. Counts and reads the first page; failures go to the caller.
    // The keys compare column by column in the given order.
    PagedRows(const QString &keysSql, const QString &pageSql, const QVariantList &filter,
              Qt::SortOrder order = Qt::AscendingOrder);
    ~PagedRows() override;

    int recordCount() const override { return m_count; }
    int columnIndex(const QString &name) const override;
    // Any cell of the counted rows. A page that cannot be read (the database has gone away
    // since the rows were counted) gives empty cells: a list asks while it paints, where no
    // message can be shown.
    QVariant value(int row, int column) const override;

    // Forgets the pages read so far, so that the lines are read again when next shown: rows
    // were edited, but none came or went.
    void forgetPages();

    // Rows with these keys came into the list, or left it, after it was counted (the caller
    // knows that they did: a row already listed does not come again). The later rows move by
    // as many lines; the pages read so far are forgotten. Nothing is read from the database.
    void rowsChanged(std::vector<QVariantList> came, std::vector<QVariantList> left);

    // Pages read from the database so far, the first one included.
    int pagesRead() const { return m_pagesRead; }

private:
    // Where a page starts: the key it is read from and the line of its first row. A row with
    // that key need not be in the list any more: the page is read from the next key.
    struct PageStart
    {
        QVariantList key;
        int line = 0;
    };

    // The page that holds a line, and its first line and number of lines.
    int pageOf(int line) const;
    int pageLines(int number) const;
    std::shared_ptr<const Recordset> page(int number) const;
    std::shared_ptr<const Recordset> readPage(int number) const;
    void splitPage(int number, const Recordset &rows) const;
    void forgetFarPages(int near) const;
    bool keyBefore(const QVariantList &a, const QVariantList &b) const;

    QString m_pageSql;
    QVariantList m_filter;
    Qt::SortOrder m_order;
    QStringList m_keyNames;
    int m_count = 0;
    std::shared_ptr<const Recordset> m_first;
    // The start of every page, in list order; a page runs to the start of the next. They are
    // PageRows apart when counted; rows that come and go since make pages longer or shorter.
    mutable std::vector<PageStart> m_pageStarts;
    // The pages read lately by number; an empty pointer for a page that could not be read.
    mutable std::map<int, std::shared_ptr<const Recordset>> m_pages;
    mutable int m_pagesRead = 0;
};

// The entries of one account of one user, in the order they were posted; of a period other
// than all dates, only those dated in it.
class AccountEntries : public PagedRows
{
public:
    AccountEntries(int userId, int accountId, const Period &period = Period::allDates());

    // Follows a change made in the program: the user's entries that came into this account or
    // left it move the later lines. Only for all dates: a change does not tell the entries'
    // dates, so the entries of a period are counted anew instead.
    void follow(const BookChanges &changes);

private:
    int m_userId;
    int m_accountId;
};

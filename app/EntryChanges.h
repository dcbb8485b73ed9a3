#pragma once

#include "app/History.h"
#include "app/Money.h"
#include "app/Platform.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class Database;

// Posting, editing, deleting, restoring and purging entries, as changes for the history.
namespace EntryChanges {

// One entry's row as the book holds it (a column's Null as a null QVariant).
struct EntryRow
{
    qint64 id = 0;
    QVariant dated, userId, accountId, particulars, debit, credit;
    bool operator==(const EntryRow &) const = default;
};

// Where an entry is: not in the book, among the entries, or among the deleted ones.
enum class Place { Nowhere, Ledger, Deleted };

struct EntryState
{
    Place place = Place::Nowhere;
    EntryRow row;
    QVariant deletedAt, deletedBy; // kept while the entry is among the deleted ones
    bool operator==(const EntryState &) const = default;
};

// Reads where the entry is and what it holds.
EntryState read(Database &db, qint64 entryId);

// Moves entries between places, one id each; a change of these undoes by moving them back.
// Every step checks that each entry is as the step before left it.
class EntriesChange : public Change
{
public:
    struct Move
    {
        EntryState before, after;
    };
    EntriesChange(QString name, std::vector<Move> moves);

    QString name() const override { return m_name; }
    void apply(Database &db) override;
    void revert(Database &db) override;
    BookChanges touched() const override;
    std::optional<bool> isInBook(Database &db, bool applied) const override;
    const std::vector<Move> &moves() const { return m_moves; }

protected:
    QString m_name;
    std::vector<Move> m_moves;
};

// Reads many entries at once, a query for each run of consecutive ids: the same as read for
// each id, in the order given.
std::vector<EntryState> readMany(Database &db, const std::vector<qint64> &entryIds);

// A reason an entry's typed fields are refused: the message to show.
struct Refusal
{
    Platform::Icon icon;
    QString title;
    QString text;
};
// The checks of a typed date, amount and particulars, with the entry form's messages.
std::optional<Refusal> checkDate(const QString &typed);
std::optional<Refusal> checkAmount(const QString &typed);
std::optional<Refusal> checkParticulars(const QString &typed);

// What an entry holds, as typed and checked.
struct EntryFields
{
    QDate dated;
    int accountId = 0;
    QString particulars;
    Money amount;
};

// Posts a new entry for the user: a credit to an income account, a debit to an expense one.
// The entry gets an id that no entry, kept or deleted, has had.
std::unique_ptr<EntriesChange> post(int userId, bool income, const EntryFields &fields);
// Edits an entry of the user. The account may change to another account of the same kind of
// the same user. Throws ChangeRefused with the reason when the entry is not the user's or is
// not in the book, or the account is not allowed, or (when given) the entry is no longer as
// the caller read it.
std::unique_ptr<EntriesChange> edit(qint64 entryId, int userId, const EntryFields &fields,
                                    const EntryState *asRead = nullptr);
// Moves the user's entries to the deleted ones, with the time and the user.
std::unique_ptr<EntriesChange> remove(const QList<qint64> &entryIds, int userId);
// Brings the user's deleted entries back, with their ids and dates.
std::unique_ptr<EntriesChange> restore(const QList<qint64> &entryIds, int userId);
// Removes the user's deleted entries for good (undo brings them back among the deleted).
std::unique_ptr<EntriesChange> purge(const QList<qint64> &entryIds, int userId);

} // namespace EntryChanges

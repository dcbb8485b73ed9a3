/*
 * Builds and carries out undoable changes to cash-book entries, which live either in tblEntries
 * (the ledger) or in tblDeletedEntries. A change is an EntriesChange holding, for each entry, the
 * state before and the state after. post, edit, remove, restore and purge check the typed fields
 * and the user's ownership against the book and build such a change without writing anything.
 * apply and revert then read every entry with a row lock and compare it with the state expected;
 * only when all match are rows updated, moved between the two tables or removed. read and readMany
 * report where an entry is and what it holds, and touched tells which entries and accounts a
 * change affects.
 */
#include "app/EntryChanges.h"

#include "app/Database.h"
#include "app/DateText.h"
#include "app/Module1.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace EntryChanges {
namespace {

// The column order is relied on by index: rowOf reads columns 0 to 6 in this order, and the
// deleted table's DeletedAt and DeletedBy follow as columns 7 and 8.
const QString Columns = QStringLiteral("EntryID, Dated, userID, accID, Particulars, Debit, Credit");

// Every change builder reads through this connection; it refuses with a DatabaseError when no book
// is open instead of dereferencing nothing.
Database &connection()
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    return *Module1::DbConnection;
}

EntryRow rowOf(const Statement &s)
{
    return {s.int64(0), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5), s.value(6)};
}

QVariantList valuesOf(const EntryRow &row)
{
    return {row.id, row.dated, row.userId, row.accountId, row.particulars, row.debit, row.credit};
}

// Removes the entry from the table of its place. An entry that is nowhere needs nothing, so moving
// a new entry into the ledger only puts it.
void take(Database &db, const EntryState &state)
{
    if (state.place == Place::Ledger)
        db.execute(QStringLiteral("DELETE FROM tblEntries WHERE EntryID = ?"), {state.row.id});
    else if (state.place == Place::Deleted)
        db.execute(QStringLiteral("DELETE FROM tblDeletedEntries WHERE EntryID = ?"), {state.row.id});
}

// Writes the entry into the table of its place, with the id it already has; a deleted entry also
// gets its deletion time and user as the eighth and ninth values.
void put(Database &db, const EntryState &state)
{
    QVariantList values = valuesOf(state.row);
    if (state.place == Place::Ledger) {
        db.execute(QStringLiteral("INSERT INTO tblEntries(%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(Columns),
                   values);
    } else if (state.place == Place::Deleted) {
        values << state.deletedAt << state.deletedBy;
        db.execute(QStringLiteral("INSERT INTO tblDeletedEntries(%1, DeletedAt, DeletedBy) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(Columns),
                   values);
    }
}

QString describe(const EntryState &expected)
{
    switch (expected.place) {
    case Place::Nowhere:
        return QStringLiteral("entry number %1 has been taken meanwhile, perhaps by another copy of the "
                              "program working on the same book.")
            .arg(expected.row.id);
    case Place::Ledger:
    case Place::Deleted:
        return QStringLiteral("entry number %1 has been changed or removed meanwhile, perhaps by another "
                              "copy of the program working on the same book.")
            .arg(expected.row.id);
    }
    // Reached only for a place value outside the enum.
    return QString();
}

// One step from what each entry is to what it becomes; every entry is checked first.
void step(Database &db, const std::vector<EntriesChange::Move> &moves, bool forward)
{
    // All entries are checked before any is written, so a mismatch on the third entry of three
    // leaves the first two untouched rather than half moved.
    for (const auto &move : moves) {
        // Forward (apply) expects the before states; backward (undo) expects the after states that
        // apply stored.
        const EntryState &expected = forward ? move.before : move.after;
        if (!(read(db, expected.row.id) == expected))
            throw ChangeRefused(describe(expected));
    }
    for (const auto &move : moves) {
        const EntryState &from = forward ? move.before : move.after;
        const EntryState &to = forward ? move.after : move.before;
        // An entry that stays in the ledger is updated in place; any other move is a delete from
        // the old table followed by an insert into the new one.
        if (from.place == Place::Ledger && to.place == Place::Ledger) {
            const EntryRow &r = to.row;
            db.execute(
                QStringLiteral("UPDATE tblEntries SET Dated = ?, userID = ?, accID = ?, Particulars = ?, "
                               "Debit = ?, Credit = ? WHERE EntryID = ?"),
                {r.dated, r.userId, r.accountId, r.particulars, r.debit, r.credit, r.id});
        } else {
            take(db, from);
            put(db, to);
        }
    }
}

// The user's entry at its place, or a refusal that says why it cannot be used.
EntryState usersEntry(Database &db, qint64 id, int userId, Place place)
{
    const EntryState state = read(db, id);
    if (state.place != place)
        throw ChangeRefused(
            place == Place::Ledger
                ? QStringLiteral("Entry %1 is not in the book any more.").arg(id)
                : QStringLiteral("Entry %1 is not among the deleted entries any more.").arg(id));
    // A row without a user counts as nobody's, so it is refused like another user's entry.
    if (state.row.userId.isNull() || state.row.userId.toLongLong() != userId)
        throw ChangeRefused(QStringLiteral("Entry %1 is not one of your entries.").arg(id));
    return state;
}

struct AccountKind
{
    bool exists = false;
    qint64 userId = 0;
    bool income = false;
};

// exists stays false when no account is named or none has that id; income is true for any nonzero
// AccType.
AccountKind accountKind(Database &db, const QVariant &accountId)
{
    if (accountId.isNull())
        return {};
    Statement s = db.prepare(QStringLiteral("SELECT UserID, AccType FROM tblAccounts WHERE AccID = ?"));
    s.bind({accountId});
    if (!s.step())
        return {};
    return {true, s.int64(0), s.int64(1) != 0};
}

template <typename MakeAfter>
std::unique_ptr<EntriesChange> moveEach(const QList<qint64> &ids, int userId, Place from, const QString &one,
                                        const QString &many, MakeAfter makeAfter)
{
    Database &db = connection();
    std::vector<EntriesChange::Move> moves;
    // Sorting and dropping duplicates turns a selection of 5, 3, 5 into moves for 3 and 5, so no
    // entry is moved twice.
    QList<qint64> unique = ids;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (unique.isEmpty())
        throw ChangeRefused(QStringLiteral("No entry is selected."));
    for (const qint64 id : std::as_const(unique)) {
        // The first entry that is missing, elsewhere or not the user's throws, and no change is
        // built for any of them.
        const EntryState before = usersEntry(db, id, userId, from);
        moves.push_back({before, makeAfter(before)});
    }
    // The name shows the count of distinct entries: ids 3 and 5 give "Delete 2 entries".
    const QString name = moves.size() == 1 ? one : many.arg(moves.size());
    return std::make_unique<EntriesChange>(name, std::move(moves));
}

} // namespace

// The ledger is looked at first; an id found in neither table comes back as a nowhere state that
// still carries the id, which is what a purged or not yet written entry is compared with.
EntryState read(Database &db, qint64 entryId)
{
    // Read for a change: another writer changing the same entry waits until this transaction ends.
    Statement ledger = db.prepare(QStringLiteral("SELECT %1 FROM tblEntries WHERE EntryID = ?").arg(Columns) +
                                  db.lockRows());
    ledger.bind({entryId});
    if (ledger.step())
        return {Place::Ledger, rowOf(ledger), {}, {}};
    Statement deleted =
        db.prepare(QStringLiteral("SELECT %1, DeletedAt, DeletedBy FROM tblDeletedEntries WHERE EntryID = ?")
                       .arg(Columns) +
                   db.lockRows());
    deleted.bind({entryId});
    if (deleted.step())
        return {Place::Deleted, rowOf(deleted), deleted.value(7), deleted.value(8)};
    EntryState nowhere;
    nowhere.row.id = entryId;
    return nowhere;
}

std::vector<EntryState> readMany(Database &db, const std::vector<qint64> &entryIds)
{
    std::vector<qint64> sorted = entryIds;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QHash<qint64, EntryState> found;
    found.reserve(qsizetype(sorted.size()));
    Statement ledger =
        db.prepare(QStringLiteral("SELECT %1 FROM tblEntries WHERE EntryID BETWEEN ? AND ?").arg(Columns) +
                   db.lockRows());
    Statement deleted = db.prepare(
        QStringLiteral("SELECT %1, DeletedAt, DeletedBy FROM tblDeletedEntries WHERE EntryID BETWEEN ? AND ?")
            .arg(Columns) +
        db.lockRows());
    // Consecutive ids are fetched with one range query per table: ids 9, 3, 4, 5, 7 sort to 3, 4,
    // 5, 7, 9 and give the ranges 3–5, 7–7 and 9–9, six queries in all.
    for (size_t from = 0; from < sorted.size();) {
        size_t to = from;
        while (to + 1 < sorted.size() && sorted[to + 1] == sorted[to] + 1)
            ++to;
        ledger.reset();
        ledger.bind({sorted[from], sorted[to]});
        while (ledger.step())
            found.insert(ledger.int64(0), {Place::Ledger, rowOf(ledger), {}, {}});
        deleted.reset();
        deleted.bind({sorted[from], sorted[to]});
        // Found after the ledger rows, a deleted row with the same id replaces the ledger row in
        // the hash.
        while (deleted.step())
            found.insert(deleted.int64(0),
                         {Place::Deleted, rowOf(deleted), deleted.value(7), deleted.value(8)});
        from = to + 1;
    }
    std::vector<EntryState> states;
    states.reserve(entryIds.size());
    // The result follows the caller's order, duplicates included, with a nowhere state for every
    // id not found.
    for (const qint64 id : entryIds) {
        const auto it = found.constFind(id);
        if (it != found.constEnd()) {
            states.push_back(*it);
        } else {
            EntryState nowhere;
            nowhere.row.id = id;
            states.push_back(nowhere);
        }
    }
    return states;
}

EntriesChange::EntriesChange(QString name, std::vector<Move> moves)
    : m_name(std::move(name)), m_moves(std::move(moves))
{}

void EntriesChange::apply(Database &db)
{
    // A new entry gets its id when it is first written.
    for (Move &move : m_moves) {
        // Id 0 marks an entry that has not been written yet. before gets the same id so that it
        // matches the nowhere state read gives for that id. A redo after an undo keeps the id
        // handed out the first time.
        if (move.after.row.id == 0) {
            move.after.row.id = db.newEntryId();
            move.before.row.id = move.after.row.id;
        }
    }
    // After the writes, each entry is read back, so that undo compares against the row as the book
    // gives it back rather than the values that were sent.
    step(db, m_moves, true);
    // What the book holds now is what undo expects to find.
    for (Move &move : m_moves)
        move.after = read(db, move.after.row.id);
}

void EntriesChange::revert(Database &db)
{
    // Undo runs the same checks in reverse: every entry must still be exactly as apply left it.
    step(db, m_moves, false);
}

// Answers whether the book holds the change (applied true) or not (applied false): true when every
// entry matches that side, false when every entry matches the other side, nullopt when they are
// mixed. A change without moves gives true.
std::optional<bool> EntriesChange::isInBook(Database &db, bool applied) const
{
    bool allMade = true, noneMade = true;
    for (const Move &move : m_moves) {
        const EntryState now = read(db, move.after.row.id);
        allMade = allMade && now == (applied ? move.after : move.before);
        noneMade = noneMade && now == (applied ? move.before : move.after);
    }
    if (allMade)
        return true;
    if (noneMade)
        return false;
    return std::nullopt;
}

BookChanges EntriesChange::touched() const
{
    BookChanges changes;
    for (const Move &move : m_moves) {
        changes.entries.insert(move.after.row.id);
        // An entry stays in its group only when it is in the ledger before and after with the same
        // account and user; any other move is listed with the user and account on each side, 0 for
        // a side outside the ledger.
        const bool stays = move.before.place == Place::Ledger && move.after.place == Place::Ledger &&
                           move.before.row.accountId == move.after.row.accountId &&
                           move.before.row.userId == move.after.row.userId;
        if (!stays) {
            const auto inLedger = [](const EntryState &state, const QVariant &value) {
                return state.place == Place::Ledger ? int(value.toLongLong()) : 0;
            };
            changes.moved.append({move.after.row.id, inLedger(move.before, move.before.row.userId),
                                  inLedger(move.before, move.before.row.accountId),
                                  inLedger(move.after, move.after.row.userId),
                                  inLedger(move.after, move.after.row.accountId)});
        }
        // Every ledger account on either side is affected; both accounts of an entry that changed
        // account or user are also regrouped.
        for (const EntryState *state : {&move.before, &move.after}) {
            if (state->place == Place::Ledger && !state->row.accountId.isNull()) {
                changes.accounts.insert(int(state->row.accountId.toLongLong()));
                if (!stays)
                    changes.regrouped.insert(int(state->row.accountId.toLongLong()));
            }
        }
    }
    return changes;
}

std::optional<Refusal> checkDate(const QString &typed)
{
    if (!DateText::parseTyped(typed))
        return Refusal{Platform::Icon::Exclamation, QStringLiteral("Error Input Data"),
                       QStringLiteral("Please Enter a valid date.")};
    return std::nullopt;
}

std::optional<Refusal> checkAmount(const QString &typed)
{
    const std::optional<Money> amount = Money::parseTyped(typed);
    // Text that cannot be read as an amount gets the same refusal as an amount above the largest
    // allowed.
    if (!amount || *amount > MaxEntryAmount)
        return Refusal{Platform::Icon::Exclamation, QStringLiteral("Invalid Input Data"),
                       QStringLiteral("The value is too large to be recorded: the largest amount is %1.")
                           .arg(MaxEntryAmount.toDisplayString())};
    if (amount->isZero())
        return Refusal{Platform::Icon::Exclamation, QStringLiteral("Invalid Input Data"),
                       QStringLiteral("The value must be greater than zero.")};
    if (amount->isNegative())
        return Refusal{Platform::Icon::Exclamation, QStringLiteral("Invlid Input"),
                       QStringLiteral("The value must be positive.")};
    return std::nullopt;
}

std::optional<Refusal> checkParticulars(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return Refusal{
            Platform::Icon::Exclamation, QStringLiteral("Invlid Input Data"),
            QStringLiteral("You must provide description or particulars for entries to be saved.")};
    return std::nullopt;
}

namespace {
// The same rules as the typed-text checks, applied to fields already converted, and thrown as a
// refusal of the change.
void checkFields(const EntryFields &fields)
{
    if (!fields.dated.isValid())
        throw ChangeRefused(QStringLiteral("The date is not valid."));
    if (fields.amount.isNegative() || fields.amount.isZero() || fields.amount > MaxEntryAmount)
        throw ChangeRefused(QStringLiteral("The amount must be greater than zero and at most %1.")
                                .arg(MaxEntryAmount.toDisplayString()));
    if (fields.particulars.trimmed().isEmpty())
        throw ChangeRefused(QStringLiteral("The particulars are empty."));
}

// For an income of 150 units this gives Debit 0 and Credit 150; for an expense of 150 units, Debit
// 150 and Credit 0.
EntryRow rowFor(qint64 id, int userId, bool income, const EntryFields &fields)
{
    // An income is a credit and an expense a debit; the other column holds 0.
    const qint64 amount = fields.amount.units();
    return {id,
            DateText::toStored(fields.dated),
            userId,
            fields.accountId,
            fields.particulars,
            qint64(income ? 0 : amount),
            qint64(income ? amount : 0)};
}
} // namespace

std::unique_ptr<EntriesChange> post(int userId, bool income, const EntryFields &fields)
{
    checkFields(fields);
    // Id 0 until apply hands one out; the before side is the default state, an entry that is
    // nowhere.
    EntryState after{Place::Ledger, rowFor(0, userId, income, fields), {}, {}};
    return std::make_unique<EntriesChange>(QStringLiteral("Post entry"),
                                           std::vector<EntriesChange::Move>{{EntryState{}, after}});
}

std::unique_ptr<EntriesChange> edit(qint64 entryId, int userId, const EntryFields &fields,
                                    const EntryState *asRead)
{
    checkFields(fields);
    Database &db = connection();
    const EntryState before = usersEntry(db, entryId, userId, Place::Ledger);
    // When the caller passes the state it showed the user, a difference from the book now refuses
    // the edit instead of overwriting someone else's change.
    if (asRead && !(*asRead == before))
        throw ChangeRefused(
            QStringLiteral("Entry %1 has been changed meanwhile. Open it again to see it as it "
                           "is now.")
                .arg(entryId));
    const AccountKind was = accountKind(db, before.row.accountId);
    // An entry whose account has gone keeps its kind by the column its amount is in.
    const bool income = was.exists ? was.income : before.row.credit.toLongLong() != 0;
    const AccountKind becomes = accountKind(db, fields.accountId);
    // An edit never changes the entry's kind: an expense can only move to another expense account
    // of the same user, and an income only to an income account.
    if (!becomes.exists || becomes.userId != userId || becomes.income != income)
        throw ChangeRefused(QStringLiteral("Account %1 is not one of your %2 accounts.")
                                .arg(fields.accountId)
                                .arg(income ? QStringLiteral("income") : QStringLiteral("expense")));
    EntryState after{Place::Ledger, rowFor(entryId, userId, income, fields), {}, {}};
    return std::make_unique<EntriesChange>(QStringLiteral("Edit entry"),
                                           std::vector<EntriesChange::Move>{{before, after}});
}

std::unique_ptr<EntriesChange> remove(const QList<qint64> &entryIds, int userId)
{
    // Read once, so every entry of one delete gets the same deletion time, in UTC with
    // milliseconds.
    const QVariant now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    return moveEach(entryIds, userId, Place::Ledger, QStringLiteral("Delete entry"),
                    QStringLiteral("Delete %1 entries"), [&](const EntryState &before) {
                        return EntryState{Place::Deleted, before.row, now, userId};
                    });
}

std::unique_ptr<EntriesChange> restore(const QList<qint64> &entryIds, int userId)
{
    // A restored entry goes back into the ledger under its own id, with the deletion time and user
    // dropped.
    return moveEach(entryIds, userId, Place::Deleted, QStringLiteral("Restore entry"),
                    QStringLiteral("Restore %1 entries"), [](const EntryState &before) {
                        return EntryState{Place::Ledger, before.row, {}, {}};
                    });
}

std::unique_ptr<EntriesChange> purge(const QList<qint64> &entryIds, int userId)
{
    return moveEach(entryIds, userId, Place::Deleted, QStringLiteral("Delete entry for good"),
                    QStringLiteral("Delete %1 entries for good"), [](const EntryState &before) {
                        // The after side is a nowhere state with the entry's id, so that undo and
                        // isInBook compare it with what read gives for an absent id.
                        EntryState gone;
                        gone.row.id = before.row.id;
                        return gone;
                    });
}

} // namespace EntryChanges

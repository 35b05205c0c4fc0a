// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "rostermodel.h"

#include "nametext.h"

#include <rostercontrol.h>

#include <kelvofield.h>

#include <QtGui/QBrush>
#include <QtGui/QFont>

namespace KelvoDesk {

namespace {

// A plain picture of one line of the roster and the lines below it. accountRow() and groupRows()
// build the whole tree first, and apply() then carries it over to the model's items.
struct Row
{
    Row(RosterModel::Kind kind, const QString &name, const QString &detail)
        : kind(kind), name(name), drawn(isolatedName(name)), detail(detail)
    {
    }

    RosterModel::Kind kind;
    QString name;
    QString drawn;
    QString detail;
    bool emphasised = false;
    bool dimmed = false;
    QList<Row> children;
};

// The line break keeps the two ids apart: account "ab" with contact "c" and account "a" with
// contact "bc" would otherwise share a key. Whatever reads or writes the host names must build its
// key here.
QString hostNameKey(const QString &account, const QString &contact)
{
    return account + QLatin1Char('\n') + contact;
}

// The first date field with that id wins. Without one the date is null, and contactRow() then
// leaves the birth date out.
QDate birthday(const StandIn::RosterSnapshot::Contact &contact)
{
    for (const KelvoField &field : contact.extra) {
        if (field.getKind() == KelvoField::DateInfo && field.getId() == QLatin1String("birthday"))
            return field.getDate();
    }
    return QDate();
}

Row contactRow(const StandIn::RosterSnapshot::Contact &contact, const QString &hostName)
{
    Row row(RosterModel::ContactRow, contact.display, QStringLiteral("contact ") + contact.id);
    if (!contact.valid) {
        row.detail += QStringLiteral(", not a valid contact");
        row.dimmed = true;
    } else {
        const QDate born = birthday(contact);
        if (born.isValid())
            row.detail += QStringLiteral(", born ") + born.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // A null host name means that the host gave none, so there is nothing to compare with. The
    // test is for null rather than empty, so that a contact the host gave an empty, non-null name
    // can still count as renamed.
    row.emphasised = !hostName.isNull() && row.name != hostName;
    // A plugin's mark after the name the host gave reads after it, whatever
    // the name's direction.
    if (row.emphasised)
        row.drawn = isolatedName(row.name, hostName);
    if (row.emphasised)
        row.detail += QStringLiteral(", renamed by a plugin");
    return row;
}

Row accountRow(const StandIn::RosterSnapshot::Account &account, const QHash<QString, QString> &hostNames)
{
    Row row(RosterModel::AccountRow, account.id,
            (account.protocol.isEmpty() ? QStringLiteral("no protocol") : account.protocol)
                + (account.loggedIn ? QStringLiteral(", logged in") : QStringLiteral(", logged out")));
    row.dimmed = !account.loggedIn;
    for (const StandIn::RosterSnapshot::Contact &contact : account.contacts)
        row.children.append(contactRow(contact, hostNames.value(hostNameKey(account.id, contact.id))));
    return row;
}

// Groups in order of creation, each with its entries in order of addition;
// an entry in a group the roster does not hold still shows, under its
// group's name.
QList<Row> groupRows(const StandIn::RosterSnapshot &roster)
{
    QList<Row> groups;
    // Finds the group or appends it, so a name listed twice makes one row. The reference holds
    // only until the next append, which may move the rows; use it within the same statement.
    const auto groupNamed = [&groups](const QString &name) -> Row & {
        for (Row &group : groups) {
            if (group.name == name)
                return group;
        }
        groups.append(Row(RosterModel::GroupRow, name, QString()));
        return groups.last();
    };
    for (const QString &group : roster.groups)
        groupNamed(group);
    for (const StandIn::RosterSnapshot::Entry &entry : roster.entries) {
        groupNamed(entry.group)
            .children.append(Row(RosterModel::EntryRow, entry.display, QStringLiteral("entry of ") + entry.owner));
    }
    // Counted only now, when all the entries are in their groups.
    for (Row &group : groups) {
        const int entries = group.children.size();
        group.detail = entries == 0   ? QStringLiteral("group, empty")
                       : entries == 1 ? QStringLiteral("group, 1 entry")
                                      : QStringLiteral("group, %1 entries").arg(entries);
    }
    return groups;
}

// Skips a value that is already there, so that a sync without changes does not make the views
// redraw their rows.
void setData(QStandardItem *item, const QVariant &value, int role)
{
    if (item->data(role) != value)
        item->setData(value, role);
}

void fill(QStandardItem *name, const Row &row)
{
    setData(name, row.drawn, Qt::DisplayRole);
    setData(name, row.name, RosterModel::NameRole);
    setData(name, row.kind, RosterModel::KindRole);
    setData(name, row.detail, RosterModel::DetailRole);
    QFont font;
    font.setBold(row.emphasised);
    // An invalid value takes the font away again. Items are reused, so one that was bold for a
    // renamed contact may next hold a plain row; the colour below is reset the same way.
    setData(name, row.emphasised ? QVariant(font) : QVariant(), Qt::FontRole);
    setData(name, row.dimmed ? QVariant(QBrush(Qt::gray)) : QVariant(), Qt::ForegroundRole);
}

// Brings parent's rows to rows, reusing the rows already there.
void apply(QStandardItem *parent, const QList<Row> &rows)
{
    // Rows are matched by position, not by name. With A, B, C in the model and A, C wanted, the
    // second item is refilled as C and the third is removed. An expanded branch therefore stays
    // with its position.
    for (int i = 0; i < rows.size(); ++i) {
        // Each pass leaves at least i + 1 items, so i is at most the row count and one append is
        // enough.
        if (i == parent->rowCount()) {
            QStandardItem *item = new QStandardItem;
            item->setEditable(false);
            parent->appendRow(item);
        }
        QStandardItem *item = parent->child(i);
        fill(item, rows.at(i));
        // Runs for an empty list too, which removes the children an earlier row left under this
        // item.
        apply(item, rows.at(i).children);
    }
    if (parent->rowCount() > rows.size())
        parent->removeRows(rows.size(), parent->rowCount() - rows.size());
}

} // namespace

RosterModel::RosterModel(QObject *parent) : QStandardItemModel(0, 1, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Roster")});
}

QVariant RosterModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ToolTipRole)
        return QStandardItemModel::data(index, role);
    // Made when asked for: a long name is copied only for the one who looks.
    const QString detail = index.data(DetailRole).toString();
    // index.data() comes back into this method with NameRole, which goes straight to the base
    // class, so this does not recurse further.
    return index.data(NameRole).toString() + (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail);
}

void RosterModel::setHostNames(const KelvoSim::World &world)
{
    m_hostNames.clear();
    for (const KelvoSim::Account &account : world.accounts) {
        for (const KelvoSim::Contact &contact : account.contacts)
            m_hostNames.insert(hostNameKey(account.id, contact.id), contact.display);
    }
}

// Has to come before the next sync(): contactRow() compares with the name stored here, and with
// the old one the host's own rename would be drawn as a plugin's.
void RosterModel::noteHostRename(const QString &account, const QString &contact, const QString &display)
{
    m_hostNames.insert(hostNameKey(account, contact), display);
}

QString RosterModel::hostName(const QString &account, const QString &contact) const
{
    return m_hostNames.value(hostNameKey(account, contact));
}

QString RosterModel::hostNameIn(const QString &text) const
{
    QString found;
    for (const QString &name : m_hostNames) {
        // Only a longer name replaces the one found: for "Anna Lee is online", "Anna Lee" wins
        // over "Anna" in whichever order the hash gives them. An empty name is never longer, so it
        // cannot match every text.
        if (name.size() > found.size() && name.size() <= text.size() && (text.startsWith(name) || text.endsWith(name)))
            found = name;
    }
    return found;
}

void RosterModel::sync()
{
    const StandIn::RosterSnapshot roster = StandIn::rosterSnapshot();
    QList<Row> rows;
    for (const StandIn::RosterSnapshot::Account &account : roster.accounts)
        rows.append(accountRow(account, m_hostNames));
    // Accounts come first and groups after them in every sync, as apply() goes by position.
    rows.append(groupRows(roster));
    apply(invisibleRootItem(), rows);
}

QStringList RosterModel::names(const QModelIndex &parent) const
{
    QStringList list;
    for (int i = 0; i < rowCount(parent); ++i)
        list.append(index(i, 0, parent).data(NameRole).toString());
    return list;
}

// Looks at the direct children of parent only and compares the whole name, not the drawn one. Of
// several rows with the same name the first is returned; without a match the index is invalid.
QModelIndex RosterModel::find(const QString &name, const QModelIndex &parent) const
{
    for (int i = 0; i < rowCount(parent); ++i) {
        const QModelIndex row = index(i, 0, parent);
        if (row.data(NameRole).toString() == name)
            return row;
    }
    return QModelIndex();
}

} // namespace KelvoDesk

// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_ROSTERMODEL_H
#define KELVODESK_ROSTERMODEL_H

#include <world.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QStandardItemModel>

namespace KelvoDesk {

// The host's roster as the user sees it: each account with its contacts'
// display names, then each group with its custom entries. NameRole holds
// the names exactly as the host shows them, the display role what is drawn
// of them (see nametext.h); the tooltips give the whole name and what each
// row is.
//
// A contact whose display name is not the one the host gave it (the world's
// name, or a later rename by the host) has been renamed by a plugin: its row
// is bold. sync() updates the rows in place, so that a view keeps its
// expanded branches.
class RosterModel : public QStandardItemModel
{
public:
    enum Kind { AccountRow, ContactRow, GroupRow, EntryRow };
    static const int KindRole = Qt::UserRole + 1;
    static const int NameRole = Qt::UserRole + 2;
    static const int DetailRole = Qt::UserRole + 3;

    explicit RosterModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The names the host gives the world's contacts.
    void setHostNames(const KelvoSim::World &world);
    // The host itself renamed a contact.
    void noteHostRename(const QString &account, const QString &contact, const QString &display);
    // The name the host gave a contact; null for one it does not know.
    QString hostName(const QString &account, const QString &contact) const;
    // The longest name the host gave a contact that text starts or ends
    // with; null if none does.
    QString hostNameIn(const QString &text) const;

    // Reads the host's roster afresh.
    void sync();

    // The names under parent (the top level for an invalid index).
    QStringList names(const QModelIndex &parent = QModelIndex()) const;
    QModelIndex find(const QString &name, const QModelIndex &parent = QModelIndex()) const;

private:
    QHash<QString, QString> m_hostNames; // by account and contact id
};

} // namespace KelvoDesk

#endif // KELVODESK_ROSTERMODEL_H

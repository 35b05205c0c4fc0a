#ifndef KELVODESK_ROSTERMODEL_H
#define KELVODESK_ROSTERMODEL_H

#include <world.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QStandardItemModel>

namespace KelvoDesk {

// The host's roster as the user sees it: each account with its contacts'
// display names, then each group with its custom entries. The rows hold the
// names exactly as the host shows them; their tooltips say what each row is.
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
    static const int DetailRole = Qt::ToolTipRole;

    explicit RosterModel(QObject *parent = nullptr);

    // The names the host gives the world's contacts.
    void setHostNames(const KelvoSim::World &world);
    // The host itself renamed a contact.
    void noteHostRename(const QString &account, const QString &contact, const QString &display);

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

// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_SETTINGSPAGE_H
#define KELVODESK_SETTINGSPAGE_H

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;

namespace KelvoDesk {

class Session;

// The plugin's page in the messenger's settings: one editor per field the
// plugin registered, in order, with the field's label. Editing a field
// changes the value the host stores for it; the plugin reads it when it
// next asks. When the stored values change otherwise (the world's timeline),
// the editors follow.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(Session *session, QWidget *parent = nullptr);

    // The editor of the field with id, or null.
    QWidget *editor(const QString &id) const;
    QCheckBox *checkBox(const QString &id) const;
    QPlainTextEdit *textEdit(const QString &id) const;
    QSpinBox *spinBox(const QString &id) const;

private:
    struct Editor
    {
        QString id;
        QWidget *widget;
    };

    void build();
    void showStoredValues();

    Session *m_session;
    QList<Editor> m_editors;
};

} // namespace KelvoDesk

#endif // KELVODESK_SETTINGSPAGE_H

// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOFIELD_H
#define KELVOFIELD_H

#include "kelvoglobal.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class KelvoFieldData;

// A named value: a settings field that a plugin registers and reads back,
// or one item of a contact's extra information. Copies are cheap.
class KELVO_DATA_EXPORT KelvoField
{
public:
    enum Kind { Empty, CheckBox, TextEdit, SpinBox, TextInfo, DateInfo };

    KelvoField();
    KelvoField(const KelvoField &other);
    KelvoField &operator=(const KelvoField &other);
    ~KelvoField();

    static KelvoField checkBox(const QString &label, const QString &id, bool checked, const QString &hint,
                               const QStringList &options);
    static KelvoField textEdit(const QString &label, const QString &id, const QString &text, const QString &hint);
    static KelvoField spinBox(const QString &label, const QString &id, int maximum, int minimum, int value,
                              const QString &prefix, const QString &suffix);

    // Extra information of a contact.
    static KelvoField textInfo(const QString &id, const QString &text);
    static KelvoField dateInfo(const QString &id, const QDate &date);

    Kind getKind() const;
    QString getId() const;
    QString getLabel() const;

    bool isChecked() const;
    int getIntValue() const;
    QString getText() const;
    QDate getDate() const;

    // The factory's arguments after label and id, as given.
    QList<QVariant> getFactoryArgs() const;

    // The host keeps the current value of a setting in its stored field.
    void setChecked(bool checked);
    void setIntValue(int value);
    void setText(const QString &text);

private:
    QSharedDataPointer<KelvoFieldData> d;
};

#endif // KELVOFIELD_H

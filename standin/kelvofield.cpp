// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvofield.h>

// Describes one settings or information field. Each factory starts from an Empty field and fills
// in its kind and the values that kind uses; the getters return what is stored without checking
// the kind. The arguments a field was made with are kept apart from its current values, which the
// setters change.
class KelvoFieldData : public QSharedData
{
public:
    KelvoField::Kind kind = KelvoField::Empty;
    QString id;
    QString label;
    bool checked = false;
    int value = 0;
    QString text;
    QDate date;
    QList<QVariant> factoryArgs;
};

// Each new field gets data at once, so the getters can dereference d without a check.
KelvoField::KelvoField() : d(new KelvoFieldData) {}
KelvoField::KelvoField(const KelvoField &other) = default;
KelvoField &KelvoField::operator=(const KelvoField &other) = default;
KelvoField::~KelvoField() = default;

KelvoField KelvoField::checkBox(const QString &label, const QString &id, bool checked, const QString &hint,
                                const QStringList &options)
{
    KelvoField f;
    f.d->kind = CheckBox;
    f.d->label = label;
    f.d->id = id;
    f.d->checked = checked;
    // The options go in as one list-valued entry, so a check box has three arguments: checked,
    // hint, options.
    f.d->factoryArgs << checked << hint << options;
    return f;
}

KelvoField KelvoField::textEdit(const QString &label, const QString &id, const QString &text, const QString &hint)
{
    KelvoField f;
    f.d->kind = TextEdit;
    f.d->label = label;
    f.d->id = id;
    f.d->text = text;
    f.d->factoryArgs << text << hint;
    return f;
}

KelvoField KelvoField::spinBox(const QString &label, const QString &id, int maximum, int minimum, int value,
                               const QString &prefix, const QString &suffix)
{
    KelvoField f;
    f.d->kind = SpinBox;
    f.d->label = label;
    f.d->id = id;
    f.d->value = value;
    // The value is not clamped: with maximum 10 and value 15, getIntValue() gives 15. The limits
    // are kept only here, maximum first.
    f.d->factoryArgs << maximum << minimum << value << prefix << suffix;
    return f;
}

KelvoField KelvoField::textInfo(const QString &id, const QString &text)
{
    KelvoField f;
    f.d->kind = TextInfo;
    f.d->id = id;
    f.d->text = text;
    return f;
}

KelvoField KelvoField::dateInfo(const QString &id, const QDate &date)
{
    KelvoField f;
    f.d->kind = DateInfo;
    f.d->id = id;
    f.d->date = date;
    return f;
}

KelvoField::Kind KelvoField::getKind() const
{
    return d->kind;
}
QString KelvoField::getId() const
{
    return d->id;
}
QString KelvoField::getLabel() const
{
    return d->label;
}
bool KelvoField::isChecked() const
{
    return d->checked;
}
int KelvoField::getIntValue() const
{
    return d->value;
}
QString KelvoField::getText() const
{
    return d->text;
}
QDate KelvoField::getDate() const
{
    return d->date;
}
QList<QVariant> KelvoField::getFactoryArgs() const
{
    return d->factoryArgs;
}

void KelvoField::setChecked(bool checked)
{
    // factoryArgs stays as it was: a box made unchecked and then set has isChecked() true while
    // its first argument is still false.
    d->checked = checked;
}
void KelvoField::setIntValue(int value)
{
    d->value = value;
}
void KelvoField::setText(const QString &text)
{
    d->text = text;
}

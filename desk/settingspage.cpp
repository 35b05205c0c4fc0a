// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "settingspage.h"

#include "session.h"

#include <hostcontrol.h>

#include <kelvofield.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace KelvoDesk {

namespace {

// Builds an editor for each check box, text or spin box field the plugin registered and keeps it
// in step with the stored value both ways. An edit goes out through Session::setSetting under the
// field's id. A settingsChanged from the session leads to showStoredValues, which reads the fields
// afresh and fills the editors with their signals blocked, so that the two paths do not feed each
// other. The fields are laid out once, in the constructor, so the session must have its plugin
// loaded by then.
const int WishTextLines = 3;

// The factory's arguments after label and id: a check box's and a text's hint
// come second; a spin box's are maximum, minimum, preset, prefix, suffix.
QString factoryText(const KelvoField &field, int index)
{
    // An index past the end gives an invalid variant and so an empty string: no tool tip.
    return field.getFactoryArgs().value(index).toString();
}

QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    QLabel *label = new QLabel(text);
    label->setWordWrap(true);
    label->setBuddy(buddy);
    return label;
}

void setStoredValue(QCheckBox *box, const KelvoField &field)
{
    box->setChecked(field.isChecked());
}

void setStoredValue(QPlainTextEdit *edit, const KelvoField &field)
{
    // Only a different text: replacing the same one would move the cursor of
    // someone typing.
    if (edit->toPlainText() != field.getText())
        edit->setPlainText(field.getText());
}

void setStoredValue(QSpinBox *box, const KelvoField &field)
{
    const int value = field.getIntValue();
    // The box clamps: with a range of 0 to 10 and 15 stored it shows 10, and the tool tip names
    // 15.
    box->setValue(value);
    box->setToolTip(
        value < box->minimum() || value > box->maximum()
            ? QStringLiteral("The host holds %1, outside the field's range; it shows the nearest.").arg(value)
            : QString());
}

} // namespace

SettingsPage::SettingsPage(Session *session, QWidget *parent) : QWidget(parent), m_session(session)
{
    build();
    connect(session, &Session::settingsChanged, this, &SettingsPage::showStoredValues);
    connect(session, &Session::finished, this, [this]() { setEnabled(false); });
}

QCheckBox *SettingsPage::checkBox(const QString &id) const
{
    // Null both for an unknown id and for an editor of another kind.
    return qobject_cast<QCheckBox *>(editor(id));
}

QPlainTextEdit *SettingsPage::textEdit(const QString &id) const
{
    return qobject_cast<QPlainTextEdit *>(editor(id));
}

QSpinBox *SettingsPage::spinBox(const QString &id) const
{
    return qobject_cast<QSpinBox *>(editor(id));
}

QWidget *SettingsPage::editor(const QString &id) const
{
    // With a repeated id the first editor is the one found.
    for (const Editor &editor : m_editors) {
        if (editor.id == id)
            return editor.widget;
    }
    return nullptr;
}

void SettingsPage::build()
{
    QVBoxLayout *layout = new QVBoxLayout(this);
    KelvoPlugin *plugin = m_session->plugin();
    if (!plugin) {
        layout->addWidget(new QLabel(QStringLiteral("The plugin library is not loaded.")));
        setEnabled(false);
        return;
    }
    for (const KelvoField &field : StandIn::settingsFields(plugin)) {
        // A copy for the lambdas below, which outlive this loop's field.
        const QString id = field.getId();
        QWidget *widget = nullptr;
        switch (field.getKind()) {
        case KelvoField::CheckBox: {
            QCheckBox *box = new QCheckBox(field.getLabel());
            connect(box, &QCheckBox::toggled, this, [this, id](bool checked) { m_session->setSetting(id, checked); });
            layout->addWidget(box);
            widget = box;
            break;
        }
        case KelvoField::TextEdit: {
            QPlainTextEdit *edit = new QPlainTextEdit;
            // Text lines plus frame and document margin, each at top and bottom: a spacing of 15,
            // frame 1 and margin 4 give 45 + 2 + 8 = 55 pixels.
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * WishTextLines + 2 * edit->frameWidth()
                                 + 2 * static_cast<int>(edit->document()->documentMargin()));
            connect(edit, &QPlainTextEdit::textChanged, this,
                    [this, id, edit]() { m_session->setSetting(id, edit->toPlainText()); });
            layout->addWidget(fieldLabel(field.getLabel(), edit));
            layout->addWidget(edit);
            widget = edit;
            break;
        }
        case KelvoField::SpinBox: {
            const QVariantList args = field.getFactoryArgs();
            QSpinBox *box = new QSpinBox;
            // The arguments have the maximum first, setRange the minimum: 60, 5 becomes 5 to 60.
            box->setRange(args.value(1).toInt(), args.value(0).toInt());
            box->setPrefix(args.value(3).toString());
            box->setSuffix(args.value(4).toString());
            connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                    [this, id](int value) { m_session->setSetting(id, value); });
            layout->addWidget(fieldLabel(field.getLabel(), box));
            layout->addWidget(box, 0, Qt::AlignLeft);
            widget = box;
            break;
        }
        default:
            layout->addWidget(
                new QLabel(field.getLabel() + QStringLiteral(" (a kind of field this host does not show)")));
            // Goes on with the next field, so that widget is never null below and this one gets no
            // entry in m_editors.
            continue;
        }
        // A spin box has its minimum at index 1, not a hint; its tool tip is left to
        // setStoredValue.
        if (field.getKind() != KelvoField::SpinBox)
            widget->setToolTip(factoryText(field, 1));
        m_editors.append(Editor{id, widget});
    }
    layout->addStretch();
    // The editors are connected already; the blocker in there keeps this first filling from being
    // stored as edits.
    showStoredValues();
}

void SettingsPage::showStoredValues()
{
    KelvoPlugin *plugin = m_session->plugin();
    if (!plugin)
        return;
    for (const KelvoField &field : StandIn::settingsFields(plugin)) {
        QWidget *widget = editor(field.getId());
        // Fields of a kind not shown have no editor.
        if (!widget)
            continue;
        // Lasts for this one field. Without it a clamped spin box would overwrite the host's
        // out-of-range value with the nearest one.
        const QSignalBlocker blocker(widget);
        if (QCheckBox *box = qobject_cast<QCheckBox *>(widget))
            setStoredValue(box, field);
        else if (QPlainTextEdit *edit = qobject_cast<QPlainTextEdit *>(widget))
            setStoredValue(edit, field);
        else if (QSpinBox *box = qobject_cast<QSpinBox *>(widget))
            setStoredValue(box, field);
    }
}

} // namespace KelvoDesk

// The value classes of kelvo_data.

#include "buddydata.h"

#include <kelvoarg.h>
#include <kelvobuddy.h>
#include <kelvobuddycontact.h>
#include <kelvobuddycustom.h>
#include <kelvobuddygroup.h>
#include <kelvofield.h>
#include <kelvopluginaction.h>
#include <kelvoservice.h>

// KelvoArg

KelvoArg::KelvoArg() : m_kind(Empty), m_int(0), m_plugin(nullptr) {}
KelvoArg::KelvoArg(int value) : m_kind(Int), m_int(value), m_plugin(nullptr) {}
KelvoArg::KelvoArg(const QString &text) : m_kind(Text), m_int(0), m_text(text), m_plugin(nullptr) {}
KelvoArg::KelvoArg(KelvoPlugin *plugin) : m_kind(Plugin), m_int(0), m_plugin(plugin) {}

// Nothing is converted: a text argument "12" gives 0, as do an empty one and a plugin.
int KelvoArg::toInt() const
{
    return m_kind == Int ? m_int : 0;
}

// Unlike toInt(), this converts: the number 7 gives "7". Empty and plugin arguments give a null
// string.
QString KelvoArg::toString() const
{
    switch (m_kind) {
    case Int:
        return QString::number(m_int);
    case Text:
        return m_text;
    default:
        return QString();
    }
}

KelvoPlugin *KelvoArg::toPlugin() const
{
    return m_kind == Plugin ? m_plugin : nullptr;
}

// KelvoPluginAction

KelvoPluginAction::KelvoPluginAction() : m_plugin(nullptr), m_handler(nullptr) {}

KelvoPluginAction::KelvoPluginAction(const QString &text, KelvoPlugin *plugin,
                                     KelvoSignalHandler handler)
    : m_text(text), m_plugin(plugin), m_handler(handler)
{
}

QString KelvoPluginAction::getText() const { return m_text; }
// Both parts are needed: an action with a handler but a null plugin counts as having none.
bool KelvoPluginAction::hasHandler() const { return m_plugin && m_handler; }
KelvoPlugin *KelvoPluginAction::getPlugin() const { return m_plugin; }
KelvoSignalHandler KelvoPluginAction::getHandler() const { return m_handler; }

// KelvoService

KelvoService::KelvoService() {}
KelvoService::KelvoService(const QString &name) : m_name(name) {}
QString KelvoService::getName() const { return m_name; }

// KelvoField

class KelvoFieldData : public QSharedData
{
public:
    // The kind tells which of the values below carry meaning. The rest keep their defaults, so a
    // getter that does not fit the kind still returns something defined.
    KelvoField::Kind kind = KelvoField::Empty;
    QString id;
    QString label;
    bool checked = false;
    int value = 0;
    QString text;
    QDate date;
    QList<QVariant> factoryArgs;
};

// Even an empty field gets its own data, which is why the getters use d without a null check.
KelvoField::KelvoField() : d(new KelvoFieldData) {}
KelvoField::KelvoField(const KelvoField &other) = default;
KelvoField &KelvoField::operator=(const KelvoField &other) = default;
KelvoField::~KelvoField() = default;

KelvoField KelvoField::checkBox(const QString &label, const QString &id, bool checked,
                                const QString &hint, const QStringList &options)
{
    KelvoField f;
    f.d->kind = CheckBox;
    f.d->label = label;
    f.d->id = id;
    f.d->checked = checked;
    // The options go in as one list-valued entry, so a check box has three arguments however many
    // options there are.
    f.d->factoryArgs << checked << hint << options;
    return f;
}

KelvoField KelvoField::textEdit(const QString &label, const QString &id, const QString &text,
                                const QString &hint)
{
    KelvoField f;
    f.d->kind = TextEdit;
    f.d->label = label;
    f.d->id = id;
    f.d->text = text;
    f.d->factoryArgs << text << hint;
    return f;
}

// Maximum comes before minimum, here and in the factory arguments. The value is stored as given,
// without being held to that range.
KelvoField KelvoField::spinBox(const QString &label, const QString &id, int maximum, int minimum,
                               int value, const QString &prefix, const QString &suffix)
{
    KelvoField f;
    f.d->kind = SpinBox;
    f.d->label = label;
    f.d->id = id;
    f.d->value = value;
    f.d->factoryArgs << maximum << minimum << value << prefix << suffix;
    return f;
}

// The two info kinds take no label and record no factory arguments, so both stay empty.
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

KelvoField::Kind KelvoField::getKind() const { return d->kind; }
QString KelvoField::getId() const { return d->id; }
QString KelvoField::getLabel() const { return d->label; }
bool KelvoField::isChecked() const { return d->checked; }
int KelvoField::getIntValue() const { return d->value; }
QString KelvoField::getText() const { return d->text; }
QDate KelvoField::getDate() const { return d->date; }
QList<QVariant> KelvoField::getFactoryArgs() const { return d->factoryArgs; }

// The setters change the current value alone. A spin box made with 5 and then set to 9 returns 9
// from getIntValue(), while its factory arguments still hold 5.
void KelvoField::setChecked(bool checked) { d->checked = checked; }
void KelvoField::setIntValue(int value) { d->value = value; }
void KelvoField::setText(const QString &text) { d->text = text; }

// KelvoBuddy and its kinds

KelvoBuddy::KelvoBuddy() : d(nullptr) {}

// New data starts with a count of 0, and its first handle makes that 1. It must come from new,
// because the last handle to go deletes it.
KelvoBuddy::KelvoBuddy(KelvoBuddyData *data) : d(data)
{
    if (d)
        d->ref.ref();
}

KelvoBuddy::KelvoBuddy(const KelvoBuddy &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

// The other side's reference is taken before this one's is dropped. Assigning a sole handle to
// itself then counts 1, 2, 1; the other way round it would reach 0 and delete the data still in
// use.
KelvoBuddy &KelvoBuddy::operator=(const KelvoBuddy &other)
{
    if (other.d)
        other.d->ref.ref();
    if (d && !d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

// deref() returns false when the count reaches 0, so just one handle does the deleting.
KelvoBuddy::~KelvoBuddy()
{
    if (d && !d->ref.deref())
        delete d;
}

// Data lives as long as a handle to it does, so a handle that is not null can still name an entry
// that is no longer valid.
bool KelvoBuddy::isValid() const
{
    return d && d->valid;
}

QString KelvoBuddy::getDisplay() const
{
    return d ? d->display : QString();
}

// The pointer carries no reference of its own; it stays good only while some handle holds the
// data.
KelvoBuddyData *KelvoBuddy::entry() const
{
    return d;
}

KelvoBuddyContact::KelvoBuddyContact() {}
// Takes a buddy of any kind without checking it. The getters below test the kind instead, so a
// wrapped group is an invalid contact with no id and no extra fields.
KelvoBuddyContact::KelvoBuddyContact(const KelvoBuddy &buddy) : KelvoBuddy(buddy) {}

bool KelvoBuddyContact::isValid() const
{
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact && data->valid;
}

// Only the kind is tested, so a contact marked invalid still gives its id.
QString KelvoBuddyContact::getId() const
{
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact ? data->contactId : QString();
}

QList<KelvoField> KelvoBuddyContact::getExtraInfo() const
{
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact ? data->extra : QList<KelvoField>();
}

KelvoBuddyGroup::KelvoBuddyGroup() {}
KelvoBuddyGroup::KelvoBuddyGroup(KelvoBuddyData *data) : KelvoBuddy(data) {}

KelvoBuddyCustom::KelvoBuddyCustom(KelvoBuddyData *data) : KelvoBuddy(data) {}
KelvoBuddyCustom::KelvoBuddyCustom(const KelvoBuddyCustom &other) : KelvoBuddy(other) {}
KelvoBuddyCustom &KelvoBuddyCustom::operator=(const KelvoBuddyCustom &other)
{
    // The base does all the reference counting, self-assignment included.
    KelvoBuddy::operator=(other);
    return *this;
}
KelvoBuddyCustom::~KelvoBuddyCustom() {}

/*
 * Reads accessibility information for tests in two ways. The static helpers query Qt's
 * QAccessibleInterface for an object directly, while askBus() asks the same questions over the
 * AT-SPI D-Bus accessibility bus, as a screen reader does, and has to wait in the event loop
 * because the answering bridge runs on this thread. A constructed probe installs its own update
 * handler, so accessibility events land in m_events through the file-level currentProbe pointer
 * rather than reaching the previous handler, which the destructor puts back. eventTargets() and
 * announcedWhenShown() read that record.
 */
#include "accessibility_probe.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The update handler is a plain function: it finds the probe through this pointer.
AccessibilityProbe *currentProbe = nullptr;

// Depth first, parent before children; an invisible interface is dropped together with its whole
// subtree, and a node with an empty name falls back to its description, as spoken() does.
void collect(QAccessibleInterface *interface, QList<AccessibilityProbe::Node> &nodes)
{
    if (interface == nullptr || !interface->isValid())
        return;
    if (interface->state().invisible)
        return;
    const QString name = interface->text(QAccessible::Name);
    nodes.append({interface->role(), name.isEmpty() ? interface->text(QAccessible::Description) : name});
    for (int i = 0; i < interface->childCount(); ++i)
        collect(interface->child(i), nodes);
}

} // namespace

AccessibilityProbe::AccessibilityProbe()
{
    // A second live probe would overwrite currentProbe, and the first one's destructor would then
    // clear it while the second still expects events.
    Q_ASSERT(currentProbe == nullptr);
    currentProbe = this;
    // The returned handler is kept for the destructor; until then events go only to record() and
    // are not passed on.
    m_previousHandler = QAccessible::installUpdateHandler(&AccessibilityProbe::record);
}

AccessibilityProbe::~AccessibilityProbe()
{
    // Putting the old handler back ends the recording; clearing currentProbe lets a later probe
    // pass the assertion.
    QAccessible::installUpdateHandler(m_previousHandler);
    currentProbe = nullptr;
}

void AccessibilityProbe::record(QAccessibleEvent *event)
{
    // The target is held in a QPointer, so an object destroyed later reads as null and
    // eventTargets() skips it.
    if (currentProbe != nullptr)
        currentProbe->m_events.append({event->type(), event->object()});
}

QString AccessibilityProbe::name(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->text(QAccessible::Name) : QString();
}

QString AccessibilityProbe::spoken(QObject *object)
{
    const QString named = name(object);
    return named.isEmpty() ? description(object) : named;
}

QString AccessibilityProbe::description(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->text(QAccessible::Description) : QString();
}

QAccessible::Role AccessibilityProbe::role(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->role() : QAccessible::NoRole;
}

QAccessible::State AccessibilityProbe::state(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->state() : QAccessible::State();
}

QList<QObject *> AccessibilityProbe::labelledBy(QObject *object)
{
    QList<QObject *> labels;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    if (interface == nullptr)
        return labels;
    // Each relation pairs another interface with its flags; only live interfaces carrying the
    // Label flag are returned, as their objects.
    const auto relations = interface->relations(QAccessible::Label);
    for (const auto &[other, relation] : relations) {
        if (other != nullptr && relation.testFlag(QAccessible::Label))
            labels.append(other->object());
    }
    return labels;
}

namespace {

// askBus() builds an object's path from this prefix followed by QAccessible::uniqueId() of its
// interface.
const QString atspiPathPrefix = u"/org/a11y/atspi/accessible/"_s;
const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
// AT-SPI's relation type "labelled by".
constexpr uint labelledByRelation = 2;

// A call to this process's own bridge: sent without blocking, answered while events are processed.
QDBusMessage askOwnBridge(const QDBusConnection &bus, const QDBusMessage &call)
{
    // The call is sent asynchronously with a 10 s timeout, and qWaitFor spins the event loop for
    // up to 12 s so the bridge on this same thread can answer. A blocking call would stall the
    // thread that must reply. On no answer an empty QDBusMessage is returned; its type is not
    // ReplyMessage, so callers report a failure.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, 10000));
    const bool answered = QTest::qWaitFor([&watcher] { return watcher.isFinished(); }, 12000);
    return answered ? watcher.reply() : QDBusMessage();
}

} // namespace

AccessibilityProbe::BusAnswer AccessibilityProbe::askBus(QObject *object)
{
    BusAnswer answer;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    if (interface == nullptr) {
        answer.failure = u"no accessible interface"_s;
        return answer;
    }
    // The accessibility bus is a separate bus; its address is obtained from the org.a11y.Bus
    // service on the session bus.
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    if (!address.isValid()) {
        answer.failure = u"no accessibility bus: "_s + address.error().message();
        return answer;
    }
    const QDBusConnection bus =
        QDBusConnection::connectToBus(address.value(), u"roruvidor-accessibility-probe"_s);
    if (!bus.isConnected()) {
        answer.failure = u"cannot connect to the accessibility bus"_s;
        return answer;
    }
    // The bridge is the other connection of this process on that bus.
    QString bridge;
    // Only unique names (starting with ':') are considered and this probe's own connection is
    // skipped; a name owned by this process's PID is taken as the bridge, the last such name
    // winning if several match.
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &name : names) {
        if (!name.startsWith(u':') || name == bus.baseService())
            continue;
        if (bus.interface()->servicePid(name).value() == uint(QCoreApplication::applicationPid()))
            bridge = name;
    }
    if (bridge.isEmpty()) {
        answer.failure = u"the bridge is not on the accessibility bus"_s;
        return answer;
    }
    const QString path = atspiPathPrefix + QString::number(QAccessible::uniqueId(interface));

    QDBusMessage getName =
        QDBusMessage::createMethodCall(bridge, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    getName << accessibleInterface << u"Name"_s;
    const QDBusMessage nameReply = askOwnBridge(bus, getName);
    if (nameReply.type() != QDBusMessage::ReplyMessage || nameReply.arguments().isEmpty()) {
        answer.failure = u"Name not answered: "_s + nameReply.errorMessage();
        return answer;
    }
    // Properties.Get wraps the value in a D-Bus variant, so it is unwrapped before being turned
    // into a string.
    answer.name = qvariant_cast<QDBusVariant>(nameReply.arguments().constFirst()).variant().toString();

    const QDBusMessage roleReply =
        askOwnBridge(bus, QDBusMessage::createMethodCall(bridge, path, accessibleInterface, u"GetRole"_s));
    if (roleReply.type() != QDBusMessage::ReplyMessage || roleReply.arguments().isEmpty()) {
        answer.failure = u"GetRole not answered: "_s + roleReply.errorMessage();
        return answer;
    }
    answer.role = roleReply.arguments().constFirst().toUInt();

    const QDBusMessage relationsReply = askOwnBridge(
        bus, QDBusMessage::createMethodCall(bridge, path, accessibleInterface, u"GetRelationSet"_s));
    if (relationsReply.type() != QDBusMessage::ReplyMessage || relationsReply.arguments().isEmpty()) {
        answer.failure = u"GetRelationSet not answered: "_s + relationsReply.errorMessage();
        return answer;
    }
    // a(ua(so)): each relation's type and the (bus name, path) of its targets.
    const QDBusArgument relations = relationsReply.arguments().constFirst().value<QDBusArgument>();
    QList<QPair<QString, QString>> labels;
    // The begin/end calls must mirror the a(ua(so)) signature exactly; every target is read even
    // for relations that are not "labelled by", so the reader stays in step with the data.
    relations.beginArray();
    while (!relations.atEnd()) {
        uint type = 0;
        relations.beginStructure();
        relations >> type;
        relations.beginArray();
        while (!relations.atEnd()) {
            QString service;
            QDBusObjectPath target;
            relations.beginStructure();
            relations >> service >> target;
            relations.endStructure();
            if (type == labelledByRelation)
                labels.append({service, target.path()});
        }
        relations.endArray();
        relations.endStructure();
    }
    relations.endArray();
    // A label whose name is not answered is left out rather than failing the whole answer, so
    // labelledBy can be shorter than the labels found in the relation set.
    for (const auto &[service, targetPath] : labels) {
        QDBusMessage getLabel = QDBusMessage::createMethodCall(
            service, targetPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        getLabel << accessibleInterface << u"Name"_s;
        const QDBusMessage labelReply = askOwnBridge(bus, getLabel);
        if (labelReply.type() == QDBusMessage::ReplyMessage && !labelReply.arguments().isEmpty())
            answer.labelledBy.append(
                qvariant_cast<QDBusVariant>(labelReply.arguments().constFirst()).variant().toString());
    }
    // Reached only when Name, GetRole and GetRelationSet have all been answered.
    answer.ok = true;
    return answer;
}

QList<AccessibilityProbe::Node> AccessibilityProbe::tree(QObject *root)
{
    QList<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(root), nodes);
    return nodes;
}

QList<QObject *> AccessibilityProbe::eventTargets(QAccessible::Event type) const
{
    QList<QObject *> targets;
    for (const Recorded &event : m_events) {
        // Testing the QPointer drops targets destroyed since their event was recorded.
        if (event.type == type && event.target)
            targets.append(event.target);
    }
    return targets;
}

bool AccessibilityProbe::announcedWhenShown(QObject *object) const
{
    // With accessibility inactive no events are ever sent, so the check cannot fail; otherwise an
    // ObjectShow event for this exact object must have been recorded.
    return !QAccessible::isActive() || eventTargets(QAccessible::ObjectShow).contains(object);
}

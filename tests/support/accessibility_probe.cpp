#include "accessibility_probe.h"

namespace {

// The update handler is a plain function: it finds the probe through this pointer.
AccessibilityProbe *currentProbe = nullptr;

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
    Q_ASSERT(currentProbe == nullptr);
    currentProbe = this;
    m_previousHandler = QAccessible::installUpdateHandler(&AccessibilityProbe::record);
}

AccessibilityProbe::~AccessibilityProbe()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    currentProbe = nullptr;
}

void AccessibilityProbe::record(QAccessibleEvent *event)
{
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
        if (event.type == type && event.target)
            targets.append(event.target);
    }
    return targets;
}

bool AccessibilityProbe::announcedWhenShown(QObject *object) const
{
    return !QAccessible::isActive() || eventTargets(QAccessible::ObjectShow).contains(object);
}

#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// A loaded view read as a screen reader reads it: through the accessibility interfaces Qt hands the
// platform's bridge. While a probe lives, the events meant for the bridge are recorded instead. One probe
// at a time.
//
// Offscreen there is no bridge: QAccessible::isActive() is false, no events are sent, and an item answers
// only from what its view declares (Accessible.*). Under scripts/with-accessibility-bus the bridge is on, as
// with a screen reader running: controls add their own role, state and name, Qt hides the name of a
// password field, and showing an item sends its event.
class AccessibilityProbe
{
public:
    struct Node
    {
        QAccessible::Role role;
        QString name;
    };

    AccessibilityProbe();
    ~AccessibilityProbe();
    AccessibilityProbe(const AccessibilityProbe &) = delete;
    AccessibilityProbe &operator=(const AccessibilityProbe &) = delete;

    // What the bridge reports for `object`; NoRole and an empty name when it has no interface.
    static QString name(QObject *object);
    // What a screen reader says for `object`: its name, or its description when the name is empty.
    static QString spoken(QObject *object);
    static QString description(QObject *object);
    static QAccessible::Role role(QObject *object);
    static QAccessible::State state(QObject *object);
    // The objects `object` names as its labels (the Label relation: "labelled by").
    static QList<QObject *> labelledBy(QObject *object);

    // What the platform's bridge answers on the AT-SPI bus itself for `object`, asked as a screen reader
    // asks (over D-Bus, while this thread's event loop serves the bridge): its name, its role (an AT-SPI
    // role number) and the names of the objects it is labelled by. Only under
    // scripts/with-accessibility-bus; `ok` is false when the bus could not be asked.
    struct BusAnswer
    {
        bool ok = false;
        QString name;
        uint role = 0;
        QStringList labelledBy;
        QString failure;
    };
    static BusAnswer askBus(QObject *object);
    // Every interface shown below `root` (a window or an item), depth first, as a screen reader walks the
    // tree, each with what it says (as spoken()).
    static QList<Node> tree(QObject *root);

    // The objects that an event of `type` was sent for since the probe began, oldest first.
    QList<QObject *> eventTargets(QAccessible::Event type) const;
    // Whether the bridge was told that `object` appeared, which makes a screen reader read out an alert.
    // Offscreen, where the bridge is told nothing, always true.
    bool announcedWhenShown(QObject *object) const;

private:
    struct Recorded
    {
        QAccessible::Event type;
        QPointer<QObject> target;
    };

    static void record(QAccessibleEvent *event);

    QAccessible::UpdateHandler m_previousHandler = nullptr;
    QList<Recorded> m_events;
};

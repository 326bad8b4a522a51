#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QVariant>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

// Whether the desktop prefers a dark appearance. Qt 6.4 cannot tell, so this asks the desktop portal
// (org.freedesktop.appearance / color-scheme) and follows its changes; without a portal answer, or
// when the desktop states no preference, the application palette's lightness decides.
class SystemColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    // Asks the portal on the session bus.
    explicit SystemColorScheme(QObject *parent = nullptr);
    // Asks the portal on `bus`; a bus that is not connected leaves only the palette.
    explicit SystemColorScheme(const QDBusConnection &bus, QObject *parent = nullptr);

    bool isDark() const { return m_dark; }
    // Whether the portal has answered with a preference of its own.
    bool hasPortalPreference() const { return m_portalDark.has_value(); }

    // The portal's color-scheme value: 1 prefers dark, 2 prefers light, 0 and anything else state no
    // preference. Variants nested inside D-Bus variants (older portals answer that way) are unwrapped.
    static std::optional<bool> darkFromPortalValue(const QVariant &value);
    // A palette whose window is darker than its text is a dark palette.
    static bool isDarkPalette(const QPalette &palette);

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);

private:
    void readPortal();
    void onPortalRead(QDBusPendingCallWatcher *watcher);
    void update();

    QDBusConnection m_bus;
    std::optional<bool> m_portalDark;
    // A change signal is newer than the answer to the first read.
    bool m_changeSeen = false;
    bool m_dark = false;
};

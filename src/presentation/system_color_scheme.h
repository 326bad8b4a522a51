#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <memory>
#include <optional>

// Whether the desktop prefers a dark appearance. Qt 6.4 cannot tell, so this asks the desktop portal
// (org.freedesktop.appearance / color-scheme) and follows its changes; without a portal answer, or
// when the desktop states no preference, the application palette's lightness decides.
//
// The bus is reached through GDBus, whose connecting and calls are asynchronous all the way: a session
// bus that takes the connection and never answers (Qt's D-Bus module waits for it on the calling thread,
// and at exit) holds up nothing; the palette decides meanwhile. The answers arrive through the GLib main
// context that Qt's event loop runs.
class SystemColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    // Asks the portal on the session bus.
    explicit SystemColorScheme(QObject *parent = nullptr);
    // Asks the portal on the bus at `busAddress` (a D-Bus address); an empty one leaves only the palette.
    explicit SystemColorScheme(const QString &busAddress, QObject *parent = nullptr);
    ~SystemColorScheme() override;

    bool isDark() const { return m_dark; }
    // Whether the portal has answered with a preference of its own.
    bool hasPortalPreference() const { return m_portalDark.has_value(); }

    // The portal's color-scheme number: 1 prefers dark, 2 prefers light; 0, anything else and none
    // state no preference.
    static std::optional<bool> darkFromColorScheme(std::optional<qint64> value);
    // A palette whose window is darker than its text is a dark palette.
    static bool isDarkPalette(const QPalette &palette);

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The GDBus side (system_color_scheme.cpp), so that no GLib header reaches the views.
    struct Bus;
    friend struct Bus;

    // A value from the first read (which a change seen before it overrides) or from a change.
    void applyPortalValue(std::optional<qint64> value, bool fromChange);
    void update();

    std::unique_ptr<Bus> m_bus;
    std::optional<bool> m_portalDark;
    // A change signal is newer than the answer to the first read.
    bool m_changeSeen = false;
    bool m_dark = false;
};

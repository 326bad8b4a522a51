/*
 * Tracks the desktop's dark preference through the freedesktop appearance portal over GDBus, with
 * the application palette as fallback. A constructor starts an asynchronous bus connection; once
 * it connects, Bus subscribes to SettingChanged and issues one Read of color-scheme, and both
 * answers go to applyPortalValue. update then takes the portal's answer, or the palette when there
 * is none, and emits darkChanged only when the result differs. Palette change events reach update
 * through the application event filter. Each callback holds its own heap copy of a shared Link, so
 * one running after the scheme is gone sees a null pointer.
 */
#include "system_color_scheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <gio/gio.h>

namespace {
constexpr const char *portalService = "org.freedesktop.portal.Desktop";
constexpr const char *portalPath = "/org/freedesktop/portal/desktop";
constexpr const char *settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char *appearanceNamespace = "org.freedesktop.appearance";
constexpr const char *colorSchemeKey = "color-scheme";

// The palette is read only when a QGuiApplication exists; with none, or only a QCoreApplication,
// the result is false (light).
bool applicationPaletteIsDark()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr &&
           SystemColorScheme::isDarkPalette(QGuiApplication::palette());
}

// The number inside a portal value; older portals wrap it in a second variant.
std::optional<qint64> numberIn(GVariant *value)
{
    // Taking its own reference lets the loop unref each wrapper the same way; for v(v(uint32 1))
    // it unwraps twice and reads 1.
    GVariant *inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant *next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    // Any type not listed leaves the result empty, which later means no preference.
    std::optional<qint64> number;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32))
        number = g_variant_get_uint32(inner);
    else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_INT32))
        number = g_variant_get_int32(inner);
    else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT16))
        number = g_variant_get_uint16(inner);
    else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_INT16))
        number = g_variant_get_int16(inner);
    else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_BYTE))
        number = g_variant_get_byte(inner);
    else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_INT64))
        number = g_variant_get_int64(inner);
    g_variant_unref(inner);
    return number;
}
} // namespace

struct SystemColorScheme::Bus
{
    // What the callbacks hold: they may run after the scheme is gone (a cancelled call still calls back),
    // and find it gone through this. Callbacks run on the thread that started the calls, as the scheme.
    struct Link
    {
        QPointer<SystemColorScheme> scheme;
    };
    using LinkRef = std::shared_ptr<Link>;

    explicit Bus(SystemColorScheme *scheme)
        : link(std::make_shared<Link>(Link{scheme}))
    {}
    // Cancelling makes a pending connect or Read finish with an error, so its callback still runs
    // and frees its held link; unsubscribing frees the subscription's link through `release`.
    ~Bus()
    {
        g_cancellable_cancel(cancellable);
        if (connection != nullptr) {
            if (subscription != 0)
                g_dbus_connection_signal_unsubscribe(connection, subscription);
            g_object_unref(connection);
        }
        g_object_unref(cancellable);
    }

    // Every asynchronous call gets a fresh heap copy of the shared pointer, keeping the Link alive
    // until its callback frees it; each hold must meet exactly one take or release.
    static gpointer hold(const LinkRef &link) { return new LinkRef(link); }
    static void release(gpointer data) { delete static_cast<LinkRef *>(data); }
    // The scheme behind a callback's data, or null when it is gone; releases the data.
    static SystemColorScheme *take(gpointer data)
    {
        // The unique_ptr frees the held copy on return, whichever way the callback leaves.
        const std::unique_ptr<LinkRef> held(static_cast<LinkRef *>(data));
        return (*held)->scheme.data();
    }

    static void onSessionBus(GObject *, GAsyncResult *result, gpointer data)
    {
        GError *error = nullptr;
        GDBusConnection *connection = g_bus_get_finish(result, &error);
        connected(connection, error, data);
    }

    static void onAddressBus(GObject *, GAsyncResult *result, gpointer data)
    {
        GError *error = nullptr;
        GDBusConnection *connection = g_dbus_connection_new_for_address_finish(result, &error);
        connected(connection, error, data);
    }

    static void connected(GDBusConnection *connection, GError *error, gpointer data)
    {
        // take comes before the error check so the held link is freed on every path.
        SystemColorScheme *scheme = take(data);
        if (error != nullptr) {
            // No bus, or the scheme gave up on it: the palette decides.
            g_error_free(error);
            return;
        }
        // The scheme died while connecting; the new connection was handed to this callback, so it
        // is dropped here.
        if (scheme == nullptr) {
            g_object_unref(connection);
            return;
        }
        Bus &bus = *scheme->m_bus;
        // Stored in Bus so that ~Bus unsubscribes and unrefs it.
        bus.connection = connection;
        // Subscribing before the Read means a change arriving while the Read is pending is not
        // lost; applyPortalValue then keeps that newer change over the Read reply.
        bus.subscription = g_dbus_connection_signal_subscribe(
            connection, portalService, settingsInterface, "SettingChanged", portalPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, onSettingChanged, hold(bus.link), release);
        // NO_AUTO_START keeps an absent portal from being launched on demand; the cancellable lets
        // ~Bus abort the call.
        g_dbus_connection_call(connection, portalService, portalPath, settingsInterface, "Read",
                               g_variant_new("(ss)", appearanceNamespace, colorSchemeKey),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, bus.cancellable,
                               onRead, hold(bus.link));
    }

    static void onRead(GObject *source, GAsyncResult *result, gpointer data)
    {
        SystemColorScheme *scheme = take(data);
        GError *error = nullptr;
        GVariant *reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (error != nullptr) {
            // No portal on this bus, or no such setting: the palette decides.
            g_error_free(error);
            return;
        }
        // The reply has type (v), so child 0 is the variant holding the setting.
        GVariant *value = g_variant_get_child_value(reply, 0);
        // A reply that arrives after the scheme is gone is still freed below.
        if (scheme != nullptr)
            scheme->applyPortalValue(numberIn(value), false);
        g_variant_unref(value);
        g_variant_unref(reply);
    }

    static void onSettingChanged(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                                 GVariant *parameters, gpointer data)
    {
        // Borrowed, not taken: the subscription's link lives until unsubscribe, when release frees
        // it.
        SystemColorScheme *scheme = (*static_cast<LinkRef *>(data))->scheme.data();
        if (scheme == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
            return;
        const gchar *settingNamespace = nullptr;
        const gchar *key = nullptr;
        GVariant *value = nullptr;
        // &s borrows the strings from `parameters`; v gives a new reference, freed below.
        g_variant_get(parameters, "(&s&sv)", &settingNamespace, &key, &value);
        // Other settings, in any namespace, are ignored.
        if (qstrcmp(settingNamespace, appearanceNamespace) == 0 && qstrcmp(key, colorSchemeKey) == 0)
            scheme->applyPortalValue(numberIn(value), true);
        g_variant_unref(value);
    }

    LinkRef link;
    GCancellable *cancellable = g_cancellable_new();
    GDBusConnection *connection = nullptr;
    guint subscription = 0;
};

// m_bus exists before any bus call, since the callbacks reach it through scheme->m_bus; m_dark
// starts from the palette so isDark has a value before any reply.
SystemColorScheme::SystemColorScheme(QObject *parent)
    : QObject(parent)
    , m_bus(std::make_unique<Bus>(this))
    , m_dark(applicationPaletteIsDark())
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    g_bus_get(G_BUS_TYPE_SESSION, m_bus->cancellable, Bus::onSessionBus, Bus::hold(m_bus->link));
}

SystemColorScheme::SystemColorScheme(const QString &busAddress, QObject *parent)
    : QObject(parent)
    , m_bus(std::make_unique<Bus>(this))
    , m_dark(applicationPaletteIsDark())
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    // With no address no bus is used, and only palette changes move the value.
    if (busAddress.isEmpty())
        return;
    // MESSAGE_BUS_CONNECTION makes the connection register with the bus, which named services such
    // as the portal need.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(busAddress.toUtf8().constData(), flags, nullptr, m_bus->cancellable,
                                      Bus::onAddressBus, Bus::hold(m_bus->link));
}

SystemColorScheme::~SystemColorScheme() = default;

// An empty optional compares unequal to both numbers, so none, 0 and any other number all give
// nullopt.
std::optional<bool> SystemColorScheme::darkFromColorScheme(std::optional<qint64> value)
{
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

bool SystemColorScheme::isDarkPalette(const QPalette &palette)
{
    // A window with lightness 30 and text with lightness 220 counts as dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool SystemColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::applyPortalValue(std::optional<qint64> value, bool fromChange)
{
    // A Read reply after a change signal is older than that change and is dropped; m_changeSeen is
    // never reset.
    if (!fromChange && m_changeSeen)
        return;
    m_changeSeen = m_changeSeen || fromChange;
    m_portalDark = darkFromColorScheme(value);
    update();
}

void SystemColorScheme::update()
{
    // A portal answer, when present, wins over the palette; without one, the palette is read
    // afresh.
    const bool dark = m_portalDark.value_or(applicationPaletteIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

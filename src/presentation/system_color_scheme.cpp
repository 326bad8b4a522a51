#include "system_color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

bool applicationPaletteIsDark()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr &&
           SystemColorScheme::isDarkPalette(QGuiApplication::palette());
}
} // namespace

SystemColorScheme::SystemColorScheme(QObject *parent)
    : SystemColorScheme(QDBusConnection::sessionBus(), parent)
{}

SystemColorScheme::SystemColorScheme(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_dark(applicationPaletteIsDark())
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    if (!m_bus.isConnected())
        return;
    m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

std::optional<bool> SystemColorScheme::darkFromPortalValue(const QVariant &value)
{
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (inner.toLongLong()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

bool SystemColorScheme::isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool SystemColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::readPortal()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    call << appearanceNamespace << colorSchemeKey;
    // Asynchronous: a desktop without a portal must not hold up the first frame.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &SystemColorScheme::onPortalRead);
}

void SystemColorScheme::onPortalRead(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (m_changeSeen || reply.isError())
        return;
    m_portalDark = darkFromPortalValue(QVariant::fromValue(reply.value()));
    update();
}

void SystemColorScheme::onSettingChanged(const QString &settingNamespace, const QString &key,
                                         const QDBusVariant &value)
{
    if (settingNamespace != appearanceNamespace || key != colorSchemeKey)
        return;
    m_changeSeen = true;
    m_portalDark = darkFromPortalValue(QVariant::fromValue(value));
    update();
}

void SystemColorScheme::update()
{
    const bool dark = m_portalDark.value_or(applicationPaletteIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

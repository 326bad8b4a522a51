#include "qml_bootstrap.h"

#include "labelled_field_accessibility.h"
#include "read_only_text_shortcuts.h"
#include "roruvidor_theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace QmlBootstrap {

QUrl mainUrl()
{
    return QUrl(u"qrc:/RoruvIdor/Main.qml"_s);
}

void applyApplicationLook()
{
    QQuickStyle::setStyle(u"Material"_s);
    QFont font = RoruvIdorTheme::themeFont(RoruvIdorTheme::resolveFontFamilies(QFontDatabase::families()));
    // Plain texts take the application font; controls keep the sizes of their style.
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    QGuiApplication::setWindowIcon(QIcon(u":/RoruvIdor/assets/brand/roruvidor-mark.svg"_s));
}

void prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(u"qrc:/"_s);
    LabelledFieldAccessibility::install();
    // Owned by the engine: the filter goes with it.
    QCoreApplication::instance()->installEventFilter(new ReadOnlyTextShortcuts(&engine));
}

} // namespace QmlBootstrap

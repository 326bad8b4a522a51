#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"RoruvIdor"_s);
    QGuiApplication::setOrganizationName(u"RoruvIdor"_s);
    QQuickStyle::setStyle(u"Material"_s);

    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(
        "import QtQuick\nimport QtQuick.Controls\n"
        "ApplicationWindow { title: \"RoruvIdor\"; width: 1280; height: 800; minimumWidth: 360; visible: true }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

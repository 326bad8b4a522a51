#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the settings and administration views ask of C++ outside the lists: the summary chip values, the
// cards' texts, the bars and which colour carries their meaning. Texts follow the installed language: a
// binding reads AppTexts.language as well, as the login page does. Counts and sizes come as doubles,
// QML's only number (they hold them exactly).
class SettingsPanelLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString clientVersion READ clientVersion CONSTANT)

public:
    using QObject::QObject;

    QString clientVersion() const;

    // Storage quota.
    Q_INVOKABLE QString usedPercent(double percent) const;
    Q_INVOKABLE qreal quotaFraction(double usedPercent) const;
    Q_INVOKABLE QColor quotaColor(double usedPercent) const;

    // Operations board and scam statistics.
    Q_INVOKABLE QString uptime(double seconds) const;
    Q_INVOKABLE QString memory(double heapBytes, double nonHeapBytes) const;
    Q_INVOKABLE QColor healthColor(const QString &status) const;
    Q_INVOKABLE QString postureValue(double usedPercent) const;
    Q_INVOKABLE QColor postureColor(double usedPercent) const;

    // The verified company dialog's registration date: a date, or null when blank or unreadable.
    Q_INVOKABLE QVariant parseDate(const QString &text) const;
};

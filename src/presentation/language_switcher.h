#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

class QQmlEngine;

// Puts the interface into the language of the state: installs the Chinese translators (ours, embedded
// in the resources, and Qt's own for the standard labels such as Cancel and Close) for a Chinese
// locale, removes them for any other, and refreshes the qsTr bindings of the engine. English needs no
// translator: it is the source text.
class LanguageSwitcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    explicit LanguageSwitcher(QObject *parent = nullptr);

    // "en" or "zh".
    QString language() const { return m_language; }

    // The engine whose qsTr bindings are refreshed after a switch. Not owned; may be null. Call it after
    // the root view is loaded: QQmlApplicationEngine installs Qt's translator for the desktop's language
    // while it loads the first file, and this removes it again, so that the standard labels are not,
    // say, German in an English interface.
    void setEngine(QQmlEngine *engine);

    // Switches to the language of `locale` (AppLocalizations::languageFor); nothing happens when it is
    // the current one, so it can be called on every state change. Returns false if our Chinese texts
    // cannot be loaded; the interface then stays English.
    bool apply(const QLocale &locale);

Q_SIGNALS:
    void languageChanged();

private:
    bool installChinese();
    void removeChinese();

    QString m_language;
    QTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    QPointer<QQmlEngine> m_engine;
};

#pragma once

#include "application/app_feedback_message.h"
#include "domain/mail_enums.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class LanguageSwitcher;
class QJSEngine;
class QQmlEngine;

// The texts that C++ puts together for the views: every feedback message and the folder, filter and
// theme labels. English is the source text; Chinese comes from the translator that LanguageSwitcher
// installs, so these texts and the views' qsTr texts always share one language. Views reach the object
// as the QML singleton AppTexts.
class AppLocalizations : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTexts)
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")
    // "en" or "zh": the language of the texts right now. Views take texts built in C++ from their
    // screen's backend, whose properties notify on a switch; this is for the few that need the code.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    // `switcher` must outlive this object.
    explicit AppLocalizations(const LanguageSwitcher &switcher, QObject *parent = nullptr);
    static AppLocalizations *create(QQmlEngine *engine, QJSEngine *);

    QString language() const;

    // The language of the texts for `locale`: "zh" for Chinese whatever its region or script
    // (zh_CN, zh_TW, zh_Hant), "en" for every other language.
    static QString languageFor(const QLocale &locale);

    // The text of a feedback message in the language installed now. A missing parameter reads as
    // empty text; the kinds with a "reason" use their short text when it is empty.
    static QString text(const AppFeedbackMessage &message);
    static QString label(MailFolder folder);
    static QString label(MailFilter filter);
    static QString label(AppThemePreference preference);
    // The label of the folder whose wire name is `wireName`, for "Unable to load …". Only the folders a
    // user opens by name get a label; anything else, "all-inboxes" included, is shown as it came.
    static QString folderLabelForWireName(const QString &wireName);

    // For the views. `message` is an AppFeedbackMessage (MailController.state.error or .notice); no
    // message gives empty text.
    Q_INVOKABLE QString feedback(const QVariant &message) const;

Q_SIGNALS:
    void languageChanged();

private:
    const LanguageSwitcher &m_switcher;
};

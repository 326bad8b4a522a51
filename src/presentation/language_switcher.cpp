#include "language_switcher.h"

#include "app_localizations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {
const QString chineseLanguage = u"zh"_s;
const QString englishLanguage = u"en"_s;
} // namespace

LanguageSwitcher::LanguageSwitcher(QObject *parent)
    : QObject(parent)
    , m_language(englishLanguage)
{}

void LanguageSwitcher::setEngine(QQmlEngine *engine)
{
    m_engine = engine;
    if (!engine)
        return;
    // QQmlApplicationEngine installs Qt's translator for the desktop's language as a child of its own.
    // The standard labels follow the app's language instead, so that translator goes.
    const QList<QTranslator *> desktopTranslators =
        engine->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    for (QTranslator *translator : desktopTranslators)
        QCoreApplication::removeTranslator(translator);
    if (!desktopTranslators.isEmpty())
        engine->retranslate();
}

bool LanguageSwitcher::apply(const QLocale &locale)
{
    const QString language = AppLocalizations::languageFor(locale);
    if (language == m_language)
        return true;

    if (language == chineseLanguage) {
        if (!installChinese())
            return false;
    } else {
        removeChinese();
    }
    m_language = language;
    Q_EMIT languageChanged();
    if (m_engine)
        m_engine->retranslate();
    return true;
}

bool LanguageSwitcher::installChinese()
{
    // Our texts are compiled into the resources by the build; not finding them is a broken build.
    if (m_appTranslator.isEmpty() && !m_appTranslator.load(u":/i18n/roruvidor_zh_CN.qm"_s))
        return false;
    // Qt's own texts come with the system's Qt; without them only the standard labels stay English.
    if (m_qtTranslator.isEmpty())
        static_cast<void>(
            m_qtTranslator.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));

    QCoreApplication::installTranslator(&m_appTranslator);
    if (!m_qtTranslator.isEmpty())
        QCoreApplication::installTranslator(&m_qtTranslator);
    return true;
}

void LanguageSwitcher::removeChinese()
{
    QCoreApplication::removeTranslator(&m_appTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

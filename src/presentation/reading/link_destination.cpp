/*
 * Parses a link address tolerantly and describes its host in two forms: the ASCII form, and a
 * Unicode form decoded without Qt's IDN whitelist. It flags punycode labels and checks each label
 * for Latin letters mixed with Cyrillic or Greek ones.
 */
#include "link_destination.h"

#include <QUrl>

LinkDestination LinkDestination::inspect(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // The ASCII (punycode) form of the host, and its Unicode form decoded from it without the
    // platform's display whitelist, so that a lookalike name is shown as the letters it really has.
    const QString ascii = QString::fromLatin1(QUrl::toAce(url.host(QUrl::FullyDecoded)));
    // When toAce returns empty, the host's encoded form, lower-cased, is used instead.
    const QString ace = ascii.isEmpty() ? url.host(QUrl::FullyEncoded).toLower() : ascii;
    const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    // Checks both the first label and every label that follows a dot.
    const bool punycode = ace.startsWith(u"xn--") || ace.contains(u".xn--");
    LinkDestination inspection;
    // If fromAce yields nothing, the ASCII form is shown as it is.
    inspection.displayHost = unicode.isEmpty() ? ace : unicode;
    inspection.asciiHost = ace;
    inspection.internationalized = punycode;
    inspection.mixedScripts = mixesScripts(inspection.displayHost);
    return inspection;
}

bool LinkDestination::mixesScripts(const QString &host)
{
    // Each label is judged on its own: "pаypal" with a Cyrillic "а" mixes scripts, but a Latin
    // label beside a separate Cyrillic label does not.
    const auto labels = QStringView(host).split(u'.');
    for (const QStringView label : labels) {
        bool latin = false;
        bool cyrillic = false;
        bool greek = false;
        for (qsizetype i = 0; i < label.size(); ++i) {
            char32_t code = label[i].unicode();
            // A surrogate pair is joined into one code point so that letters outside the BMP get
            // their real script.
            if (label[i].isHighSurrogate() && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(label[i], label[i + 1]);
                ++i;
            }
            // Digits, hyphens and letters of any other script never contribute to a mix.
            if (!QChar::isLetter(code))
                continue;
            switch (QChar::script(code)) {
            case QChar::Script_Latin:
                latin = true;
                break;
            case QChar::Script_Cyrillic:
                cyrillic = true;
                break;
            case QChar::Script_Greek:
                greek = true;
                break;
            default:
                break;
            }
        }
        if (latin && (cyrillic || greek))
            return true;
    }
    return false;
}

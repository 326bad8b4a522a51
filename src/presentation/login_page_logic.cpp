/*
 * Computes the login page's layout values, tab and segment indices and provider texts from the
 * plain values QML passes in. Providers can arrive as OAuthProviderOption records, as QJSValue
 * wrappers or as maps. Every provider lookup therefore goes through unwrapped and providerField,
 * which read the same field either through the record's member or through the map key of that
 * name. chooserIndex is the one place where the selected provider is matched against the list by
 * id. chosenProvider builds on it, and needsDefaultProvider uses isNone.
 */
#include "login_page_logic.h"

#include "domain/identity_records.h"

#include <QJSValue>
#include <QTextBoundaryFinder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What QML hands over, without its script wrapper.
QVariant unwrapped(const QVariant &value)
{
    // QML may pass a JS value; converting it first lets the type checks after it see the record or
    // map inside.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool isNone(const QVariant &value)
{
    const QVariant plain = unwrapped(value);
    // Both an invalid variant and a null one count as no selection.
    return !plain.isValid() || plain.isNull();
}

// A provider's field, from a record or from a plain object with the record's keys.
template <typename Field>
QString providerField(const QVariant &provider, Field field, const QString &key)
{
    const QVariant plain = unwrapped(provider);
    // A record is read through the member pointer; anything else is read as a map, and a value
    // that converts to no map gives an empty string.
    if (plain.metaType() == QMetaType::fromType<OAuthProviderOption>())
        return plain.value<OAuthProviderOption>().*field;
    return plain.toMap().value(key).toString();
}

} // namespace

LoginFormData LoginPageLogic::loginForm(bool registerMode, const QString &name, const QString &email,
                                        const QString &password, const QLocale &locale)
{
    const QString address = email.trimmed();
    LoginFormData form;
    // In sign-in mode the name is dropped even if the field still holds text.
    form.name = registerMode ? name.trimmed() : QString();
    form.email = address;
    form.password = password;
    // The trimmed address doubles as the login name, while the password is left untrimmed.
    form.username = address;
    form.locale = locale;
    return form;
}

QString LoginPageLogic::providerId(const QVariant &provider)
{
    return providerField(provider, &OAuthProviderOption::id, u"id"_s);
}

QString LoginPageLogic::languageCodeForSegment(int segment) const
{
    // Any segment other than englishSegment, out-of-range values included, maps to Chinese.
    return segment == englishSegment ? u"en"_s : u"zh"_s;
}

qreal LoginPageLogic::formWidth(qreal paneWidth, bool wide) const
{
    // Example: a pane of 500 gives 500 - 72 = 428; a pane of 800 gives 728, capped to 640; a pane
    // narrower than 72 gives 0.
    if (wide)
        return std::clamp(paneWidth - 2 * wideHorizontalPadding, qreal(0), wideFormMaximumWidth);
    // The compact form has no maximum and is only kept from going below zero.
    return std::max(paneWidth - 2 * compactSidePadding, qreal(0));
}

qreal LoginPageLogic::formTop(qreal viewportHeight, qreal formHeight, bool wide) const
{
    if (!wide)
        return compactSidePadding;
    // Example: viewport 800 and form 600 give (800 - 600) / 2 = 100; a form of 780 gives 10,
    // raised to the padding of 32.
    return std::max(wideVerticalPadding, (viewportHeight - formHeight) / 2);
}

bool LoginPageLogic::isProviderBusy(bool loading, const QString &busyProviderId,
                                    const QVariant &provider) const
{
    // The empty-id check keeps a provider whose id is empty from matching while no provider is
    // busy.
    return loading && !busyProviderId.isEmpty() && busyProviderId == providerId(provider);
}

QStringList LoginPageLogic::providerLabels(const QVariantList &providers) const
{
    QStringList labels;
    for (const QVariant &provider : providers)
        labels.append(providerField(provider, &OAuthProviderOption::label, u"label"_s));
    return labels;
}

int LoginPageLogic::chooserIndex(const QVariantList &providers, const QVariant &selected) const
{
    if (providers.isEmpty())
        return -1;
    // An unset selection, or one whose id matches no entry, falls back to the first provider.
    if (!isNone(selected)) {
        const QString id = providerId(selected);
        for (qsizetype i = 0; i < providers.size(); ++i) {
            if (providerId(providers.at(i)) == id)
                return int(i);
        }
    }
    return 0;
}

QVariant LoginPageLogic::chosenProvider(const QVariantList &providers, const QVariant &selected) const
{
    const int index = chooserIndex(providers, selected);
    // chooserIndex gives -1 only for an empty list and otherwise an index inside it, so at() is in
    // range here.
    return index < 0 ? QVariant() : providers.at(index);
}

bool LoginPageLogic::needsDefaultProvider(const QVariantList &providers, const QVariant &selected) const
{
    return !providers.isEmpty() && isNone(selected);
}

QString LoginPageLogic::providerBadge(const QString &label) const
{
    const QString text = label.trimmed();
    if (text.isEmpty())
        return u"?"_s;
    // One whole character, even when it is a surrogate pair or carries combining marks.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // Example: "é" written as e plus a combining acute ends its first grapheme after two code
    // units, and a surrogate-pair letter also ends after two.
    const qsizetype end = graphemes.toNextBoundary();
    // If no boundary is found, one code unit is kept instead of an empty badge; text is not empty
    // at this point.
    return text.left(end > 0 ? end : 1);
}

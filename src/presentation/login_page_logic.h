#pragma once

#include "application/login_form_data.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rules of the login page and its provider pieces: layout by width, which segment and tab are
// selected, what a password sign-in sends, which controls are enabled while the controller works, and
// the texts that depend on the page's state. The page's views only arrange and bind.
//
// Providers reach these functions as QML holds them: OAuthProviderOption records from the controller,
// or plain objects with the same keys.
class LoginPageLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // From this width on the brand panel and the form stand side by side.
    static constexpr qreal wideLayoutMinimumWidth = 900;
    static constexpr qreal wideFormMaximumWidth = 640;
    static constexpr qreal wideHorizontalPadding = 36;
    static constexpr qreal wideVerticalPadding = 32;
    static constexpr qreal compactSidePadding = 20;
    static constexpr qreal compactBottomPadding = 24;
    // The segments of the language toggle and the tabs of the sign-in modes, left to right.
    static constexpr int englishSegment = 0;
    static constexpr int chineseSegment = 1;
    static constexpr int passwordTab = 0;
    static constexpr int providerTab = 1;
    // TextInput.Normal and TextInput.Password.
    static constexpr int echoNormal = 0;
    static constexpr int echoPassword = 2;

    // What a password sign-in sends: the name only in register mode, the address trimmed (also as the
    // mailbox login name), the password exactly as typed.
    static LoginFormData loginForm(bool registerMode, const QString &name, const QString &email,
                                   const QString &password, const QLocale &locale);

    static QString providerId(const QVariant &provider);

    Q_INVOKABLE bool isWideLayout(qreal availableWidth) const
    {
        return availableWidth >= wideLayoutMinimumWidth;
    }
    // The wide layout gives the brand panel 6 parts of the width and the form pane 5; the compact one
    // has no brand panel.
    Q_INVOKABLE qreal brandPanelWidth(qreal availableWidth) const
    {
        return isWideLayout(availableWidth) ? availableWidth * 6 / 11 : 0;
    }
    Q_INVOKABLE qreal titlePixelSize(bool wide) const { return wide ? 26 : 22; }
    // The form's width inside its pane: at most 640 between paddings of 36 in the wide layout, the
    // pane between paddings of 20 otherwise.
    Q_INVOKABLE qreal formWidth(qreal paneWidth, bool wide) const;
    // The padding around the form in its scrollable area.
    Q_INVOKABLE qreal horizontalPadding(bool wide) const
    {
        return wide ? wideHorizontalPadding : compactSidePadding;
    }
    Q_INVOKABLE qreal topPadding(bool wide) const { return wide ? wideVerticalPadding : compactSidePadding; }
    Q_INVOKABLE qreal bottomPadding(bool wide) const
    {
        return wide ? wideVerticalPadding : compactBottomPadding;
    }
    // Where the form starts in its scrollable area: centred in the wide layout when it is shorter than
    // the area, at the top padding otherwise.
    Q_INVOKABLE qreal formTop(qreal viewportHeight, qreal formHeight, bool wide) const;
    // The "最近登录" row is shown only when there are remembered accounts.
    Q_INVOKABLE bool showsRememberedAccounts(const QStringList &accounts) const
    {
        return !accounts.isEmpty();
    }
    // A field's label sits inside it while it is empty and unfocused, and above its text otherwise.
    Q_INVOKABLE bool labelFloats(bool focused, const QString &text) const
    {
        return focused || !text.isEmpty();
    }

    Q_INVOKABLE int selectedLanguageSegment(const QString &languageCode) const
    {
        return languageCode == u"en" ? englishSegment : chineseSegment;
    }
    Q_INVOKABLE QString languageCodeForSegment(int segment) const;

    Q_INVOKABLE int selectedModeTab(bool providerMode) const
    {
        return providerMode ? providerTab : passwordTab;
    }
    Q_INVOKABLE bool providerModeForTab(int tab) const { return tab == providerTab; }

    Q_INVOKABLE int passwordEchoMode(bool passwordShown) const
    {
        return passwordShown ? echoNormal : echoPassword;
    }
    // Open eye while hidden (press to show), crossed-out eye while shown.
    Q_INVOKABLE QString passwordToggleIcon(bool passwordShown) const
    {
        return passwordShown ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
    }

    // Nothing that starts a sign-in can be pressed while the controller works.
    Q_INVOKABLE bool mainButtonEnabled(bool loading) const { return !loading; }
    Q_INVOKABLE bool providerChooserEnabled(bool loading) const { return !loading; }
    // A provider button without an action is disabled as well.
    Q_INVOKABLE bool providerButtonEnabled(bool hasAction, bool loading) const
    {
        return hasAction && !loading;
    }
    // Only the provider whose sign-in runs spins, and only while the controller works.
    Q_INVOKABLE bool isProviderBusy(bool loading, const QString &busyProviderId,
                                    const QVariant &provider) const;

    // The provider list is replaced by a progress circle until it has arrived.
    Q_INVOKABLE bool showsProviderProgress(bool providersArrived) const { return !providersArrived; }
    Q_INVOKABLE QStringList providerLabels(const QVariantList &providers) const;
    // The chooser shows the selected provider, else the first one; -1 for an empty list.
    Q_INVOKABLE int chooserIndex(const QVariantList &providers, const QVariant &selected) const;
    // The provider the chooser shows, or null.
    Q_INVOKABLE QVariant chosenProvider(const QVariantList &providers, const QVariant &selected) const;
    // True when the first provider is still to be stored as the selected one.
    Q_INVOKABLE bool needsDefaultProvider(const QVariantList &providers, const QVariant &selected) const;

    // The first character of the label, "?" for an empty one.
    Q_INVOKABLE QString providerBadge(const QString &label) const;
    // The open-in-new icon is in the accent colour for a provider whose sign-in can be awaited.
    Q_INVOKABLE QColor providerIconColor(bool providerEnabled, const QColor &accent,
                                         const QColor &muted) const
    {
        return providerEnabled ? accent : muted;
    }
};

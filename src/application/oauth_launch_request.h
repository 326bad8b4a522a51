#pragma once

#include <QObject>
#include <QString>

// Returned when a provider sign-in or an account connection has started: the caller opens the page and
// waits for completion only when the provider says it can be awaited.
struct OAuthLaunchRequest
{
    Q_GADGET
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QString authorizationUrl MEMBER authorizationUrl)
    Q_PROPERTY(bool awaitCompletion MEMBER awaitCompletion)
    Q_PROPERTY(QString userCode MEMBER userCode)

public:
    // The backend's handle of the pending authorization, passed to completeOAuthSignIn.
    QString state;
    QString authorizationUrl;
    bool awaitCompletion = false;
    // The short code the provider's page shows; the view shows it next to "Only approve a request you
    // have just started yourself." Empty when the backend sends none.
    QString userCode;

    bool operator==(const OAuthLaunchRequest &) const = default;
};

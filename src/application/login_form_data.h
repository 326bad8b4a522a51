#pragma once

#include <QLocale>
#include <QString>

// What the login page hands to a password sign-in.
struct LoginFormData
{
    // Display name typed when registering; empty when signing in.
    QString name;
    // The address, trimmed.
    QString email;
    // The password as typed.
    QString password;
    // Mailbox login name; the login page sets the trimmed address.
    QString username;
    // The interface language at the time of sign-in.
    QLocale locale;

    bool operator==(const LoginFormData &) const = default;
};

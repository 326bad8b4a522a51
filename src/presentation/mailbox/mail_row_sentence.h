#pragma once

#include "domain/mail_message.h"

#include <QCoreApplication>
#include <QString>

// What a screen reader says for one row of the mail list, in the language installed now, so that risk
// and verification are heard and not only seen: "Unread. From Alice Example. Invoice overdue. High risk.
// Has attachments. Received 09:05."
class MailRowSentence
{
    Q_DECLARE_TR_FUNCTIONS(MailRowSentence)

public:
    static QString text(const MailMessage &message);
};

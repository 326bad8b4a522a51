#pragma once

#include "domain/mail_enums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace DetailActions {
Q_NAMESPACE
QML_NAMED_ELEMENT(DetailAction)
// The controller operation behind a spam or delete control of the detail view.
enum class Action
{
    MarkAsSpam,
    MoveToInbox,
    Delete,
    DeletePermanently
};
Q_ENUM_NS(Action)
} // namespace DetailActions

using DetailAction = DetailActions::Action;

// Which operation a control of the detail view calls, by folder and by form, and the widths at which its
// parts change layout.
namespace DetailActionRules {

// Toolbar (full form): the spam and the trash folder move back to the inbox.
DetailAction toolbarSpamAction(MailFolder folder);
// Action row (compact form): only the spam folder moves back to the inbox.
DetailAction compactSpamAction(MailFolder folder);
// Toolbar: the trash folder deletes for good.
DetailAction toolbarDeleteAction(MailFolder folder);
// Action row: always moves to the trash.
DetailAction compactDeleteAction(MailFolder folder);

inline constexpr qreal toolbarWideWidth = 620;
inline constexpr qreal senderHeaderWideWidth = 520;
inline constexpr qreal trustCardsSideBySideWidth = 560;
inline constexpr qreal attachmentTileWideWidth = 430;

// Widths are those available inside the part's padding.
bool toolbarNarrow(qreal innerWidth);
bool senderHeaderNarrow(qreal width);
bool trustCardsStacked(qreal width);
bool attachmentTileNarrow(qreal innerWidth);

// The AI summary's explanation lines: 3 in the full form; in the compact form 3 when expanded, else 2.
int safetyReasonLimit(bool compact, bool expanded);
bool safetyReasonsHeadingShown(bool compact, bool expanded);
// The expand toggle shows only in the compact form for more than 2 lines.
bool safetyToggleShown(bool compact, qsizetype analysisLines);

// Pictures of a risky message, or of any message in the spam folder, stay blocked even when blocking is
// switched off.
bool imagesHeldBackForRisk(qint64 scamScore, bool brandWarning, MailFolder folder);

} // namespace DetailActionRules

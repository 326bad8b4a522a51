/*
 * Implements the out-of-line rules of MailboxLayoutRules as stateless static functions: the layout
 * chosen by width, the clamped insights width, the two-way mapping between folders and the phone
 * bar's four slots, the avatar letter and the percent text.
 */
#include "mailbox_layout_rules.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MailboxLayoutRules::Layout MailboxLayoutRules::layoutFor(qreal width)
{
    // The widest threshold is checked first, so a width of exactly 1100 is Desktop, 760 is Tablet
    // and 759.9 is Phone.
    if (width >= desktopMinimumWidth)
        return Layout::Desktop;
    if (width >= tabletMinimumWidth)
        return Layout::Tablet;
    return Layout::Phone;
}

qreal MailboxLayoutRules::insightsWidthAfterDrag(qreal width, qreal deltaX)
{
    // Because deltaX is subtracted, a drag to the left (negative) widens the column. For example,
    // 300 with −200 gives 500, which clamps to 420.
    return std::clamp(width - deltaX, insightsMinimumWidth, insightsMaximumWidth);
}

int MailboxLayoutRules::phoneDestinationIndex(MailFolder folder)
{
    // phoneDestinationFolder is the inverse of this for the four bar folders. Any other folder
    // lands on slot 0, which is Inbox.
    switch (folder) {
    case MailFolder::sent:
        return 1;
    case MailFolder::drafts:
        return 2;
    case MailFolder::settings:
        return 3;
    default:
        return 0;
    }
}

MailFolder MailboxLayoutRules::phoneDestinationFolder(int index)
{
    switch (index) {
    case 1:
        return MailFolder::sent;
    case 2:
        return MailFolder::drafts;
    case 3:
        return MailFolder::settings;
    default:
        return MailFolder::inbox;
    }
}

QString MailboxLayoutRules::avatarLetter(const QString &name)
{
    if (name.isEmpty())
        return u"R"_s;
    // Cutting at the first grapheme boundary keeps a combined character or a surrogate pair whole.
    // When no boundary is found (end ≤ 0), the whole name is used.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QString MailboxLayoutRules::percentText(double usedPercent)
{
    // std::llround rounds halves away from zero, so 41.5 becomes "42%" and 41.4 becomes "41%".
    return QString::number(std::llround(usedPercent)) + u'%';
}

#pragma once

#include "domain/security_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first five scam reports: the user's own (reporter hidden, no review) or the review queue (reporter
// shown; a pending report offers to confirm or dismiss it).
class ReportEvidenceListModel : public RecordListModel<ScamReportEvidence>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        SenderDomainRole,
        EvidenceTooltipRole,
        StatusRole,
        StatusColorRole,
        ReviewableRole,
    };

    ReportEvidenceListModel(bool showReporter, bool reviewable, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const ScamReportEvidence &report) const override { return report.id; }

private:
    bool m_showReporter;
    bool m_reviewable;
};

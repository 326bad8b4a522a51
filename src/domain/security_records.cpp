/*
 * Reads the reputation, draft-analysis and scam-report answers from backend JSON into records
 * through JsonReader, one reader per object. A missing trust score becomes 100 and a missing risk
 * level "LOW", the same values the records' initialisers hold. A created date missing from an
 * answer becomes the time of reading.
 */
#include "security_records.h"

#include "json_reader.h"

using namespace Qt::StringLiterals;

// The record keeps no address, so the caller has to know which sender the scores describe.
SenderReputation SenderReputation::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    reader.text(u"senderEmail"_s); // accepted, not kept
    return {
        .trustScore = reader.whole(u"trustScore"_s, 100),
        .reportCount = reader.whole(u"reportCount"_s),
    };
}

// A missing "verified" leaves the domain unverified.
DomainReputation DomainReputation::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    reader.text(u"domain"_s); // accepted, not kept
    return {
        .trustScore = reader.whole(u"trustScore"_s, 100),
        .reportCount = reader.whole(u"reportCount"_s),
        .verified = reader.truth(u"verified"_s),
    };
}

// "explanation" is read as a list of texts, one entry per line of the analysis.
ScamAnalysisPreview ScamAnalysisPreview::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .spamScore = reader.whole(u"spamScore"_s),
        .scamScore = reader.whole(u"scamScore"_s),
        .trustScore = reader.whole(u"trustScore"_s, 100),
        .riskLevel = reader.text(u"riskLevel"_s, u"LOW"_s),
        .explanation = reader.texts(u"explanation"_s),
    };
}

// A missing createdAt takes the time of reading, so reading the same answer twice can give unequal
// results under operator==.
ReportScamResult ReportScamResult::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .id = reader.text(u"id"_s),
        .reportCount = reader.whole(u"reportCount"_s),
        .confidenceScore = reader.whole(u"confidenceScore"_s),
        .createdAt = reader.dateOrNow(u"createdAt"_s),
    };
}

// A report without "status" counts as "PENDING". The review fields below are read, but the record
// has no members for them.
ScamReportEvidence ScamReportEvidence::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Accepted, not kept.
    reader.text(u"reviewedByEmail"_s);
    reader.text(u"reviewedAt"_s);
    reader.text(u"reviewNote"_s);
    return {
        .id = reader.text(u"id"_s),
        .emailId = reader.text(u"emailId"_s),
        .reporterEmail = reader.text(u"reporterEmail"_s),
        .senderEmail = reader.text(u"senderEmail"_s),
        .senderDomain = reader.text(u"senderDomain"_s),
        .subject = reader.text(u"subject"_s),
        .reason = reader.text(u"reason"_s),
        .evidence = reader.text(u"evidence"_s),
        .status = reader.text(u"status"_s, u"PENDING"_s),
        .createdAt = reader.dateOrNow(u"createdAt"_s),
    };
}

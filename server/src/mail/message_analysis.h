// Runs the security analyser on stored messages and drafts, with the reputation, report counts and
// trust lists it needs from the database.
#pragma once

#include "analysis/analysis_types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace roruvidor::server {

class Connection;
class Database;

struct DraftFields
{
    std::string senderEmail;
    std::string senderName;
    std::string subject;
    std::string body;
    std::string language = "en";
};

// Fills the database-backed inputs (reputation, reports, verified companies, trusted domains).
// `authenticatedDomain` is the stored message's (empty for drafts and unauthenticated mail).
void addKnowledge(Connection &connection, analysis::AnalysisInput &input,
                  const std::string &authenticatedDomain = {});

analysis::AnalysisResult analyzeDraft(Connection &connection, const DraftFields &draft);

struct StoredAnalysis
{
    analysis::AnalysisResult english;
    analysis::AnalysisResult chinese;
};

// Runs the analyser on a stored message in both languages, with what the database knows (reputation, the
// user's kept mail, the learning filter); nothing when the message is gone.
std::optional<StoredAnalysis> analyseStoredMessage(Connection &reader, std::int64_t messageId);

// Stores the analysis; arriving mail that reads as spam is filed into Spam on its first analysis.
void saveAnalysis(Connection &writer, std::int64_t messageId, const StoredAnalysis &analysis);

// Analyses the message in both languages and stores the result; false when the message is gone.
bool analyzeStoredMessage(Database &database, std::int64_t messageId);

} // namespace roruvidor::server

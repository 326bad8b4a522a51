/*
 * Gives AnalysisResult its signal lookup and maps the risk and verification enums to wire names;
 * an out-of-range value falls back to LOW or NONE.
 */
#include "analysis_types.h"

#include <algorithm>

namespace roruvidor::analysis {

bool AnalysisResult::hasSignal(SignalKind kind) const
{
    // A linear search over the fired signals.
    return std::find(signals.begin(), signals.end(), kind) != signals.end();
}

std::string_view riskLevelName(RiskLevel level)
{
    switch (level) {
    case RiskLevel::Low:
        return "LOW";
    case RiskLevel::Medium:
        return "MEDIUM";
    case RiskLevel::High:
        return "HIGH";
    case RiskLevel::Critical:
        return "CRITICAL";
    }
    return "LOW";
}

std::string_view verificationLevelName(VerificationLevel level)
{
    switch (level) {
    case VerificationLevel::None:
        return "NONE";
    case VerificationLevel::Blue:
        return "BLUE";
    case VerificationLevel::Gold:
        return "GOLD";
    }
    return "NONE";
}

} // namespace roruvidor::analysis

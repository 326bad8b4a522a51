// The plain HTML pages of the demo provider: the consent form with Approve and Deny, and the pages that
// end a decision. Every value put into a page is escaped.
#pragma once

#include <string>

namespace roruvidor::server {

struct ConsentForm
{
    std::string state;
    std::string language;     // "en" or "zh"
    std::string linkForEmail; // the signed-in user a mailbox is linked to; empty for a sign-in
    std::string enteredEmail; // kept after a failed attempt
    std::string error;        // shown above the form
    std::string userCode;     // the short code the starting client shows too
};

std::string consentPage(const ConsentForm &form);

// A page with one title and one sentence, for the end of a decision and for invalid requests.
std::string noticePage(const std::string &language, const std::string &title, const std::string &text);

// The text of a fixed page message in the language.
std::string consentText(const std::string &language, const std::string &key);

} // namespace roruvidor::server

/*
 * Renders the demo provider's HTML pages. consentText picks a fixed message in English or Chinese,
 * page wraps an escaped title and a ready-made body in a styled document, consentPage builds the
 * Approve/Deny form from a ConsentForm, and noticePage shows a single sentence. Every form value
 * and every message passes through escapeHtml before it is joined to the markup. page inserts its
 * content argument as it stands, so both builders escape everything they put into it. The form
 * posts back to the authorize path, carrying the request's state in a hidden field.
 */
#include "oauth/consent_page.h"

#include "http/percent_encoding.h"

#include <map>

namespace roruvidor::server {

std::string consentText(const std::string &language, const std::string &key)
{
    // The map is built once, on the first call, as a function-local static; in each pair the first
    // text is English and the second Chinese.
    static const std::map<std::string, std::pair<std::string, std::string>> texts{
        {"title", {"RoruvIdor Demo sign-in", "RoruvIdor 演示登录"}},
        {"signInIntro",
         {"RoruvIdor asks to sign you in with your account on this server.",
          "RoruvIdor 请求使用你在此服务器上的账户登录。"}},
        {"linkIntro",
         {"RoruvIdor asks to link another mailbox to ", "RoruvIdor 请求为以下账户绑定另一个邮箱："}},
        {"email", {"Email", "邮箱"}},
        {"password", {"Password", "密码"}},
        {"mailbox", {"Mailbox address to link", "要绑定的邮箱地址"}},
        {"ownPassword", {"Your RoruvIdor password", "你的 RoruvIdor 密码"}},
        {"codeLabel", {"Code of this request: ", "此请求的代码："}},
        {"codeHint",
         {"Only approve a request you have just started yourself. RoruvIdor shows you the same code.",
          "只同意你自己刚刚发起的请求。RoruvIdor 会向你显示相同的代码。"}},
        {"approve", {"Approve", "同意"}},
        {"deny", {"Deny", "拒绝"}},
        {"invalidTitle", {"Sign-in request not valid", "登录请求无效"}},
        {"invalidText",
         {"This sign-in request has expired or was already used. Start again from RoruvIdor.",
          "此登录请求已过期或已被使用。请在 RoruvIdor 中重新开始。"}},
        {"approvedTitle", {"Access approved", "已同意授权"}},
        {"approvedText",
         {"You can close this window and return to RoruvIdor.", "你可以关闭此窗口并返回 RoruvIdor。"}},
        {"deniedTitle", {"Access denied", "已拒绝授权"}},
        {"deniedText",
         {"RoruvIdor was not given access. You can close this window.",
          "RoruvIdor 未获得授权。你可以关闭此窗口。"}},
        {"badCredentials", {"Invalid email or password.", "邮箱或密码错误。"}},
        {"badPassword", {"The password is not correct.", "密码不正确。"}},
        {"tooMany",
         {"Too many failed attempts. Wait a minute and try again.", "失败次数过多。请稍等一分钟再试。"}},
        {"badAddress", {"Enter a valid email address.", "请输入有效的邮箱地址。"}},
        {"addressTaken",
         {"This address belongs to another RoruvIdor user.", "此地址属于另一位 RoruvIdor 用户。"}},
    };
    const auto found = texts.find(key);
    // An unknown key returns the key itself, so a misspelt key shows up as its raw name on the
    // page instead of failing.
    if (found == texts.end())
        return key;
    // Only exactly "zh" selects Chinese; any other value, including "zh-CN", "fr" or an empty
    // string, gets English.
    return language == "zh" ? found->second.second : found->second.first;
}

namespace {

std::string page(const std::string &language, const std::string &title, const std::string &content)
{
    // The lang attribute follows the same rule as consentText, with "zh" becoming "zh-CN". The
    // title is escaped for both <title> and <h1>, but content goes in unescaped, so callers must
    // escape what they put into it.
    return "<!DOCTYPE html>\n<html lang=\"" + std::string(language == "zh" ? "zh-CN" : "en") +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\">"
           "<title>" +
           escapeHtml(title) +
           "</title><style>"
           "body{font-family:sans-serif;background:#f4f3fb;color:#1d1b2c;display:flex;justify-content:center;"
           "padding:48px 16px;margin:0}"
           "main{background:#fff;border-radius:18px;padding:32px;max-width:420px;width:100%;"
           "box-shadow:0 8px 24px rgba(0,0,0,.08)}"
           "h1{font-size:22px;margin:0 0 12px}label{display:block;margin:16px 0 "
           "6px;font-size:14px;color:#737b96}"
           "input{width:100%;box-sizing:border-box;padding:10px;border:1px solid #d6d4e4;border-radius:10px;"
           "font-size:15px}"
           ".actions{display:flex;gap:12px;margin-top:24px}"
           "button{flex:1;padding:12px;border-radius:12px;border:0;font-size:15px;cursor:pointer}"
           ".approve{background:#5b45e8;color:#fff}.deny{background:#eceaf6;color:#1d1b2c}"
           ".code{font-family:monospace;font-size:20px;letter-spacing:2px}"
           ".error{background:#fdecec;color:#b42318;padding:10px;border-radius:10px;margin-top:12px}"
           "</style></head><body><main><h1>" +
           escapeHtml(title) + "</h1>" + content + "</main></body></html>\n";
}

} // namespace

std::string consentPage(const ConsentForm &form)
{
    const std::string &language = form.language;
    // A non-empty linkForEmail switches to linking mode: the intro names that account in bold, and
    // the field labels ask for the mailbox and the user's own password.
    const bool link = !form.linkForEmail.empty();
    std::string content = "<p>" +
                          (link ? escapeHtml(consentText(language, "linkIntro")) + "<strong>" +
                                      escapeHtml(form.linkForEmail) + "</strong>"
                                : escapeHtml(consentText(language, "signInIntro"))) +
                          "</p>";
    // The code paragraph appears only when the request has a user code, so the person can compare
    // it with the one the client shows.
    if (!form.userCode.empty())
        content += "<p>" + escapeHtml(consentText(language, "codeLabel")) + "<strong class=\"code\">" +
                   escapeHtml(form.userCode) + "</strong></p><p>" +
                   escapeHtml(consentText(language, "codeHint")) + "</p>";
    if (!form.error.empty())
        content += "<div class=\"error\" role=\"alert\">" + escapeHtml(form.error) + "</div>";
    // The state travels in a hidden input so the POST handler can find the request again. After a
    // failed attempt only the email is prefilled; the password field is always empty.
    // formnovalidate on Deny lets the browser submit without the required email and password.
    content +=
        "<form method=\"post\" action=\"/api/v1/oauth/demo/authorize\">"
        "<input type=\"hidden\" name=\"state\" value=\"" +
        escapeHtml(form.state) + "\"><label for=\"email\">" +
        escapeHtml(consentText(language, link ? "mailbox" : "email")) +
        "</label><input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" required "
        "value=\"" +
        escapeHtml(form.enteredEmail) + "\"><label for=\"password\">" +
        escapeHtml(consentText(language, link ? "ownPassword" : "password")) +
        "</label><input id=\"password\" name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\" required>"
        "<div class=\"actions\"><button class=\"deny\" type=\"submit\" name=\"decision\" value=\"deny\" "
        "formnovalidate>" +
        escapeHtml(consentText(language, "deny")) +
        "</button><button class=\"approve\" type=\"submit\" name=\"decision\" value=\"approve\">" +
        escapeHtml(consentText(language, "approve")) + "</button></div></form>";
    // The title is escaped inside page, so it is passed here unescaped.
    return page(language, consentText(language, "title"), content);
}

std::string noticePage(const std::string &language, const std::string &title, const std::string &text)
{
    // The text is escaped here, and the title is escaped by page.
    return page(language, title, "<p>" + escapeHtml(text) + "</p>");
}

} // namespace roruvidor::server

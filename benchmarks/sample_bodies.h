#pragma once

#include <QString>

namespace SampleBodies {

using namespace Qt::StringLiterals;

// About `size` UTF-16 code units of newsletter-like HTML: paragraphs, inline tags, entities, links,
// pictures, a table, a style block and some Chinese text.
inline QString html(qsizetype size)
{
    const QString block =
        u"<div class=\"section\"><h2>Weekly update</h2>\r\n<p>Dear customer, your <b>quarterly "
        u"statement</b> is ready&nbsp;&amp; waiting. Review it at "
        u"<a href=\"https://portal.example.com/statements/2024-q2?ref=mail\">https://portal.example.com/"
        u"statements</a>. &lt;Important&gt;: never share your code.<br/>"
        u"\u8BF7\u67E5\u6536\u60A8\u7684\u5B63\u5EA6\u5BF9\u8D26\u5355\u3002</p>\r\n"
        u"<table><tr><td style=\"padding:4px\">Balance</td><td>1,234.56 EUR</td></tr></table>\r\n"
        u"<p>https://cdn.example.com/banner.png<br>  https://news.example.org/unsubscribe?id=42!</p>"
        u"<style>.x{color:red}</style><ul><li>One</li><li>Two\t\tthree</li></ul></div>\n\n\n"_s;
    QString body = u"<html><body>"_s;
    body.reserve(size + block.size());
    while (body.size() < size)
        body += block;
    return body + u"</body></html>"_s;
}

} // namespace SampleBodies

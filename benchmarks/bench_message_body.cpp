// Normalising and segmenting message bodies: real-looking HTML of 100 KB, 1 MB and 8 MB, and 1 MB of
// hostile input ("<" and "<p" without a closing ">"). Prints the minimum and median wall time of
// repeated runs. Goals: 1 MB of HTML within 20 ms, 8 MB within 8.5 times the 1 MB time, the hostile
// inputs within 2 times the HTML of the same size. For scale, the pattern form of the same rules is
// timed on small hostile inputs.

#include "body_pattern_reference.h"
#include "message_body_formatter.h"
#include "message_body_segment.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// About `size` UTF-16 code units of newsletter-like HTML: paragraphs, inline tags, entities, links,
// pictures, a table, a style block and some Chinese text.
QString htmlBody(qsizetype size)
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

struct Timing
{
    double minimumMs;
    double medianMs;
};

Timing measure(const std::function<void()> &run, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

qsizetype segmentsOf(const QString &body)
{
    return MessageBodySegment::parse(MessageBodyFormatter::normalize(body)).size();
}

Timing report(const char *name, const QString &body, int rounds)
{
    qsizetype segments = 0;
    const Timing timing = measure([&] { segments = segmentsOf(body); }, rounds);
    std::printf("%-34s %9lld chars %8lld segments  min %9.2f ms  median %9.2f ms\n", name,
                static_cast<long long>(body.size()), static_cast<long long>(segments), timing.minimumMs,
                timing.medianMs);
    return timing;
}

} // namespace

int main()
{
    constexpr qsizetype megabyte = 1024 * 1024;
    std::printf("normalize + parse (linear scanners)\n");
    report("HTML 100 KB", htmlBody(100 * 1024), 31);
    const Timing html1 = report("HTML 1 MB", htmlBody(megabyte), 15);
    const Timing html8 = report("HTML 8 MB", htmlBody(8 * megabyte), 5);
    const Timing lessThan = report("1 MB of <", QString(megabyte, u'<'), 15);
    const Timing openTags = report("1 MB of <p", u"<p"_s.repeated(megabyte / 2), 15);
    report("1 MB of </div", u"</div"_s.repeated(megabyte / 5), 15);
    report("1 MB of <br + spaces", u"<br  "_s.repeated(megabyte / 5), 15);
    std::printf("8 MB / 1 MB HTML: %.2f (goal <= 8.5)\n", html8.medianMs / html1.medianMs);
    std::printf("1 MB of < / 1 MB HTML: %.2f, 1 MB of <p / 1 MB HTML: %.2f (goal <= 2)\n",
                lessThan.medianMs / html1.medianMs, openTags.medianMs / html1.medianMs);

    std::printf("\nthe same rules as regular expressions, for scale\n");
    for (const qsizetype size : {8 * 1024, 16 * 1024, 32 * 1024}) {
        const QString hostileTags = u"<p"_s.repeated(size / 2);
        // An address holding a long run of trailing-punctuation characters that does not end it.
        const QString hostileAddress = u"https://a.example/"_s + u".,"_s.repeated(size / 2) + u'x';
        const Timing tags =
            measure([&] { BodyPatternReference::parse(BodyPatternReference::normalize(hostileTags)); }, 3);
        const Timing address = measure([&] { BodyPatternReference::parse(hostileAddress); }, 3);
        const Timing linearAddress = measure([&] { MessageBodySegment::parse(hostileAddress); }, 3);
        std::printf("%3lld KB: patterns on <p %8.2f ms; patterns on a punctuated address %8.2f ms "
                    "(scanner %6.2f ms)\n",
                    static_cast<long long>(size / 1024), tags.medianMs, address.medianMs,
                    linearAddress.medianMs);
    }
    const QString html = htmlBody(megabyte);
    const Timing patternHtml =
        measure([&] { BodyPatternReference::parse(BodyPatternReference::normalize(html)); }, 5);
    std::printf("patterns, HTML 1 MB                     min %9.2f ms  median %9.2f ms\n",
                patternHtml.minimumMs, patternHtml.medianMs);
    return 0;
}

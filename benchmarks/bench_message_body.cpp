// Normalising and segmenting message bodies: real-looking HTML of 100 KB, 1 MB and 8 MB, and 1 MB of
// hostile input ("<" and "<p" without a closing ">"). Prints the minimum and median wall time of
// repeated runs. Goals: 1 MB of HTML within 20 ms, 8 MB within 8.5 times the 1 MB time, the hostile
// inputs within 2 times the HTML of the same size. For scale, the pattern form of the same rules is
// timed on small hostile inputs.

#include "body_pattern_reference.h"
#include "message_body_formatter.h"
#include "message_body_segment.h"
#include "sample_bodies.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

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
    report("HTML 100 KB", SampleBodies::html(100 * 1024), 31);
    const Timing html1 = report("HTML 1 MB", SampleBodies::html(megabyte), 15);
    const Timing html8 = report("HTML 8 MB", SampleBodies::html(8 * megabyte), 5);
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
    const QString html = SampleBodies::html(megabyte);
    const Timing patternHtml =
        measure([&] { BodyPatternReference::parse(BodyPatternReference::normalize(html)); }, 5);
    std::printf("patterns, HTML 1 MB                     min %9.2f ms  median %9.2f ms\n",
                patternHtml.minimumMs, patternHtml.medianMs);
    return 0;
}

// Measures the analyser on a folder of real mail: DIR/ham/*.eml (legitimate) and DIR/spam/*.eml. Each
// file is read with the server's own .eml import and stored as one user's arriving mail in a scratch
// database; the messages are analysed oldest first through the server's own stored-message analysis (so a
// sender seen in mail kept before counts, as it would in the user's mailbox), and the scores are summed up
// as the figures a spam filter is judged by. Not a test: it prints numbers for people to compare.
//
//   roruvidor-corpus-eval DIR [--split all|odd|even] [--learn FRACTION] [--scores FILE] [--rules]
//
// --learn marks the oldest FRACTION (0 to 1) of each class as the user would, Spam or Not spam, through
// the code the message routes use, and scores only the rest.
// --split keeps every file, or only those at odd or even positions of each sorted folder (so rules can
// be tuned on one half and checked on the other). --scores writes one line per message (file, label,
// spam score, scam score, risk level, brand warning, signals, spam rules, date, sender, the learning filter's
// probability or -1) for a closer look; --rules
// prints how often each spam rule fires in legitimate mail and in spam.
#include "accounts/eml_import.h"
#include "analysis/security_analyzer.h"
#include "db/database.h"
#include "mail/analysed_headers.h"
#include "mail/message_analysis.h"
#include "mail/message_store.h"
#include "mail/spam_learning.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using roruvidor::analysis::AnalysisInput;
using roruvidor::analysis::AnalysisResult;
using roruvidor::analysis::RiskLevel;

// One message of the corpus: its file name, its label, what the analyser reads, and the result
// filled in once it has been scored. Fields after `result` are set while the scratch mailbox is
// built.
struct Sample
{
    std::string file;
    bool spam = false;
    AnalysisInput input;
    AnalysisResult result;
    // The parsed date in milliseconds, or 0 when the file has none. Main sorts on it, so undated
    // messages come first and are the first to be learned.
    std::int64_t date = 0;
    // Zero until insertMessage stores the sample in the scratch database. Both analysis and
    // learning look the message up by this id.
    std::int64_t messageId = 0;
    bool learned = false; // marked by the user, not scored
};

// Defaults give every file, nothing learned, no scores file and no rule table.
struct Options
{
    fs::path folder;
    std::string split = "all";
    std::optional<fs::path> scoresFile;
    bool rules = false;
    double learn = 0;
};

// Any unknown flag, a flag without its value, a second folder or a missing folder gives nullopt,
// and main then prints the usage and exits with 2. For example "DIR --learn 0.3 --rules" parses,
// while "DIR --learn 1.5", "DIR --learn 0.3x" and "DIR --split" alone do not.
std::optional<Options> parseArguments(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The value is taken with ++i only when one follows. A trailing "--split" falls through to
        // the final branch, because it starts with '-'.
        if ((argument == "--split" || argument == "--scores") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--scores") {
                options.scoresFile = value;
            } else if (value == "all" || value == "odd" || value == "even") {
                options.split = value;
            } else {
                return std::nullopt;
            }
        } else if (argument == "--learn" && i + 1 < argc) {
            char *end = nullptr;
            options.learn = std::strtod(argv[++i], &end);
            // *end != '\0' rejects trailing text after the number. The negated range test also
            // rejects NaN, since every comparison with NaN is false.
            if (end == nullptr || *end != '\0' || !(options.learn >= 0 && options.learn <= 1)) {
                return std::nullopt;
            }
        } else if (argument == "--rules") {
            options.rules = true;
        } else if (!argument.empty() && argument[0] != '-' && options.folder.empty()) {
            options.folder = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.empty()) {
        return std::nullopt;
    }
    return options;
}

// Only regular files ending in .eml are kept, sorted by path so a split picks the same files on
// every run. With a.eml, b.eml, c.eml and d.eml, "odd" keeps a and c (indices 0 and 2) and "even"
// keeps b and d.
std::vector<fs::path> emlFiles(const fs::path &folder, const std::string &split)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (split == "all") {
        return files;
    }
    std::vector<fs::path> kept;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if ((i % 2 == 0) == (split == "odd")) { // the 1st, 3rd, ... file is "odd"
            kept.push_back(files[i]);
        }
    }
    return kept;
}

// Binary mode hands the bytes to parseEml without line-ending translation. A file that cannot be
// opened yields an empty string.
std::string readFile(const fs::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The same fields the account sync takes from a parsed file.
AnalysisInput inputOf(const roruvidor::server::ParsedMessage &parsed)
{
    // Attachments keep only their name and content type, which is all AnalysisInput takes from
    // them.
    AnalysisInput input;
    input.senderEmail = parsed.senderEmail;
    input.senderName = parsed.senderName;
    input.replyTo = parsed.replyTo;
    input.recipient = parsed.to;
    input.subject = parsed.subject;
    input.body = parsed.body;
    input.headers = parsed.headers;
    for (const roruvidor::server::ParsedAttachment &attachment : parsed.attachments) {
        input.attachments.push_back({attachment.fileName, attachment.contentType});
    }
    return input;
}

// An empty whole gives 0 rather than dividing by zero, e.g. percent(3, 0) is 0 and percent(3, 200)
// is 1.5.
double percent(std::size_t part, std::size_t whole)
{
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Probability that a random spam message scores above a random legitimate one (ties count half).
double rocArea(const std::vector<int> &spamScores, const std::vector<int> &hamScores)
{
    // Histogram of legitimate scores, clamped to 0..100. This lets each spam score be ranked in
    // constant time instead of being compared with every legitimate score.
    std::vector<long long> hamAt(102, 0);
    for (const int score : hamScores) {
        ++hamAt[static_cast<std::size_t>(std::clamp(score, 0, 100))];
    }
    // hamBelow[s] counts legitimate scores strictly below s. It is a prefix sum of hamAt shifted
    // by one, so hamBelow[0] is 0.
    std::vector<long long> hamBelow(102, 0);
    for (std::size_t s = 1; s < hamBelow.size(); ++s) {
        hamBelow[s] = hamBelow[s - 1] + hamAt[s - 1];
    }
    double wins = 0;
    for (const int score : spamScores) {
        const auto s = static_cast<std::size_t>(std::clamp(score, 0, 100));
        // A spam score beats every lower legitimate score and ties count half. With spam {80} and
        // legitimate {20, 80}: wins = 1 + 0.5 = 1.5 over 2 pairs, giving 0.75.
        wins += static_cast<double>(hamBelow[s]) + 0.5 * static_cast<double>(hamAt[s]);
    }
    const double pairs = static_cast<double>(spamScores.size()) * static_cast<double>(hamScores.size());
    // With no spam or no legitimate mail there are no pairs, and 0 is reported.
    return pairs == 0 ? 0.0 : wins / pairs;
}

// The lowest threshold (score >= threshold is flagged) that flags at most maxHamShare of the
// legitimate mail, and the share of spam it catches.
void printCatchAt(const std::vector<int> &spamScores, const std::vector<int> &hamScores, double maxHamPercent)
{
    // Thresholds rise from 0, and the first one whose legitimate share fits is printed, which is
    // then the highest catch rate that limit allows. Legitimate {10, 50, 90} at 1 %: every
    // threshold up to 90 flags at least 33 %, so 91 is printed. If no threshold fits, nothing is
    // printed.
    for (int threshold = 0; threshold <= 101; ++threshold) {
        const auto atLeast = [threshold](const std::vector<int> &scores) {
            return static_cast<std::size_t>(
                std::count_if(scores.begin(), scores.end(), [threshold](int s) { return s >= threshold; }));
        };
        const double hamShare = percent(atLeast(hamScores), hamScores.size());
        if (hamShare <= maxHamPercent) {
            std::printf(
                "    spam caught at <= %.1f %% legitimate flagged: %5.1f %% (score >= %d flags %.2f %% "
                "of legitimate)\n",
                maxHamPercent, percent(atLeast(spamScores), spamScores.size()), threshold, hamShare);
            return;
        }
    }
}

void printScore(const char *name, const std::vector<Sample> &samples,
                const std::function<int(const AnalysisResult &)> &score)
{
    // Scores are split by label through `score`, so the same reporting serves spamScore and
    // scamScore.
    std::vector<int> spamScores;
    std::vector<int> hamScores;
    for (const Sample &sample : samples) {
        (sample.spam ? spamScores : hamScores).push_back(score(sample.result));
    }
    std::printf("  %s: ROC area %.4f\n", name, rocArea(spamScores, hamScores));
    printCatchAt(spamScores, hamScores, 0.5);
    printCatchAt(spamScores, hamScores, 1.0);
    printCatchAt(spamScores, hamScores, 5.0);
}

// Shares are counted over the messages of one class only. atLevel is indexed by the risk level's
// integer value, and its four slots are printed as LOW to CRITICAL.
void printShares(const char *label, const std::vector<Sample> &samples, bool spam)
{
    std::size_t total = 0;
    std::size_t brand = 0;
    std::size_t filed = 0;
    std::size_t mediumOrFiled = 0;
    std::vector<std::size_t> atLevel(4, 0);
    for (const Sample &sample : samples) {
        if (sample.spam != spam) {
            continue;
        }
        ++total;
        ++atLevel[static_cast<std::size_t>(sample.result.riskLevel)];
        brand += sample.result.brandWarning ? 1 : 0;
        const bool isFiled = roruvidor::analysis::isFiledAsSpam(sample.result);
        filed += isFiled ? 1 : 0;
        // A message that is both filed and Medium or worse is counted once here.
        mediumOrFiled += (isFiled || sample.result.riskLevel >= RiskLevel::Medium) ? 1 : 0;
    }
    // For legitimate mail only, a second pass splits files named "hard-*" from the rest. Each
    // group is reported with its own filing rate, and for the hard ones also the share that
    // reaches spamScore 100.
    if (!spam) {
        std::size_t hard = 0;
        std::size_t hardFiled = 0;
        std::size_t hardFull = 0;
        std::size_t other = 0;
        std::size_t otherFiled = 0;
        for (const Sample &sample : samples) {
            if (sample.spam) {
                continue;
            }
            const bool isFiled = roruvidor::analysis::isFiledAsSpam(sample.result);
            if (sample.file.starts_with("hard-")) {
                ++hard;
                hardFiled += isFiled ? 1 : 0;
                hardFull += sample.result.spamScore >= 100 ? 1 : 0;
            } else {
                ++other;
                otherFiled += isFiled ? 1 : 0;
            }
        }
        std::printf("  legitimate commercial (hard-*, %zu): filed as spam %.2f %%, spamScore 100 %.2f %%; "
                    "other legitimate (%zu): filed as spam %.2f %%\n",
                    hard, percent(hardFiled, hard), percent(hardFull, hard), other,
                    percent(otherFiled, other));
    }
    std::printf(
        "  %s (%zu): LOW %.2f %%, MEDIUM %.2f %%, HIGH %.2f %%, CRITICAL %.2f %%; brandWarning %.2f %%;\n"
        "    filed as spam (spamScore >= %d) %.2f %%; MEDIUM or worse or filed %.2f %%\n",
        label, total, percent(atLevel[0], total), percent(atLevel[1], total), percent(atLevel[2], total),
        percent(atLevel[3], total), percent(brand, total), roruvidor::analysis::kSpamFolderThreshold,
        percent(filed, total), percent(mediumOrFiled, total));
}

// How often each spam rule fires in legitimate mail and in spam: the evidence behind its points.
void printRuleRates(const std::vector<Sample> &samples)
{
    // `names` keeps rules in the order they first appear, so the table follows first appearance
    // rather than the map's order. `fired` holds a pair of counts per rule.
    std::vector<std::string_view> names;
    std::map<std::string_view, std::pair<std::size_t, std::size_t>> fired; // legitimate, spam
    std::size_t hams = 0;
    for (const Sample &sample : samples) {
        hams += sample.spam ? 0 : 1;
        for (const std::string_view rule : sample.result.spamRules) {
            if (fired.count(rule) == 0) {
                names.push_back(rule);
            }
            // operator[] creates a zeroed pair for a rule seen for the first time.
            auto &[ham, spam] = fired[rule];
            ++(sample.spam ? spam : ham);
        }
    }
    std::printf("  spam rules (share of legitimate / of spam that fire them):\n");
    for (const std::string_view name : names) {
        std::printf("    %-28.*s %6.2f %% / %6.2f %%\n", static_cast<int>(name.size()), name.data(),
                    percent(fired[name].first, hams), percent(fired[name].second, samples.size() - hams));
    }
}

// Tab-separated columns in the order listed in the usage notes. Signals are written as their
// integer values separated by spaces, and rules are each followed by ';'. The brand column is "-"
// when no brand warning was raised.
void writeScores(const fs::path &path, const std::vector<Sample> &samples)
{
    std::ofstream out(path);
    for (const Sample &sample : samples) {
        // Learned samples were marked by the user, not scored, so they get no line.
        if (sample.learned) {
            continue;
        }
        out << sample.file << '\t' << (sample.spam ? "spam" : "ham") << '\t' << sample.result.spamScore
            << '\t' << sample.result.scamScore << '\t'
            << roruvidor::analysis::riskLevelName(sample.result.riskLevel) << '\t'
            << (sample.result.brandWarning ? sample.result.impersonatedBrand : "-") << '\t';
        for (const auto kind : sample.result.signals) {
            out << static_cast<int>(kind) << ' ';
        }
        out << '\t';
        for (const std::string_view rule : sample.result.spamRules) {
            out << rule << ';';
        }
        out << '\t' << sample.date << '\t' << sample.input.senderEmail << '\t'
            << sample.result.learnedProbability << '\n';
    }
}

// Seconds per analysis of a body of `bytes` built from the corpus's own legitimate text.
double secondsPerAnalysis(const std::vector<Sample> &samples, std::size_t bytes)
{
    // Sender, headers and attachments come from the first legitimate sample that has a body; only
    // the body is replaced.
    AnalysisInput input;
    for (const Sample &sample : samples) {
        if (!sample.spam && !sample.input.body.empty()) {
            input = sample.input;
            break;
        }
    }
    std::string body;
    // Bodies are joined cyclically, each followed by a newline, until the length is reached, then
    // cut to exactly `bytes`. With 30 KB bodies, four are joined and cut to 102400 bytes. With no
    // samples, resize fills the body with NUL bytes.
    for (std::size_t i = 0; body.size() < bytes && !samples.empty(); ++i) {
        body += samples[i % samples.size()].input.body;
        body += '\n';
    }
    body.resize(bytes);
    input.body = std::move(body);
    // Bodies over 1 MB run 3 rounds instead of 20 to keep the measurement short, and the average
    // per round is returned.
    const int rounds = bytes > 1'000'000 ? 3 : 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        const AnalysisResult result = roruvidor::analysis::analyzeMessage(input);
        // The result is read so each call's output is used.
        if (result.spamScore < 0) {
            std::puts("impossible");
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

// Loads and parses both folders, builds one user's mailbox in a scratch database, and learns the
// oldest share. It scores the rest through the stored-message path, then times the bare analyser
// and prints the figures.
int main(int argc, char **argv)
{
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s DIR [--split all|odd|even] [--learn FRACTION] [--scores FILE] [--rules]\n"
                     "  DIR holds ham/*.eml (legitimate) and spam/*.eml\n",
                     argv[0]);
        // Exit code 2 means bad arguments; 1 means a class folder is missing.
        return 2;
    }
    std::vector<Sample> samples;
    std::size_t unreadable = 0;
    // Legitimate mail is loaded before spam. After the stable date sort, legitimate messages
    // therefore come first among equal dates.
    for (const bool spam : {false, true}) {
        const fs::path folder = options->folder / (spam ? "spam" : "ham");
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            std::fprintf(stderr, "corpus-eval: %s is not a folder\n", folder.c_str());
            return 1;
        }
        for (const fs::path &file : emlFiles(folder, options->split)) {
            const auto parsed = roruvidor::server::parseEml(readFile(file));
            if (!parsed) {
                ++unreadable; // the import would refuse it too
                continue;
            }
            // The result stays empty and messageId stays 0 until the scratch database is built.
            samples.push_back({file.filename().string(),
                               spam,
                               inputOf(*parsed),
                               {},
                               parsed->dateMillis.value_or(0),
                               0,
                               false});
        }
    }
    // One user's mailbox in a scratch database; the mail arrives as an account sync would store it.
    const fs::path scratch =
        fs::temp_directory_path() / ("roruvidor-corpus-eval-" + std::to_string(getpid()));
    // The folder name carries the process id. It is cleared first so that a folder left under the
    // same id does not leak old rows into this run.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::size_t learnedSpam = 0;
    std::size_t learnedHam = 0;
    double seconds = 0;
    std::size_t scored = 0;
    {
        roruvidor::server::Database database(
            roruvidor::server::DatabaseLocation::sqliteFile(scratch / "eval.db"));
        // Messages are inserted and later learned in arrival order, so ids rise with dates. The
        // stable sort keeps folder order among equal dates.
        std::stable_sort(samples.begin(), samples.end(),
                         [](const Sample &a, const Sample &b) { return a.date < b.date; });
        // All rows are written in one write call. The user and account are fixed rows, and every
        // sample becomes an imported message of that account.
        const std::int64_t userId = database.write([&](roruvidor::server::Connection &writer) {
            const std::int64_t user =
                writer.insert("INSERT INTO users (email, display_name, password_hash, created_at) "
                              "VALUES ('reader@corpus.test', 'Reader', '-', 0) RETURNING id");
            const std::int64_t account = writer.insert(
                "INSERT INTO mail_accounts (user_id, email, display_name, username, created_at, "
                "updated_at) VALUES (?1, 'reader@corpus.test', 'Reader', 'reader', 0, 0) RETURNING id",
                user);
            for (Sample &sample : samples) {
                roruvidor::server::NewMessage message;
                message.userId = user;
                message.accountId = account;
                message.senderName = sample.input.senderName;
                message.senderEmail = sample.input.senderEmail;
                message.recipient = sample.input.recipient;
                message.replyTo = sample.input.replyTo;
                message.subject = sample.input.subject;
                message.body = sample.input.body;
                message.receivedAt = sample.date;
                message.origin = "import";
                message.analysedHeaders = roruvidor::server::headerLines(sample.input.headers);
                sample.messageId = roruvidor::server::insertMessage(writer, message);
                for (const auto &attachment : sample.input.attachments) {
                    // Attachment rows carry only name and type; size is 0 and the storage name is
                    // derived from the message id and file name.
                    writer
                        .query("INSERT INTO attachments (message_id, user_id, file_name, content_type, size, "
                               "storage_name, created_at) VALUES (?1, ?2, ?3, ?4, 0, ?5, 0)",
                               sample.messageId, user, attachment.fileName, attachment.contentType,
                               std::to_string(sample.messageId) + "-" + attachment.fileName)
                        .run();
                }
            }
            return user;
        });
        // The oldest FRACTION of each class is marked, as the user would, once it has arrived.
        for (const bool spam : {false, true}) {
            const auto total = static_cast<std::size_t>(std::count_if(
                samples.begin(), samples.end(), [spam](const Sample &s) { return s.spam == spam; }));
            // The count is truncated: learning 0.25 of 10 legitimate messages marks the 2 oldest,
            // and 0.25 of 3 marks none.
            auto toLearn = static_cast<std::size_t>(options->learn * static_cast<double>(total));
            for (Sample &sample : samples) {
                if (sample.spam == spam && toLearn > 0) {
                    sample.learned = true;
                    --toLearn;
                }
            }
        }
        // Analysis is read in one transaction and saved in a separate write. The English result is
        // what the figures use.
        const auto analyse = [&](Sample &sample) {
            const auto analysis = database.read([&](roruvidor::server::Connection &reader) {
                return roruvidor::server::analyseStoredMessage(reader, sample.messageId);
            });
            database.write([&](roruvidor::server::Connection &writer) {
                roruvidor::server::saveAnalysis(writer, sample.messageId, *analysis);
            });
            sample.result = analysis->english;
        };
        // Learned messages are handled in date order before any scoring. Each is analysed with
        // only what older learned mail taught, and scoring afterwards sees the filter fully
        // trained.
        for (Sample &sample : samples) {
            if (!sample.learned) {
                continue;
            }
            analyse(sample);
            // What the Spam and Not spam actions do: move the message, then teach the filter.
            database.write([&](roruvidor::server::Connection &writer) {
                writer
                    .query(sample.spam ? "UPDATE messages SET folder = 'spam' WHERE id = ?1"
                                       : "UPDATE messages SET folder = 'inbox' WHERE id = ?1",
                           sample.messageId)
                    .run();
                // The folder is updated before learnFromMessage runs, in the same write.
                roruvidor::server::learnFromMessage(writer, userId, sample.messageId, sample.spam);
            });
            (sample.spam ? learnedSpam : learnedHam) += 1;
        }
        // This timing covers only the scored messages, with database reads, saves and the learning
        // filter included.
        const auto start = std::chrono::steady_clock::now();
        for (Sample &sample : samples) {
            if (!sample.learned) {
                analyse(sample);
                ++scored;
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fs::remove_all(scratch);
    // From here on `samples` holds only scored messages; learned ones are set aside.
    std::vector<Sample> learnedSamples;
    std::vector<Sample> scoredSamples;
    for (Sample &sample : samples) {
        (sample.learned ? learnedSamples : scoredSamples).push_back(std::move(sample));
    }
    samples = std::move(scoredSamples);

    // The analyser alone, without the database, on one thread.
    const auto pureStart = std::chrono::steady_clock::now();
    // Timing of the analyser by itself on the same inputs, for comparison with the stored-message
    // rate.
    for (const Sample &sample : samples) {
        if (roruvidor::analysis::analyzeMessage(sample.input).spamScore < 0) {
            std::puts("impossible");
        }
    }
    const double pureSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pureStart).count();

    std::printf("corpus %s, split %s: %zu messages analysed, %zu unreadable; learned first: %zu legitimate, "
                "%zu spam\n",
                options->folder.c_str(), options->split.c_str(), samples.size(), unreadable, learnedHam,
                learnedSpam);
    printScore("spamScore", samples, [](const AnalysisResult &r) { return r.spamScore; });
    printScore("scamScore", samples, [](const AnalysisResult &r) { return r.scamScore; });
    printShares("legitimate", samples, false);
    printShares("spam", samples, true);
    std::printf("  speed: %.0f analyses per second (one thread, %.3f s for all); stored messages with the "
                "database, both languages and the learning filter: %.0f per second\n",
                pureSeconds > 0 ? static_cast<double>(samples.size()) / pureSeconds : 0.0, pureSeconds,
                seconds > 0 ? static_cast<double>(scored) / seconds : 0.0);
    // The ratio compares a 5 MB body with a 100 KB one. The size ratio is 51.2, so a time ratio
    // near that means time grows about linearly with body size.
    const double small = secondsPerAnalysis(samples, 100 * 1024);
    const double large = secondsPerAnalysis(samples, 5 * 1024 * 1024);
    std::printf("  body size: 100 KB %.2f ms, 5 MB %.2f ms per analysis (ratio %.1f)\n", small * 1000,
                large * 1000, small > 0 ? large / small : 0.0);
    if (options->rules) {
        printRuleRates(samples);
    }
    // The scores file receives only scored messages, since `samples` no longer holds learned ones.
    if (options->scoresFile) {
        writeScores(*options->scoresFile, samples);
    }
    return 0;
}

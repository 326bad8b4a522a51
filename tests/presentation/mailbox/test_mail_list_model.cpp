// The mail list model follows each new list in place: changed rows, appended pages and filter changes
// never reset it, so a view keeps its position. Runs under QAbstractItemModelTester from the start.
#include "mail_list_model.h"
#include "mail_list_rules.h"
#include "mail_samples.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Every structural signal of the model as text, in order: "reset", "insert 2-3", "remove 0-0",
// "change 1-1".
class ModelRecorder
{
public:
    // Checks that MailListModel::apply turns each new message list into the smallest set of row
    // signals, shows its roles and harmless display texts, retranslates in place, and keeps a QML
    // ListView on the same row when a page is appended. ModelRecorder writes every structural
    // signal as a line of text, so a whole sequence can be compared at once. listOf() builds lists
    // from ids in which a trailing star sets the read flag, and TestedModel pairs each model with
    // a QAbstractItemModelTester. Where signals are watched, the starting list is applied first,
    // so only the change under test is recorded.
    explicit ModelRecorder(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                         [this] { m_events.append(u"reset"_s); });
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &m_context,
            [this](const QModelIndex &, int first, int last) { record(u"insert"_s, first, last); });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex &, int first, int last) { record(u"remove"_s, first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             // dataChanged is recorded by row range only, and the roles it names
                             // are ignored here.
                             record(u"change"_s, from.row(), to.row());
                         });
    }

    QStringList events() const { return m_events; }

private:
    void record(const QString &kind, int first, int last)
    {
        // Each event is one string such as "insert 2-3", so a whole sequence compares with a
        // single QCOMPARE and prints readably on failure.
        m_events.append(kind + u' ' + QString::number(first) + u'-' + QString::number(last));
    }

    // This object is the context of every connection, so when the recorder is destroyed Qt drops
    // the connections and the lambdas never run against a dead recorder.
    QObject m_context;
    QStringList m_events;
};

// Ids with a star are the same message with a changed read flag.
QList<MailMessage> listOf(const QStringList &ids)
{
    QList<MailMessage> list;
    for (const QString &id : ids) {
        // "b*" gives message b with read set, while plain "b" has read false, so the two count as
        // the same row with changed data.
        const bool changed = id.endsWith(u'*');
        MailMessage message = MailSamples::message(changed ? id.chopped(1) : id);
        message.read = changed;
        list.append(message);
    }
    return list;
}

QStringList idsIn(const MailListModel &model)
{
    QStringList ids;
    // Calling idAt for each row gives the ids in display order.
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.idAt(row));
    return ids;
}

// Members are built in declaration order, so the tester watches the model from its first signal.
// They are destroyed in reverse order, so the tester goes before the model it watches.
struct TestedModel
{
    MailListModel model;
    // QtTest mode turns any broken model rule the tester spots into a failure of the running test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestMailListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsNextList_data();
    void followsNextList();
    void rolesShowDisplayDecisions_data();
    void rolesShowDisplayDecisions();
    void senderAndSubjectAreShownHarmlessly_data();
    void senderAndSubjectAreShownHarmlessly();
    void retranslateRefreshesOnlySentences();
    void lookupByIdAndRow();
    void appendedPageKeepsFirstVisibleRow();
};

void TestMailListModel::followsNextList_data()
{
    // Each row gives the list before, the list after, and the exact signals apply must emit
    // between them. An empty event list means no signal at all.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("same ids, nothing changed")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s} << QStringList{};
    QTest::newRow("same ids, one changed")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b*"_s, u"c"_s}
        << QStringList{u"change 1-1"_s};
    // Adjacent changed rows 0 and 1 arrive as one dataChanged covering both.
    QTest::newRow("neighbouring changes in one block")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a*"_s, u"b*"_s, u"c"_s}
        << QStringList{u"change 0-1"_s};
    QTest::newRow("page appended") << QStringList{u"a"_s, u"b"_s}
                                   << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                   << QStringList{u"insert 2-3"_s};
    // The new row is inserted before the changed row is reported: insert 2-2 comes first, then
    // change 0-0.
    QTest::newRow("page appended and first row changed")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"a*"_s, u"b"_s, u"c"_s}
        << QStringList{u"insert 2-2"_s, u"change 0-0"_s};
    // Removals go from the bottom up, so the second removal's row 0 still means a. Insertions go
    // top down, with indices in the growing list, so b,d becomes a,b,c,d by inserting at 0 and
    // then at 2.
    QTest::newRow("filter narrows") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                    << QStringList{u"b"_s, u"d"_s}
                                    << QStringList{u"remove 2-2"_s, u"remove 0-0"_s};
    QTest::newRow("filter widens") << QStringList{u"b"_s, u"d"_s}
                                   << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                   << QStringList{u"insert 0-0"_s, u"insert 2-2"_s};
    // From a,b,c to b,d, c and a are removed (rows 2 then 0), leaving b at row 0, and then d is
    // inserted at row 1.
    QTest::newRow("filter to another subset")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"b"_s, u"d"_s}
        << QStringList{u"remove 2-2"_s, u"remove 0-0"_s, u"insert 1-1"_s};
    QTest::newRow("message moved away")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s} << QStringList{u"remove 1-1"_s};
    QTest::newRow("new message on top")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"n"_s, u"a"_s, u"b"_s} << QStringList{u"insert 0-0"_s};
    QTest::newRow("from empty") << QStringList{} << QStringList{u"a"_s, u"b"_s}
                                << QStringList{u"insert 0-1"_s};
    QTest::newRow("to empty") << QStringList{u"a"_s, u"b"_s} << QStringList{} << QStringList{u"remove 0-1"_s};
    // Two non-empty lists with no id in common reset the model instead of removing and inserting
    // rows.
    QTest::newRow("another folder") << QStringList{u"a"_s, u"b"_s} << QStringList{u"x"_s, u"y"_s}
                                    << QStringList{u"reset"_s};
    // The same ids in a new relative order cannot be followed by inserts and removals alone, so
    // the model resets.
    QTest::newRow("new order") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s}
                               << QStringList{u"reset"_s};
    // Any repeated id, whether in the old list, in a new page or repeating an id already shown,
    // leads to a reset.
    QTest::newRow("repeated ids") << QStringList{u"a"_s} << QStringList{u"a"_s, u"a"_s}
                                  << QStringList{u"reset"_s};
    QTest::newRow("page repeating a shown id")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"reset"_s};
    QTest::newRow("page repeating its own id")
        << QStringList{u"a"_s} << QStringList{u"a"_s, u"c"_s, u"c"_s} << QStringList{u"reset"_s};
    QTest::newRow("ids repeated before, one changed")
        << QStringList{u"a"_s, u"a"_s} << QStringList{u"a"_s, u"a*"_s} << QStringList{u"reset"_s};
}

void TestMailListModel::followsNextList()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, events);
    TestedModel tested;
    tested.model.apply(listOf(before));
    // The recorder connects only after the first apply, so the starting list's signals are not
    // counted.
    ModelRecorder recorder(tested.model);

    const QList<MailMessage> next = listOf(after);
    tested.model.apply(next);

    QCOMPARE(recorder.events(), events);
    // Whatever signals were sent, the model must end up holding exactly the new list.
    QCOMPARE(tested.model.messages(), next);
}

void TestMailListModel::rolesShowDisplayDecisions_data()
{
    // A score of 60 is the first risky one. The Gold badge needs both the GOLD level and the
    // verified flag, and the level alone shows no badge.
    QTest::addColumn<MailSamples::Flags>("flags");
    QTest::addColumn<bool>("risky");
    QTest::addColumn<int>("badge");
    QTest::addColumn<bool>("hasAttachments");
    QTest::newRow("score 60") << MailSamples::Flags{.scamScore = 60} << true
                              << int(MailListUi::VerificationBadge::None) << false;
    QTest::newRow("score 59") << MailSamples::Flags{.scamScore = 59} << false
                              << int(MailListUi::VerificationBadge::None) << false;
    QTest::newRow("gold verified with a file")
        << MailSamples::Flags{.verified = true, .level = u"GOLD"_s, .attachment = true} << false
        << int(MailListUi::VerificationBadge::Gold) << true;
    QTest::newRow("GOLD unverified") << MailSamples::Flags{.level = u"GOLD"_s} << false
                                     << int(MailListUi::VerificationBadge::None) << false;
}

void TestMailListModel::senderAndSubjectAreShownHarmlessly_data()
{
    // Direction controls and marks are removed from the sender and subject. A sender name that is
    // itself an address is followed by the real address in angle brackets.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("shownSender");
    QTest::addColumn<QString>("shownSubject");
    // The sample's address is alice@example.com.
    QTest::newRow("override in the subject")
        << u"Alice"_s << u"invoice\u202Efdp.exe"_s << u"Alice"_s << u"invoicefdp.exe"_s;
    QTest::newRow("isolates and marks in the name")
        << u"\u2067Bank\u2069\u200F"_s << u"Hi"_s << u"Bank"_s << u"Hi"_s;
    QTest::newRow("name that is another address")
        << u"service@paypal.com"_s << u"Hi"_s << u"service@paypal.com <alice@example.com>"_s << u"Hi"_s;
}

void TestMailListModel::senderAndSubjectAreShownHarmlessly()
{
    QFETCH(QString, sender);
    QFETCH(QString, subject);
    QFETCH(QString, shownSender);
    QFETCH(QString, shownSubject);
    MailMessage message = MailSamples::message(u"m1"_s);
    message.sender = sender;
    message.subject = subject;
    // senderEmail is set here rather than taken from the sample, so the appended address is known.
    message.senderEmail = u"alice@example.com"_s;
    TestedModel tested;
    tested.model.apply({message});
    const QModelIndex row = tested.model.index(0);
    QCOMPARE(row.data(MailListModel::SenderRole).toString(), shownSender);
    QCOMPARE(row.data(MailListModel::SubjectRole).toString(), shownSubject);
}

void TestMailListModel::rolesShowDisplayDecisions()
{
    QFETCH(MailSamples::Flags, flags);
    QFETCH(bool, risky);
    QFETCH(int, badge);
    QFETCH(bool, hasAttachments);
    TestedModel tested;
    tested.model.apply({MailSamples::message(u"m1"_s, flags)});
    const QModelIndex row = tested.model.index(0);
    QCOMPARE(row.data(MailListModel::MessageIdRole).toString(), u"m1"_s);
    // The text values come from MailSamples for id m1, and read is false there, so the accessible
    // text begins with Unread.
    QCOMPARE(row.data(MailListModel::SenderRole).toString(), u"Alice Example"_s);
    QCOMPARE(row.data(MailListModel::SubjectRole).toString(), u"Subject m1"_s);
    QCOMPARE(row.data(MailListModel::PreviewRole).toString(), u"Preview of m1"_s);
    QCOMPARE(row.data(MailListModel::TimeTextRole).toString(), u"09:05"_s);
    QCOMPARE(row.data(MailListModel::ReadRole).toBool(), false);
    QCOMPARE(row.data(MailListModel::RiskyRole).toBool(), risky);
    QCOMPARE(row.data(MailListModel::VerificationBadgeRole).toInt(), badge);
    QCOMPARE(row.data(MailListModel::HasAttachmentsRole).toBool(), hasAttachments);
    // Only the start of the accessible sentence is checked: the read state, then the sender.
    QVERIFY(
        row.data(MailListModel::AccessibleTextRole).toString().startsWith(u"Unread. From Alice Example."_s));
    // Role names are the property names a QML delegate binds to, such as the messageId required in
    // the ListView test below.
    const QHash<int, QByteArray> names = tested.model.roleNames();
    QCOMPARE(names.value(MailListModel::MessageIdRole), QByteArray("messageId"));
    QCOMPARE(names.value(MailListModel::AccessibleTextRole), QByteArray("accessibleText"));
}

void TestMailListModel::retranslateRefreshesOnlySentences()
{
    TestedModel tested;
    tested.model.apply(MailSamples::messages({u"a"_s, u"b"_s, u"c"_s}));
    QList<QList<int>> roles;
    // retranslate must emit one dataChanged over all three rows that names only
    // AccessibleTextRole, the role that holds sentences.
    connect(&tested.model, &QAbstractItemModel::dataChanged, this,
            [&roles](const QModelIndex &from, const QModelIndex &to, const QList<int> &changed) {
                QCOMPARE(from.row(), 0);
                QCOMPARE(to.row(), 2);
                roles.append(changed);
            });
    tested.model.retranslate();
    QCOMPARE(roles, QList<QList<int>>{{MailListModel::AccessibleTextRole}});

    // An empty model has no rows to report, so retranslate emits no signal at all rather than one
    // with an empty range.
    MailListModel empty;
    QSignalSpy none(&empty, &QAbstractItemModel::dataChanged);
    empty.retranslate();
    QCOMPARE(none.count(), 0);
}

void TestMailListModel::lookupByIdAndRow()
{
    TestedModel tested;
    tested.model.apply(MailSamples::messages({u"a"_s, u"b"_s}));
    // rowOf gives -1 and idAt an empty string for unknown ids and for rows out of range on either
    // side. message() gives an empty result for an unknown id.
    QCOMPARE(tested.model.rowOf(u"b"_s), 1);
    QCOMPARE(tested.model.rowOf(u"gone"_s), -1);
    QCOMPARE(tested.model.idAt(0), u"a"_s);
    QCOMPARE(tested.model.idAt(2), QString());
    QCOMPARE(tested.model.idAt(-1), QString());
    QCOMPARE(tested.model.message(u"b"_s)->subject, u"Subject b"_s);
    QVERIFY(!tested.model.message(u"gone"_s));
}

// A list view scrolled down keeps the same message at its top when a page is appended and when a row
// changes.
void TestMailListModel::appendedPageKeepsFirstVisibleRow()
{
    // tested is declared before the engine and the created view, so the view is destroyed first
    // and the model outlives the view that uses it.
    TestedModel tested;
    QStringList ids;
    for (int i = 0; i < 40; ++i)
        ids.append(u"m"_s + QString::number(i));
    tested.model.apply(MailSamples::messages(ids));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Each delegate is 30 high in a 300-high view, so ten rows show at a time. The required
    // messageId property binds to the model's role name.
    component.setData("import QtQuick\n"
                      "ListView { width: 200; height: 300; property var rows\n"
                      "  model: rows\n"
                      "  delegate: Item { required property string messageId; width: 200; height: 30 } }",
                      QUrl());
    QVariantMap properties{{u"rows"_s, QVariant::fromValue(&tested.model)}};
    // The initial properties set rows before the component completes. unique_ptr deletes the view
    // before the engine, which was declared earlier.
    std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
    QVERIFY2(created, qPrintable(component.errorString()));
    auto *view = qobject_cast<QQuickItem *>(created.get());
    // 0 is ListView.Beginning: row 25 at the top.
    QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, 25), Q_ARG(int, 0)));
    // forceLayout applies the positioning at once, so contentY and indexAt read the new scroll
    // position.
    QMetaObject::invokeMethod(view, "forceLayout");
    const qreal contentY = view->property("contentY").toReal();
    QVERIFY(contentY > 0);
    int topRow = -1;
    // Asking indexAt one pixel below the top of the visible content finds the row at the top of
    // the view.
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, topRow), Q_ARG(qreal, 10),
                              Q_ARG(qreal, contentY + 1));
    QCOMPARE(topRow, 25);
    // Setting currentIndex lets the test also check that the current row survives apply.
    view->setProperty("currentIndex", 25);

    QStringList withPage = ids;
    for (int i = 40; i < 60; ++i)
        withPage.append(u"m"_s + QString::number(i));
    // Twenty rows are appended at the end and row 25 is marked read, which by the data rows above
    // means an insert and a change but no reset.
    QList<MailMessage> next = MailSamples::messages(withPage);
    next[25].read = true;
    tested.model.apply(next);
    QMetaObject::invokeMethod(view, "forceLayout");

    // An unchanged contentY means m25 stays at the top. count shows the page arrived, and
    // currentIndex shows the current row stayed on m25.
    QCOMPARE(view->property("count").toInt(), 60);
    QCOMPARE(view->property("contentY").toReal(), contentY);
    QCOMPARE(view->property("currentIndex").toInt(), 25);
    QCOMPARE(idsIn(tested.model).mid(25, 1), QStringList{u"m25"_s});
}

QTEST_MAIN(TestMailListModel)
#include "test_mail_list_model.moc"

// How a dial-out property's stored pattern and value are shown in its edit window and put back
// together, for fax and SMS properties, with and without a remote server.
#include "dialoutvalue.h"

#include <QTest>

using namespace qdadmin;

Q_DECLARE_METATYPE(qdadmin::DialoutKind)
Q_DECLARE_METATYPE(qdadmin::DialoutStored)
Q_DECLARE_METATYPE(qdadmin::DialoutShown)

namespace QTest {
template <>
char *toString(const DialoutStored &s)
{
    return qstrdup(qPrintable(QStringLiteral("{%1|%2|%3}").arg(s.pattern, s.value, s.flag)));
}
template <>
char *toString(const DialoutShown &s)
{
    return qstrdup(qPrintable(QStringLiteral("{%1|%2|%3|%4|%5}")
                                  .arg(s.pattern, s.transport, s.value, s.remote ? "T" : "F", s.remoteServer)));
}
} // namespace QTest

class TestDialoutValue : public QObject
{
    Q_OBJECT

private slots:
    void smsMark_data();
    void smsMark();
    void roundTrip_data();
    void roundTrip();
    void savedFromWindow_data();
    void savedFromWindow();
};

void TestDialoutValue::smsMark_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("sms");
    QTest::newRow("prefix") << "SMS:3*" << true;
    QTest::newRow("inside") << "39SMS:3*" << true;
    QTest::newRow("at the end") << "3*SMS:" << true;
    QTest::newRow("no colon") << "SMS3*" << false;
    QTest::newRow("lower case") << "sms:3*" << false;
    QTest::newRow("fax") << "0*" << false;
}

void TestDialoutValue::smsMark()
{
    QFETCH(QString, pattern);
    QFETCH(bool, sms);
    QCOMPARE(IsSmsPattern(pattern), sms);
}

// A stored property as the window shows it; saving it unchanged writes it back as it was.
void TestDialoutValue::roundTrip_data()
{
    QTest::addColumn<DialoutKind>("kind");
    QTest::addColumn<DialoutStored>("stored");
    QTest::addColumn<DialoutShown>("shown");
    const auto K = DialoutKind::Sms;
    const auto F = DialoutKind::Fax;
    QTest::newRow("fax") << F << DialoutStored{"0*", "0,", "F"} << DialoutShown{"0*", "", "0,", false, ""};
    QTest::newRow("fax remote") << F << DialoutStored{"02*", "milano", "T"}
                                << DialoutShown{"02*", "", "", true, "milano"};
    QTest::newRow("fax value with colons") << F << DialoutStored{"1:2", "a:b", "F"}
                                           << DialoutShown{"1:2", "", "a:b", false, ""};
    QTest::newRow("sms") << K << DialoutStored{"SMS:3*", "gsm:1", "F"} << DialoutShown{"3*", "gsm", "1", false, ""};
    QTest::newRow("sms long value shown whole")
        << K << DialoutStored{"SMS:3*", "gsm:+39 333 1234567 interno 45", "F"}
        << DialoutShown{"3*", "gsm", "+39 333 1234567 interno 45", false, ""};
    QTest::newRow("sms value with more colons") << K << DialoutStored{"SMS:3*:x", "gsm:a:b", "F"}
                                                << DialoutShown{"3*:x", "gsm", "a:b", false, ""};
    QTest::newRow("sms empty transport") << K << DialoutStored{"SMS:", ":12", "F"} << DialoutShown{"", "", "12", false, ""};
    QTest::newRow("sms remote") << K << DialoutStored{"SMS:3*", "roma", "T"}
                                << DialoutShown{"3*", "", "roma", true, "roma"};
    QTest::newRow("stored flag padded") << F << DialoutStored{"0*", "milano", "T "}
                                        << DialoutShown{"0*", "", "", true, "milano"};
}

void TestDialoutValue::roundTrip()
{
    QFETCH(DialoutKind, kind);
    QFETCH(DialoutStored, stored);
    QFETCH(DialoutShown, shown);
    QCOMPARE(SplitDialout(kind, stored), shown);
    DialoutStored back = JoinDialout(kind, shown);
    stored.flag = stored.flag.trimmed();
    QCOMPARE(back, stored);
}

// Stored properties that do not come back as they were once the window saves them.
void TestDialoutValue::savedFromWindow_data()
{
    QTest::addColumn<DialoutKind>("kind");
    QTest::addColumn<DialoutStored>("stored");
    QTest::addColumn<DialoutShown>("shown");
    QTest::addColumn<DialoutStored>("saved");
    const auto K = DialoutKind::Sms;
    // No transport in the value: an empty transport, the whole value; saved with ":" in front.
    QTest::newRow("sms value without colon") << K << DialoutStored{"SMS:3*", "12345", "F"}
                                             << DialoutShown{"3*", "", "12345", false, ""}
                                             << DialoutStored{"SMS:3*", ":12345", "F"};
    // The mark inside the pattern: the window shows what follows it and saves it as a prefix.
    QTest::newRow("sms mark inside") << K << DialoutStored{"39SMS:3*", "gsm:1", "F"}
                                     << DialoutShown{"3*", "gsm", "1", false, ""}
                                     << DialoutStored{"SMS:3*", "gsm:1", "F"};
}

void TestDialoutValue::savedFromWindow()
{
    QFETCH(DialoutKind, kind);
    QFETCH(DialoutStored, stored);
    QFETCH(DialoutShown, shown);
    QFETCH(DialoutStored, saved);
    QCOMPARE(SplitDialout(kind, stored), shown);
    QCOMPARE(JoinDialout(kind, shown), saved);
}

QTEST_APPLESS_MAIN(TestDialoutValue)
#include "tst_dialoutvalue.moc"

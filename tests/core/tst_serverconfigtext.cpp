// The server configuration file to the editor's two-level tree and back to lines.
#include "serverconfigtext.h"

#include <QTest>

using qdcore::ConfigNode;

namespace {

// The tree drawn as lines: "[name]" for a section, "  line" for its lines, "~text" for a loose
// line before the first section.
QStringList drawn(const QList<ConfigNode> &tree)
{
    // The tree is drawn as plain lines so a table row can state it as a QStringList.
    QStringList out;
    for (const ConfigNode &node : tree) {
        // A node that is not a section is a loose line whose text is the whole file line.
        if (!node.section) {
            out << QLatin1Char('~') + node.text;
            continue;
        }
        // A section's text is its name without brackets, and its lines are its children.
        out << QLatin1Char('[') + node.text + QLatin1Char(']');
        for (const QString &line : node.lines)
            out << QStringLiteral("  ") + line;
    }
    return out;
}

} // namespace

class TestServerConfigText : public QObject
{
    Q_OBJECT

private slots:
    void readAndWrite_data();
    void readAndWrite();
    void splitLine_data();
    void splitLine();
};

void TestServerConfigText::readAndWrite_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("written");

    // Reading drops empty lines. Writing puts one empty line before every header, including the
    // first one at the top of the file.
    QTest::newRow("sections; empty lines dropped, one written before each header")
        << QStringList{"[server]", "nome=QDMX", "", "", "porta=7300", "[linee]", "l1=ISDN"}
        << QStringList{"[server]", "  nome=QDMX", "  porta=7300", "[linee]", "  l1=ISDN"}
        << QStringList{"", "[server]", "nome=QDMX", "porta=7300", "", "[linee]", "l1=ISDN"};
    // Loose lines are written first with no empty line between them; only the header after them
    // gets one.
    QTest::newRow("lines before the first section stay first-level, written as plain lines")
        << QStringList{"versione=4", "", "nota senza uguale", "[a]", "x=1"}
        << QStringList{"~versione=4", "~nota senza uguale", "[a]", "  x=1"}
        << QStringList{"versione=4", "nota senza uguale", "", "[a]", "x=1"};
    QTest::newRow("a loose line holding ] is not a header")
        << QStringList{"a]b", "[s]"} << QStringList{"~a]b", "[s]"} << QStringList{"a]b", "", "[s]"};
    // "[b]]" reads as name b and "[]" as an empty name; writing keeps only "[name]".
    QTest::newRow("header: name up to the first ], the rest of the line dropped")
        << QStringList{"[a] vecchio commento", "k=v", "[b]]", "[]"}
        << QStringList{"[a]", "  k=v", "[b]", "[]"}
        << QStringList{"", "[a]", "k=v", "", "[b]", "", "[]"};
    // "[aperto" has no closing bracket, yet it is written back as "[aperto]".
    QTest::newRow("header without ]: the rest of the line is the name")
        << QStringList{"[aperto", "k=v"} << QStringList{"[aperto]", "  k=v"} << QStringList{"", "[aperto]", "k=v"};
    QTest::newRow("same names in two sections stay with their own section")
        << QStringList{"[uno]", "k=1", "j=1", "[due]", "k=2"}
        << QStringList{"[uno]", "  k=1", "  j=1", "[due]", "  k=2"}
        << QStringList{"", "[uno]", "k=1", "j=1", "", "[due]", "k=2"};
    // An empty section keeps its place, and lines without '=' are kept with their blanks.
    QTest::newRow("empty sections and lines without = are kept")
        << QStringList{"[vuota]", "[b]", "solo testo", "x = y "}
        << QStringList{"[vuota]", "[b]", "  solo testo", "  x = y "}
        << QStringList{"", "[vuota]", "", "[b]", "solo testo", "x = y "};
    QTest::newRow("empty file") << QStringList{} << QStringList{} << QStringList{};
    // A file of empty lines reads as an empty tree, and an empty tree writes nothing, not even an
    // empty line.
    QTest::newRow("only empty lines") << QStringList{"", ""} << QStringList{} << QStringList{};
}

void TestServerConfigText::readAndWrite()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, tree);
    QFETCH(QStringList, written);

    const QList<ConfigNode> read = qdcore::ConfigTreeFromLines(file);
    QCOMPARE(drawn(read), tree);
    // ConfigLinesFromTree turns the tree back into file lines, adding the empty lines before
    // headers.
    QCOMPARE(qdcore::ConfigLinesFromTree(read), written);
    // What was written reads back as the same tree.
    QCOMPARE(qdcore::ConfigTreeFromLines(written), read);
}

void TestServerConfigText::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("joined");

    // The line is split at the first '=': the part before it is the name and the rest is the
    // value.
    QTest::newRow("name=value") << "porta=7300" << "porta" << "7300" << "porta=7300";
    QTest::newRow("split at the first =") << "cmd=a=b" << "cmd" << "a=b" << "cmd=a=b";
    QTest::newRow("empty value") << "vuoto=" << "vuoto" << "" << "vuoto=";
    QTest::newRow("empty name") << "=valore" << "" << "valore" << "=valore";
    // With no '=', the name is empty and the value is the whole line. Joining still writes name
    // '=' value, so "solo testo" becomes "=solo testo".
    QTest::newRow("no =: whole line as value, = in front when joined")
        << "solo testo" << "" << "solo testo" << "=solo testo";
    // Neither part is trimmed, so joining gives back the line unchanged.
    QTest::newRow("blanks are kept") << " a = b " << " a " << " b " << " a = b ";
}

void TestServerConfigText::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, joined);

    const qdcore::ConfigLineParts parts = qdcore::SplitConfigLine(line);
    QCOMPARE(parts.name, name);
    QCOMPARE(parts.value, value);
    // The join is fed the split parts, which tests the pair together rather than each alone.
    QCOMPARE(qdcore::JoinConfigLine(parts.name, parts.value), joined);
}

// QTEST_APPLESS_MAIN runs with no application object, since the functions under test need no event
// loop.
QTEST_APPLESS_MAIN(TestServerConfigText)
#include "tst_serverconfigtext.moc"

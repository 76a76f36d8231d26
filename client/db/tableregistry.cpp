/*
 * Builds, on first use, the static list of table definitions that findTable searches. Most entries
 * come from def, which splits space-separated name lists. The two history tables are written out
 * in full because they share one column list and one integer list. Because tableRegistry returns a
 * reference to a function-local static, the pointers findTable hands out stay valid for the rest
 * of the run.
 */
#include "tableregistry.h"

namespace qddb {

namespace {

// Shared by qdhistory and qdhistorysto, so both tables have the same columns in the same insert
// order.
QStringList historyColumns()
{
    return {
        QStringLiteral("qdsto"),       QStringLiteral("qddate"),      QStringLiteral("qdtime"),
        QStringLiteral("qduser"),      QStringLiteral("qdfuser"),     QStringLiteral("qdext"),
        QStringLiteral("qdtype"),      QStringLiteral("qdhandled"),   QStringLiteral("qdstat"),
        QStringLiteral("qdtysend"),    QStringLiteral("qdremote"),    QStringLiteral("qdremsto"),
        QStringLiteral("qdvoicepath"), QStringLiteral("qddatelast"),  QStringLiteral("qdtimelast"),
        QStringLiteral("qdqpag"),      QStringLiteral("qdcovnp"),     QStringLiteral("qdqtpag"),
        QStringLiteral("qdcovfrm"),    QStringLiteral("qdcovobj"),    QStringLiteral("qdcovbrc"),
        QStringLiteral("qdcovdst"),    QStringLiteral("qdcovcmm"),    QStringLiteral("qdfaxnum"),
        QStringLiteral("qdcron"),      QStringLiteral("qdline"),      QStringLiteral("qdqstat"),
        QStringLiteral("qdtydocu"),    QStringLiteral("qdtytime"),    QStringLiteral("qdqsig"),
        QStringLiteral("qdqdial"),     QStringLiteral("qdqdialmax"),  QStringLiteral("qdqtries"),
        QStringLiteral("qdqtriesmax"), QStringLiteral("qdqplength"),  QStringLiteral("qdqpwidth"),
        QStringLiteral("qdqpres"),
    };
}

// Each of these names also appears in historyColumns; isInteger consults only this list.
QStringList historyIntegers()
{
    return {
        QStringLiteral("qdsto"),    QStringLiteral("qdremsto"),    QStringLiteral("qdqpag"),
        QStringLiteral("qdcovnp"),  QStringLiteral("qdqtpag"),     QStringLiteral("qdcron"),
        QStringLiteral("qdqsig"),   QStringLiteral("qdqdial"),     QStringLiteral("qdqdialmax"),
        QStringLiteral("qdqtries"), QStringLiteral("qdqtriesmax"), QStringLiteral("qdqplength"),
        QStringLiteral("qdqpwidth"), QStringLiteral("qdqpres"),
    };
}

// Empty parts are skipped, so "" gives an empty list, which is how a table gets no key columns or
// no integer columns, and a doubled space adds no empty name.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Defaults give a table no integer columns and full read-write access unless the entry says
// otherwise.
TableDef def(const char *name, const char *keyIndex, const char *keys, const char *columns,
             const char *integers = "", TableAccess access = TableAccess::ReadWrite)
{
    return TableDef{QString::fromLatin1(name), QString::fromLatin1(keyIndex), words(keys),
                    words(columns), words(integers), access};
}

// The table names are all distinct, so findTable's first match is the only one and the order of
// entries matters to nothing else.
QList<TableDef> buildRegistry()
{
    using A = TableAccess;
    QList<TableDef> r;
    r << def("qdusers", "qdusers_pri", "qduser",
             "qduser qdpass qdtype qdgroup qdname qdemail qdconf qdrule qdvacatok qdvacation "
             "qddeldeny qdmoddeny qdtydial");
    r << def("qdgroups", "qdgroups_pri", "qdgroup", "qdgroup qddesc qdrule qdtydial");
    // Neither a key index nor key columns, so TableRowsOrder adds no key terms for this table.
    r << def("qdparam", "", "", "qdserver qdport qdhelpurl", "qdport", A::UpdateOnly);
    r << TableDef{QStringLiteral("qdhistory"), QStringLiteral("qdhistory_pri"), {QStringLiteral("qdsto")},
                  historyColumns(), historyIntegers(), A::ReadOnly};
    r << TableDef{QStringLiteral("qdhistorysto"), QStringLiteral("qdhistorysto_pri"), {QStringLiteral("qdsto")},
                  historyColumns(), historyIntegers(), A::ReadOnly};
    // The head's key is the name, scope code and owner together; the book rows below carry the
    // same three columns but are keyed by qdindex alone.
    r << def("qdbookhead", "qdbookhead_pkey", "qdname qdtyown qdowner",
             "qdname qdtyown qdowner qdcompany qdphone qduser qdrule qdremote");
    r << def("qdbookrow", "qdbookrow_pri", "qdindex",
             "qdindex qdname qdtyown qdowner qddest qdbranch qdnumfax qdphone qduser qdrule qdout qdremote",
             "qdindex");
    r << def("qddistribhead", "qddistribhead_pri", "qdname qdtyown qdowner",
             "qdname qdtyown qdowner qddescr");
    // The key is every column of the table, so a row is identified by its whole content, and there
    // is no key index name.
    r << def("qddistribrow", "", "qdname qdtyown qdowner qdindex", "qdname qdtyown qdowner qdindex",
             "qdindex");
    r << def("qdcover", "qdcover_pri", "qdname", "qdname qdfirst qdtype qdproc", "", A::ReadOnly);
    r << def("qdtycover", "", "qdtype", "qdtype", "", A::ReadOnly);
    r << def("qdrulehead", "qdrulehead_pri", "qdrule", "qdrule qddesc");
    // The key pairs the rule with its row number, and qdrow is flagged as an integer column.
    r << def("qdrulerow", "qdrulerow_pri", "qdrule qdrow",
             "qdrule qdrow qdeinput qdesubmit qdesendok qdesendko qdesendrq qdetransfin qdetransfout "
             "qdtype qdcmdname qdparam qdtest",
             "qdrow");
    r << def("qdtyrule", "", "qdtycode", "qdtycode qdtydesc", "", A::ReadOnly);
    r << def("qdiscmd", "", "qdcommand", "qdcommand", "", A::ReadOnly);
    r << def("qdpattern", "qdpattern_pri", "qdpattern",
             "qdpattern qdfirstcheck qdactive qdpri qdregmdm qdregext qduser qdrule qdremote qdregrem");
    r << def("qdlines", "qdlines_pri", "qdname", "qdname qddescr qdline qdin qdout");
    r << def("qdtydial", "", "qdtydial", "qdtydial qddescr");
    r << def("qddialout", "qddialout_pri", "qdname", "qdname qddescr qdpattern qdvalue qdpri qdflagrem qdtydial");
    r << def("qdtydocu", "qdtydocu_pri", "qdtype", "qdtype qddesc qdtytime");
    r << def("qdtytime", "qdtytime_pri", "qdtytime", "qdtytime qddesc qddaytosto qddaytodel",
             "qddaytosto qddaytodel");
    r << def("qdremote", "qdremote_pri", "qdremote",
             "qdremote qdaddress qdport qdpassin qdpassout qdcansubmit qdtytimeinrem qdtytimeinmdm "
             "qduserin qduserout qduser qdenablein qdenableout qdqtriesmax qdsecdelay qdrule qdcanstat "
             "qdcallonstat",
             "qdport qdqtriesmax qdsecdelay");
    r << def("qdwksos", "qdwksos_pri", "qdos", "qdos qdfamily");
    // A file is keyed by name, system and the three release numbers, and those numbers are integer
    // columns.
    r << def("qdwksfiles", "", "qdfile qdos qdrelmaj qdrelmin qdrelfix",
             "qdfile qdos qdrelmaj qdrelmin qdrelfix qdpath qdautoupl qddesc qddate qdtime",
             "qdrelmaj qdrelmin qdrelfix", A::UpdateOnly);
    return r;
}

} // namespace

const QList<TableDef> &tableRegistry()
{
    // Built on the first call only; C++ makes this initialisation run once, even with several
    // threads.
    static const QList<TableDef> registry = buildRegistry();
    return registry;
}

const TableDef *findTable(const QString &name)
{
    // A linear scan with an exact, case-sensitive comparison; the pointer points into the static
    // list.
    for (const TableDef &t : tableRegistry()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace qddb

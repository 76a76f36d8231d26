/*
 * Shows one fax's transmission data and cover texts as read-only fields. The row is read once by
 * ReadFaxRow. A generic lambda lays out each field table as a grid, one line per field, with a
 * caption, the value and an optional unit. When the read fails, the error is shown and the dialog
 * is still built.
 */
#include "tfmadvanced.h"

#include "dmdb.h"
#include "faxdetail.h"
#include "formlook.h"
#include "lookupwidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields: column, caption, unit.
struct AdvancedField {
    // The column names both the record field that is read and the widget's object name.
    const char *column;
    const char *caption;
    const char *unit;
};

// The order of entries is the order of the grid's lines.
const AdvancedField Transmission[] = {
    {"qdqsig", "Signal rate", ""},
    {"qdqstat", "Stato trasmissione", ""},
    {"qdqdial", "N. chiamate", ""},
    {"qdqpag", "Pagine effettive", ""},
    {"qdqdialmax", "N. chiamate x tentativo", ""},
    {"qdqtries", "N. tentativi", ""},
    {"qdqtriesmax", "N. tentativi max.", ""},
    {"qdqplength", "Lunghezza", "pixel"},
    {"qdqpwidth", "Larghezza", "pixel"},
    {"qdqpres", "Risoluzione", "pixel x inch."},
};

const AdvancedField Cover[] = {
    {"qdcovobj", "Oggetto", ""},
    {"qdcovdst", "Destinatario", ""},
    {"qdcovbrc", "Reparto", ""},
    {"qdcovcmm", "Commenti", ""},
};

} // namespace

TfmAdvanced::TfmAdvanced(TDmDB &dm, const QString &table, qint64 faxId, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmAdvanced"));
    setWindowTitle(Caption);

    const qddb::LookupValue<QSqlRecord> row = qddb::ReadFaxRow(dm.ODBCqdmx, table, faxId);
    // There is no early return: the layout below is built whatever the read returned.
    if (row.failed())
        qdwidgets::ShowDatabaseError(row.message, row.detail, this, dm.Ui());

    // One read-only, silver field per column, named after it, with its caption and unit.
    const auto addFields = [&](QWidget *box, QGridLayout *grid, const auto &fields) {
        int line = 0;
        for (const AdvancedField &f : fields) {
            const QString value = row.value.value(QLatin1String(f.column)).toString();
            QWidget *field = nullptr;
            // Only the cover comments get a multi-line box, held to at most 80 pixels high.
            if (QLatin1String(f.column) == QLatin1String("qdcovcmm")) {
                auto *memo = new QPlainTextEdit(value, box);
                memo->setReadOnly(true);
                memo->setMaximumHeight(80);
                field = memo;
            } else {
                auto *edit = new QLineEdit(value, box);
                edit->setReadOnly(true);
                // The cursor is put at 0 so that a value too long for the field shows its
                // beginning.
                edit->setCursorPosition(0);
                field = edit;
            }
            field->setObjectName(QLatin1String(f.column));
            qdform::SetSilver(field, true);
            grid->addWidget(qdform::CaptionLabel(QString::fromUtf8(f.caption), field, box), line, 0);
            grid->addWidget(field, line, 1);
            // An empty unit starts with its terminating zero, so no unit label is added and column
            // 2 stays blank on that line.
            if (*f.unit)
                grid->addWidget(new QLabel(QString::fromUtf8(f.unit), box), line, 2);
            ++line;
        }
        // Column 1 takes the extra width, so the values widen with the dialog while captions and
        // units keep their size.
        grid->setColumnStretch(1, 1);
    };

    auto *transmission = new QWidget(this);
    auto *transmissionGrid = new QGridLayout(transmission);
    // The transmission grid sits directly in the dialog's layout, so it gets no margins of its
    // own, while the cover group box keeps its frame's spacing.
    transmissionGrid->setContentsMargins(0, 0, 0, 0);
    addFields(transmission, transmissionGrid, Transmission);
    auto *cover = qdform::Named(new QGroupBox(QStringLiteral("Dati copertina"), this), "gbCopertina");
    auto *coverGrid = new QGridLayout(cover);
    addFields(cover, coverGrid, Cover);

    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(transmission);
    layout->addWidget(cover);
    layout->addLayout(qdform::OkRow(this, ok));
    setMinimumWidth(420);
}

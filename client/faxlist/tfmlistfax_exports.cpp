// The fax list's exports and import through the server: the chosen faxes go into the server's
// selection list, then the export window has the server write them as XML or HTML; a completed
// XML export offers to delete what was exported. The import reads faxes back into the section
// the list shows.
#include "tfmlistfax.h"

#include "actionrun.h"
#include "faxfacts.h"

#include "dmdb.h"
#include "qdmxconn.h"
#include "tfmexphtml.h"
#include "tfmexpxml.h"
#include "tfmimpxml.h"

using namespace qdfaxlist;

bool TfmListFax::fillServerSelection(const QString &waitingText)
{
    bool started = false;
    ActionRun(PanelMess, nullptr, m_dm.Conn).wait(waitingText, [&] { started = m_dm.Conn.ListStart(); });
    if (!started) {
        m_dm.ShowTransmissionError(this);
        return false;
    }
    // Faxes still queued or on the line stay out: the server would export them half-done.
    const RunOutcome outcome = runOnChosen(chosenRows(), waitingText, [this](const FaxFacts &fax) {
        if (fax.isQueued())
            return StepResult::Skipped;
        return m_dm.Conn.ListPush(fax.sto) ? StepResult::Done : StepResult::Stop;
    });
    if (outcome.connectionLost)
        return false;
    if (outcome.stopped) {
        m_dm.ShowTransmissionError(this);
        return false;
    }
    return true;
}

void TfmListFax::exportXml()
{
    if (!fillServerSelection(ExportXmlWaitingText))
        return;
    TfmExpXML window(m_dm, this);
    m_dm.Ui().Exec(window);
    if (!window.Completed())
        return;
    deleteChosen();
    if (!m_dm.Conn.ListStart())
        m_dm.ShowTransmissionError(this);
}

void TfmListFax::exportHtml()
{
    if (!fillServerSelection(ExportHtmlWaitingText))
        return;
    TfmExpHTML window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::importFaxes()
{
    {
        TfmImpXML window(m_dm, ListTable(), this);
        m_dm.Ui().Exec(window);
    }
    RefreshFaxList(CurrentRowNumber());
}

// TfmListFax ("ELENCO FAX"): the client's main window. It lists the faxes, SMS and mail messages
// of the server's history tables in one multi-select grid, narrowed by direction, owner scope,
// seen state and the field filter, in the current or the historic section, as active list or
// trash. It polls the server for changes and user messages, and its menus open the other windows.
//
// The list is read through the window's own query on the data module's list connection; faxes
// are changed only through protocol commands, never written here.
//
// The window's code is spread over a few files, one job each:
//   tfmlistfax.cpp          creation, showing, closing, header labels
//   tfmlistfax_layout.cpp   the controls and their places
//   tfmlistfax_query.cpp    the list query: radio groups, filter, order, sections and trash
//   tfmlistfax_poll.cpp     the server poll and the refresh timer
//   tfmlistfax_menus.cpp    main menu, toolbar, context menus and their enabling rules, built
//                           from the item descriptions of listmenuitems.cpp
//   tfmlistfax_columns.cpp  the optional columns and the widths kept in the settings
//   tfmlistfax_detail.cpp   opening the detail window of the current row
//   tfmlistfax_excel.cpp    "Esporta MS-Excel": the selected rows into a workbook
//   tfmlistfax_tray.cpp     minimised: the notification area, the slower poll that announces new
//                           received faxes, and the messages window
//   tfmlistfax_grid.h       the grid itself (FaxGridView)
#pragma once

#include "faxcelllook.h"
#include "faxcolumns.h"
#include "faxquery.h"
#include "listmenuitems.h"
#include "traystate.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QSet>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TDmDB;
class TQDResize;

namespace qdcore {
struct UserMessage;
} // namespace qdcore

namespace qdfaxlist {
class FaxGridView;
struct FaxFacts;
struct RunOutcome;
enum class StepResult;
class FaxListModel;
class FaxCellDelegate;
} // namespace qdfaxlist

class TfmListFax : public QMainWindow
{
    Q_OBJECT

public:
    // Messages of the list.
    static inline const QString RefreshErrorMessage = QStringLiteral("Errore in refresh lista fax");
    static inline const QString ReceivedMessagePrefix = QStringLiteral("Messaggio ricevuto da: ");
    // Messages of the actions on faxes.
    static inline const QString AllSentMessage = QStringLiteral("I fax selezionati devono essere tutti in uscita");
    static inline const QString SentOnlyMessage = QStringLiteral("Il fax deve essere in uscita");
    static inline const QString ResentAllMessage = QStringLiteral("Fax inviati");
    static inline const QString ResentMessage = QStringLiteral("Fax inviato");
    static inline const QString ConfirmCaption = QStringLiteral("CONFERMA");
    static inline const QString TrashQuestion = QStringLiteral("Sposto i fax nel cestino ?");
    static inline const QString TrashWaitingText = QStringLiteral("Attendere: Spostamento fax in corso...");
    static inline const QString SeenErrorMessage = QStringLiteral("Errore in settaggio visto");
    static inline const QString UnseenErrorMessage = QStringLiteral("Errore in settaggio non visto");
    static inline const QString TypesChangedMessage = QStringLiteral("Tipi documento e storicizzazione reimpostati");
    static inline const QString SwapWaitingText = QStringLiteral("Attendere: Trasferimento fax in corso...");
    static inline const QString DeleteCaption = QStringLiteral("CANCELLAZIONE");
    static inline const QString DeleteQuestion = QStringLiteral("Elimino definitivamente i fax selezionati ?");
    static inline const QString DeleteWaitingText = QStringLiteral("Attendere: Eliminazione fax in corso...");
    static inline const QString DeleteStoppedMessage = QStringLiteral("Eliminazione interrotta. Contattare amministratore.");
    static inline const QString EmptyTrashQuestion =
        QStringLiteral("Elimino definitivamente tutti i fax in elenco nel cestino ?");
    static inline const QString EmptyTrashWaitingText = QStringLiteral("Attendere: Svuotamento cestino in corso...");
    static inline const QString TrashCountErrorMessage = QStringLiteral("Errore nel conteggio dei fax");
    static inline const QString RestoreWaitingText = QStringLiteral("Attendere: Ripristino fax in corso...");
    static inline const QString RestoreStoppedMessage = QStringLiteral("Ripristino interrotto. Contattare amministratore.");
    static inline const QString RecoverWaitingText = QStringLiteral("Attendere: Recupero fax in coda...");
    static inline const QString RecheckWaitingText = QStringLiteral("Attendere: Aggiornamento esterni in  corso...");
    static inline const QString ExportXmlWaitingText = QStringLiteral("Attendere: Export fax in formato XML in corso...");
    static inline const QString ExportHtmlWaitingText =
        QStringLiteral("Attendere: Export fax in formato HTML in corso...");
    // "Esporta MS-Excel".
    static inline const QString ExcelQuestion = QStringLiteral("Esporto in Excel (versione 7 o superiore) ?");
    static inline const QString ExcelWaitingText = QStringLiteral("Attendere: Export fax su file MS-Excel in corso...");
    static inline const QString ExcelErrorMessage = QStringLiteral("Errore di avvio di MS Excel");
    // No desktop program opened the workbook: where it is.
    static inline const QString ExcelNotOpenedMessage =
        QStringLiteral("Errore di avvio di MS Excel\nIl file esportato è in: %1");
    static inline const QString ExcelNothingMessage = QStringLiteral("Nessun fax selezionato da esportare");
    // A connection lost part way through an action on several faxes: how many were done.
    static inline const QString ActionInterruptedMessage =
        QStringLiteral("Operazione interrotta: eseguita su %1 fax di %2.");
    // Grid colours of the two sections.
    static inline const QColor CurrentSectionColor{192, 192, 192};
    static inline const QColor HistoricSectionColor{128, 128, 128};
    static constexpr int MinimumWidth = 780;
    static constexpr int MinimumHeight = 360;

    // Builds the window for the logged-in user of `dm`: restores the user's choices, polls the
    // server once (which builds the list), builds the columns and applies the access rules.
    explicit TfmListFax(TDmDB &dm, QWidget *parent = nullptr);
    ~TfmListFax() override;

    // ---- What other windows read --------------------------------------------------------------
    // ListTable: "qdhistory" (current section) or "qdhistorysto" (historic section).
    QString ListTable() const { return qdfaxlist::listTableFor(m_historicView); }
    QString ListSelect() const { return m_query.listSelect; }
    // ListWhere: the where clause of the list with "?" for each of ListWhereValues().
    QString ListWhere() const { return m_query.listWhere; }
    QVariantList ListWhereValues() const { return m_query.whereValues; }
    QString ListOrder() const { return m_query.listOrder; }
    const qdfaxlist::FaxListQuery &ListQuery() const { return m_query; }
    bool TrashView() const { return m_trashView; }
    bool HistoricView() const { return m_historicView; }
    int LastTransNumber() const { return m_lastTransNumber; }

    qdfaxlist::FaxGridView *Grid() const { return xdbgFax; }
    qdfaxlist::FaxListModel *Model() const { return m_model; }
    // The grid's current row counted from the first row of the query (0: none).
    int CurrentRowNumber() const;

    // ---- Operations other windows call --------------------------------------------------------
    // The server poll: requeries when the server reports a change (restoring the row number
    // `row`, counted from 1), shows the user messages that arrived and updates "Azzera gruppo".
    void RefreshFaxList(int row);
    // Rebuilds the three clauses from the window's state and reruns the query, counts it and
    // restores the row number. False when the list could not be read (the old one stays).
    bool RebuildFaxQuery(int row);

    // The optional columns (kinds of the column table): one handler per item of the submenus
    // "Aggiungi colonna" and "Elimina colonna".
    void AddExtraColumn(int kind);
    void RemoveExtraColumn(int kind);

    // The folder "Esporta MS-Excel" writes its workbooks into: the user's documents folder
    // (the home folder when there is none) unless set.
    QString ExcelFolder() const;
    void SetExcelFolder(const QString &folder) { m_excelFolder = folder; }

    // ---- Minimised (tfmlistfax_tray.cpp) ----------------------------------------------------
    static inline const QString ReceivedCountErrorMessage = QStringLiteral("Errore nel conteggio dei fax");
    // The received faxes the user may see, in the list's section; the message and nothing when
    // they cannot be counted.
    std::optional<int> CountReceivedFaxes();
    const qdfaxlist::TrayState &Tray() const { return m_tray; }
    // Minimised and watching the server with the slower poll (in the notification area when the
    // desktop has one, else as a minimised window).
    bool Watching() const { return m_watching; }
    // "Lista fax": the window again, the list's own poll, a poll at once.
    void ShowListFromTray();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // tfmlistfax_layout.cpp
    void buildControls();
    QWidget *buildHeader();
    QWidget *buildFilters();
    QWidget *buildNavigation();
    void whenChecked(QToolButton *button, void (TfmListFax::*apply)());

    // tfmlistfax.cpp
    void formCreate();
    void formShow();
    void formClose();
    // What the end of the program keeps: the columns, the place and the choices in the user's
    // settings, stored on the server.
    void keepSettings();
    void showUser();
    void applyUserType();
    void restoreChoices();
    void storeChoices();

    // tfmlistfax_query.cpp
    qdfaxlist::FaxListView currentView() const;
    bool openQuery(const qdfaxlist::FaxListQuery &query, int row);
    void radioClicked();
    void filterCheckClicked();
    void openFieldFilter();
    void titleClicked(int column);
    void showCurrentSection();
    void showHistoricSection();
    void showTrash();
    void showActiveList();
    void changeView(bool historic, bool trash, bool sectionButton);
    void applySectionLook();
    void updateCaption();
    void countChanged(int count);
    void databaseError(const QString &message, const QString &detail);

    // tfmlistfax_poll.cpp
    void timerTick();
    void applyRefreshInterval();
    void showReceivedMessages(const QList<qdcore::UserMessage> &messages);
    void updateGroupButtons();

    // tfmlistfax_tray.cpp
    void buildTray();
    void openMessages();
    void startWatching();
    void stopWatching();
    void trayPollTick();
    void trayBlinkTick();

    // tfmlistfax_menus.cpp; the items' descriptions in listmenuitems.cpp
    friend const QList<qdfaxlist::ListMenuItem> &qdfaxlist::listMenuItems();
    void buildMenus();
    void buildToolbar();
    void buildGridMenu();
    void buildTrashMenu();
    void fillMenu(QMenu *menu, qdfaxlist::ListMenu which);
    void fillColumnMenu(QMenu *menu, qdfaxlist::ListMenu which);
    void registerItem(QAction *action, const QString &name, bool available);
    void setAllowed(QAction *action, bool allowed);
    void applyRules();
    void prepareGridMenu();
    void showContextMenu(const QPoint &globalPos);
    void deleteKey();
    void openParameters();
    void openUserSettings();
    void openPhonebook();
    void openDistributionLists();
    void openIdentifierSearch();
    void openImport();
    void openCovers();
    void openUsers();
    void openDepartments();
    void openDocTypes();
    void openTimeTypes();
    void openRemoteServers();
    void openClientUpdates();
    void openRules();
    void openStandardRule();
    void openPatterns();
    void openTestFaxIn();
    void openDialTypes();
    void openLines();
    void openDialout();
    void openTestDial();
    void openSendFax();
    void openSendSms();
    void openLocalIniFile();
    void openServerIniFile();
    void openServerConfig();
    void openServerUpdates();
    void openRelease();
    void openModules();
    void clearGroup();
    void openHelp();
    void openInfo();

    // tfmlistfax_actions.cpp
    QList<int> chosenRows(bool *selection = nullptr) const;
    void reportRun(const qdfaxlist::RunOutcome &outcome);
    qdfaxlist::RunOutcome runOnChosen(const QList<int> &rows, const QString &waitingText,
                                      const std::function<qdfaxlist::StepResult(const qdfaxlist::FaxFacts &)> &step);
    qdfaxlist::RunOutcome runOnIds(const QList<qlonglong> &ids, const QString &waitingText,
                                   const std::function<qdfaxlist::StepResult(const qdfaxlist::FaxFacts &)> &step);
    void resendChosen();
    void sendToNewRecipients();
    void fillRemoteServers();
    void forceRemote(const QString &caption);
    void trashChosen();
    void markChosen(const QString &state, const QString &failure);
    void markSeen();
    void markUnseen();
    void killChosen();
    void swapSection();
    void changePriority();
    void changeTypes();
    qdfaxlist::StepResult deleteStep(const qdfaxlist::FaxFacts &fax);
    void deleteChosen();
    void emptyTrash();
    void restoreChosen();
    void recoverQueue();
    void recheckAll();
    void openToolProcess(const QString &job);
    void recomputeChecksums();
    void restructureFaxes();
    void openStatus();
    void openReport();

    // tfmlistfax_exports.cpp
    // Empties the server's selection list and fills it with the chosen faxes that are not queued;
    // false (and the reason shown) when the server refused.
    bool fillServerSelection(const QString &waitingText);
    void exportXml();
    void exportHtml();
    void importFaxes();

    // tfmlistfax_excel.cpp
    void exportExcel();
    QString newExcelFile() const;

    // tfmlistfax_detail.cpp
    void openDetail();
    qint64 stepCurrentRow(int step);

    // tfmlistfax_columns.cpp
    void buildColumns();
    void writeColumnWidths();
    void applyFixedColumnLook();

    TDmDB &m_dm;

    // Window state.
    qdfaxlist::FaxListQuery m_query;
    qdfaxlist::SortOrder m_order = qdfaxlist::defaultSortOrder();
    bool m_trashView = false;
    bool m_historicView = false;
    int m_lastTransNumber = 0;
    bool m_created = false;         // radio clicks query only once creation is complete
    bool m_shown = false;           // the first showing restores place and section
    bool m_closed = false;          // the closing sequence runs once
    bool m_polling = false;         // a poll is under way
    bool m_rebuildTried = false;    // RebuildFaxQuery ran since creation began
    qdfaxlist::ListSection m_section = qdfaxlist::ListSection::Initial;
    qdfaxlist::TrayState m_tray;
    bool m_watching = false;        // minimised, the slower poll runs
    bool m_editorOpen = false;      // the message editor is open
    QString m_excelFolder;          // where "Esporta MS-Excel" writes

    // The list.
    qdfaxlist::FaxListModel *m_model = nullptr;
    qdfaxlist::FaxCellDelegate *m_delegate = nullptr;

    // Controls.
    QLabel *utente = nullptr;
    QLabel *gruppo = nullptr;
    QLabel *tipo = nullptr;
    QLabel *nome = nullptr;
    QRadioButton *rbSpediti = nullptr;
    QRadioButton *rbRicevuti = nullptr;
    QRadioButton *rbTuttiDirezione = nullptr;
    QRadioButton *rbDiGruppo = nullptr;
    QRadioButton *rbPersonali = nullptr;
    QRadioButton *rbTuttiAmbito = nullptr;
    QRadioButton *rbNonVisti = nullptr;
    QRadioButton *rbGiaVisti = nullptr;
    QRadioButton *rbTuttiVisti = nullptr;
    QToolButton *sbFilter = nullptr;
    QCheckBox *cbxFiltro = nullptr;
    QToolButton *sbAttuale = nullptr;
    QToolButton *sbStorico = nullptr;
    QToolButton *sbClean = nullptr;
    QToolButton *sbTrash = nullptr;
    QLabel *countCaption = nullptr;     // "FAX in elenco: " (objectName Label6)
    QLabel *faxCount = nullptr;         // the number of rows of the list (objectName Label7)
    QToolButton *sbGestione = nullptr;
    QToolButton *sbReset = nullptr;
    QWidget *DBNavigator1 = nullptr;
    qdfaxlist::FaxGridView *xdbgFax = nullptr;
    QLabel *PanelMess = nullptr;
    QProgressBar *actionProgress = nullptr;   // beside the status line while an action runs
    QPlainTextEdit *messageLog = nullptr;   // hidden; the user messages of the last poll (objectName M)
    QTimer *refreshTimer = nullptr;         // the list's server poll (objectName Timer1)
    QTimer *trayPollTimer = nullptr;        // the poll while in the notification area (Timer2); off
    QTimer *trayBlinkTimer = nullptr;       // the notification icon's animation (Timer3); off
    TQDResize *QDResize1 = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;    // made when the window first goes to the notification area
    QMenu *trayMenu = nullptr;              // the icon's menu (objectName PopupMenu1)
    QList<QIcon> ImageList1;                // the icon's frames, 0 the plain one

    // Menus. Items whose windows are not part of the program yet stay disabled; the others are
    // enabled as their rules allow (each item keeps its rule in the property "allowed").
    QMenu *mnAmministratore = nullptr;
    QMenu *mnUtente = nullptr;
    QMenu *mnAiuto = nullptr;
    QMenu *gridMenu = nullptr;      // the grid's context menu (objectName PopupMenu2)
    QMenu *trashMenu = nullptr;     // the context menu of the trash (objectName PopupMenu3)
    std::array<QAction *, qdcore::FaxColumnCount> m_addColumn{};
    std::array<QAction *, qdcore::FaxColumnCount> m_removeColumn{};
    QHash<QString, QAction *> m_items;      // every item by its object name
    QSet<QAction *> m_available;            // items that do something in this program
    QAction *item(const QString &name) const { return m_items.value(name); }
};

// The contact import: the personal address book and the external ODBC sources on the left, the
// user's phonebook on the right. A whole source, a contact or a number is copied into the
// phonebook by dragging it across, or from the keyboard with "Copia in rubrica" on the current
// items of both trees; "Cancella da rubrica" (or the Delete key) removes a contact or a number
// from the phonebook.
//
// Opened modally from the main window: TfmImport window(dm, parent); dm.Ui().Exec(window);
#pragma once

#include "addressbook.h"
#include "outlookconnect.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDmDB;

namespace qdbook {

class ImportSourceTree;
class ImportBookTree;

class TfmImport : public QDialog
{
    Q_OBJECT

public:
    static inline const QString OutlookRoot = QStringLiteral("OUTLOOK");
    static inline const QString TreeFailed = QStringLiteral("Errore in porting Outlook");
    static inline const QString DeleteFailed = QStringLiteral("Errore in cancellazione Rubrica");
    static inline const QString ListNameMissing = QStringLiteral("Nome della lista di prelievo mancante");
    static inline const QString ChooseContact =
        QStringLiteral("Scegli nella Rubrica QDMX il contatto a cui aggiungere il numero");
    static inline const QString ProgressText = QStringLiteral("Attendere: copia dei contatti in rubrica...");

    // What a node of either tree is.
    enum NodeKind { RootNode = 1, ContactNode, NumberNode };

    explicit TfmImport(TDmDB &dm, QWidget *parent = nullptr);
    ~TfmImport() override;

    QTreeWidget *SourceTree() const;
    QTreeWidget *BookTree() const;
    static NodeKind KindOf(const QTreeWidgetItem *item);

    // Loads a root of the source tree, once (double click or Enter on it).
    void LoadSource(QTreeWidgetItem *root);
    // Copies the current item of the source tree (a root, a contact or a number) into the
    // phonebook; a number goes to the current contact of the phonebook tree. A root or a contact
    // asks the scope with a menu at `menuAt` (global position; default under the copy button).
    void CopyCurrent(std::optional<QPoint> menuAt = std::nullopt);
    // Deletes the current contact or number of the phonebook tree.
    void DeleteCurrent();
    // Reads the phonebook tree again for the chosen scope.
    void RebuildBookTree();

private:
    void copyNode(QTreeWidgetItem *source, const std::optional<qddb::OwnedKey> &target, const QPoint &menuAt);
    void dropped(const QString &payload, const QStringList &target);
    void copySource(QTreeWidgetItem *root, const QString &scope);
    QString askScope(const QPoint &at);
    void loadOutlook(QTreeWidgetItem *root);
    void loadExternal(QTreeWidgetItem *root, int number);
    void showMessage(const QString &text);
    std::optional<qddb::OwnedKey> contactOf(const QTreeWidgetItem *bookItem) const;

    TDmDB &m_dm;
    ImportSourceTree *m_sources;
    ImportBookTree *m_book;
    QList<QRadioButton *> m_scopeButtons;
    QString m_scope;          // "" for "Tutto"
    QCheckBox *m_makeList;
    QLineEdit *m_listName;
    QPushButton *m_copy;
    QMenu *m_scopeMenu;
    QMenu *m_bookMenu;
    TOutlookConnect m_outlook;
};

} // namespace qdbook

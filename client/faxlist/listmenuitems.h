// The items of the fax list window's menus, each described once: where it sits, its caption, what
// it does and the rule that enables it. The window builds its main menu, its two context menus
// and their submenus from these rows and re-enables every item from its rule at each change of
// section (the grid menu again at each opening).
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TfmListFax;

namespace qdfaxlist {

enum class ListMenu {
    None,
    Administrator,  // "Funzioni amministratore"
    Special,        // "Operazioni speciali " in the administrator menu
    ServerConfig,   // "Configurazione server" in the administrator menu
    User,           // "Funzioni utente"
    Help,           // "Aiuto"
    Grid,           // the grid's context menu (active list)
    AddColumn,      // "Aggiungi colonna": one item per optional column
    RemoveColumn,   // "Elimina colonna": one item per optional column
    RemoteServer,   // "Invia a Server Remoto"
    Trash,          // the grid's context menu in the trash
};

// Who may use an item, and where. An item with no rule is always allowed, unless the window
// decides otherwise ("Azzera gruppo" is allowed while the document group holds documents).
struct ItemRule {
    bool modify = false;        // needs the right to modify (no ModifyDenied)
    bool remove = false;        // needs the rights to delete and to modify
    bool currentOnly = false;   // only in the current section
    const char *module = "";    // only with this server module

    bool any() const { return modify || remove || currentOnly || *module; }
};

// What an item's rule is checked against.
struct ItemContext {
    bool modifyDenied = false;
    bool deleteDenied = false;
    bool historic = false;
    std::function<bool(const QString &)> hasModule;
};

bool isAllowed(const ItemRule &rule, const ItemContext &context);

struct ListMenuItem {
    ListMenu menu;                  // the menu it sits in
    const char *name;               // objectName
    const char *caption;
    void (TfmListFax::*handler)() = nullptr;    // none: its window is not part of the program yet
    ItemRule rule{};
    bool separatorBefore = false;
    ListMenu opens = ListMenu::None;    // a submenu: the menu it opens
    bool ready = false;                 // a submenu that works already
    // Captions that follow the section (current, historic); empty when the caption stays.
    const char *currentCaption = "";
    const char *historicCaption = "";

    // Does something in this program: has a handler, or is a working submenu.
    bool available() const { return handler || ready; }
};

// Every item of the window's menus, in menu order.
const QList<ListMenuItem> &listMenuItems();

} // namespace qdfaxlist

#pragma once
// The main window's menu tree: every item's name, caption, shortcut and what choosing it does.

#include <QList>
#include <QString>

enum class MenuAction {
    Submenu,
    Separator,
    LogIn,
    LogOut,
    SelectCompany,
    Exit,
    WindowList,
    ShowForm,            // the form's one window; again brings it to the front
    NewForm,             // a new window each time; `member` set to `docId` before or after Show
    ProductionForm,      // gPdnDocId = docId, then the one window of the form for that kind
    NewProductionForm,   // gPdnDocId = docId, then a new window
    Register,            // gRptDocId = docId, the window's caption set (which loads it), then Show
    RegisterCaptionOnly, // gRptDocId = docId and the caption; loading the window shows it
    OpeningStockStore,   // the one window, then its party boxes hidden and intDecide = 1
    OpeningStockParty,   // a new window, then intDecide = 2
};

struct MenuItem {
    int depth = 0;          // 0 the top-level menus
    QString name;           // objectName; empty for a separator
    QString caption;        // with its & access key
    QString shortcut;       // "Ctrl+I" or empty
    MenuAction action = MenuAction::ShowForm;
    QString form;           // the form the item opens
    int docId = 0;          // the kind or member value handed over
    QString windowCaption;  // the caption given to the window, if any
    QString member;         // the form's public member set to docId
    bool memberAfterShow = false;
};

const QList<MenuItem>& menuTable();

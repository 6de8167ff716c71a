#pragma once
// What sets one kind of stock document apart on the shared form: its name, kind, captions,
// questions, number series, party group and checks. One record per kind; the form reads nothing
// else of its kind.

#include <QString>

struct DocumentKindSettings {
    QString formName;          // the window's name: "frmGRNVendor"
    int docId = 0;             // the kind written to SP, SF1, LnkNew1, LnkTrn1 and read everywhere
    QString caption;           // "Vendor Return GRN"
    QString linkLoadedCaption; // after Load From Link copied lines: two blanks before "(Linked)"
    QString linkedCaption;     // a stored document drawn from a link: three blanks before "(Linked)"
    QString newQuestion;       // asked for a number not in use: "Do you want to add new GRN?"
    bool editAsksPassword = true; // Edit asks the company's edit/delete password first
    int newPartyGroupId = 5;   // the account group a party added from the form gets
    bool strictChecks = true;  // the kind's DocValid switch is read (the header boxes may be demanded)
    // Browsing, editing and deleting; the receipt kinds' by default.
    QString seriesFirst = QStringLiteral("First GRN of the series");
    QString seriesLast = QStringLiteral("Last GRN of the series");
    QString searchTitle = QStringLiteral("Search GRN"); // the title of "No records"
    QString deleteQuestion = QStringLiteral("Are you sure to delete the GRN?");
    bool deleteAsksPassword = false;
    bool editPasswordLast = false; // Edit asks the password after the links' check, not before
};

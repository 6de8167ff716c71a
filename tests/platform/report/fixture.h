#pragma once
// A small installation of two files made for the report tests: a masters file (parties, product
// groups, products and their suppliers) and a year file (documents, their lines and a stock run table).

#include <QString>
#include <QTemporaryDir>

namespace reporttest {

struct Installation {
    QTemporaryDir dir;
    QString masters; // M1.sdb
    QString year;    // Y2024.sdb
    bool ok = false;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Makes the two files; ok tells whether it worked.
void makeInstallation(Installation& inst);

// The folder of the sample templates of these tests.
QString samples();
QString sample(const QString& name);

// Plain text of a PDF file through pdftotext -layout; empty when the tool is missing.
QString pdfText(const QString& pdf);
bool havePdfToText();

} // namespace reporttest

#pragma once
// A code box and a name combo that show one record: typing a code finds the record and selects
// its name; choosing a name puts its code in the box. The pair holds the record's id. The form
// supplies the look-ups, the not-found message and what adding a new record means.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace ui {

class ComboBox;

class CodeNamePair : public QObject {
    Q_OBJECT
public:
    struct Record {
        qint64 id = 0;
        QString code;
        QString name;
    };
    // A look-up answers the record, nothing when there is none, or failed() when it could not
    // look (it has said why; the focus stays and no not-found message follows).
    using Lookup = std::optional<Record>;
    static Lookup failed() { return Record{-1, {}, {}}; }

    // Takes over the Validate of both controls. The combo's items are the names with their ids
    // as item data (see ui::fillItems).
    CodeNamePair(QLineEdit* code, ComboBox* name, QObject* parent = nullptr);

    void setLookup(std::function<Lookup(const QString& code)> byCode, std::function<Lookup(qint64 id)> byId);
    // Shown (with ui::MsgBox's style and title) when a typed code or name has no record.
    void setNotFoundMessage(const QString& text, int style = 0, const QString& title = {});
    // A name typed that no item has gets its own message where the form words it apart, in the
    // code's box style and title unless given its own.
    void setNameNotFoundMessage(const QString& text) { m_nameMessage = text; }
    void setNameNotFoundMessage(const QString& text, int style, const QString& title);
    // After the not-found message: handed the typed code, it may make the record (a master form)
    // and answer its id; 0 keeps the focus in the box.
    void setAddNew(std::function<qint64(const QString& code)> addNew);

    qint64 id() const { return m_id; }
    // Shows the record of an id (0 clears both controls); false when it is not found.
    bool setId(qint64 id);
    void clear();

signals:
    // The record shown changed (0: none).
    void changed(qint64 id);

private:
    void codeValidate(bool& cancel);
    void nameValidate(bool& cancel);
    void nameChosen();
    void show(const Record& r);
    // The not-found message and the add-new hand-off; true when a record was added and shown.
    bool notFound(const QString& code);

    QPointer<QLineEdit> m_code;
    QPointer<ComboBox> m_name;
    std::function<Lookup(const QString&)> m_byCode;
    std::function<Lookup(qint64)> m_byId;
    std::function<qint64(const QString&)> m_addNew;
    QString m_message;
    QString m_nameMessage;
    int m_style = 0;
    QString m_title;
    std::optional<int> m_nameStyle; // none: the code's style and title
    QString m_nameTitle;
    qint64 m_id = 0;
    QString m_shownCode;
    bool m_showing = false;
};

} // namespace ui

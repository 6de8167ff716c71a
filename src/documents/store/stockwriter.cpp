#include "documents/store/stockwriter.h"

#include "core/messages.h"
#include "documents/store/kindsettings.h"

qint64 KeyAllocator::next(const QString& table, const QString& keyColumn, db::Error* error)
{
    // By table and column: a table may number two columns (a key and a running number).
    const QString counter = table + u'.' + keyColumn;
    auto it = m_last.find(counter);
    if (it == m_last.end()) {
        const QVariant max = m_cn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table), {}, error);
        if (error->isSet())
            return 0;
        it = m_last.insert(counter, max.isNull() || !max.isValid() ? 0 : max.toLongLong());
    }
    return ++*it;
}

void RowWriter::exec(const QString& sql, const db::Params& params)
{
    if (ok())
        m_cn.exec(sql, params, &m_error);
}

namespace {

// A value bound as the SQL driver binds it: null, a null text or date as NULL, whole numbers and
// truth values as integers, other numbers as reals, the rest as its text.
void bindValue(db::Statement& st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        st.bindNull(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        st.bind(i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        st.bind(i, v.toDouble());
        return;
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        if (text->isNull())
            st.bindNull(i);
        else
            st.bind(i, *text);
        return;
    }
    default:
        st.bind(i, v.toString());
    }
}

} // namespace

void RowWriter::run(const QString& sql, const db::Params& params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<db::Statement>(m_cn, sql.toUtf8().constData())).first;
    db::Statement& st = *it->second;
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, params.at(i));
    st.step();
    if (!st.ok())
        m_error = st.error();
    st.reset();
}

void RowWriter::insert(const QString& table, const db::Columns& row)
{
    if (!ok())
        return;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(table, row.names().join(u','));
    for (int i = 0; i < row.count(); ++i)
        sql += i ? QStringLiteral(",?") : QStringLiteral("?");
    sql += u')';
    run(sql, row.values());
}

void RowWriter::update(const QString& table, const db::Columns& row, const QString& keyColumn, qint64 key)
{
    if (!ok())
        return;
    QStringList sets;
    sets.reserve(row.count());
    for (const QString& c : row.names())
        sets << c + QStringLiteral(" = ?");
    db::Params values = row.values();
    values << key;
    run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), keyColumn), values);
}

qint64 RowWriter::key(const QString& table, const QString& keyColumn)
{
    if (!ok())
        return 0;
    const qint64 k = m_keys.next(table, keyColumn, &m_error);
    if (k <= 0 && !m_error.isSet())
        m_error = {-1, QStringLiteral("No key could be taken for %1.").arg(table)};
    return k;
}

QVariant RowWriter::scalar(const QString& sql, const db::Params& params)
{
    if (!ok())
        return {};
    return m_cn.scalar(sql, params, &m_error);
}

void RowWriter::fail(const db::Error& e)
{
    if (ok())
        m_error = e;
}

WriterSteps& WriterSteps::add(const QString& name, WriterStep step)
{
    m_steps.append({name, std::move(step)});
    return *this;
}

int WriterSteps::indexOf(const QString& name) const
{
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps.at(i).name == name)
            return i;
    return -1;
}

int WriterSteps::anchor(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        m_missed.append(name);
    return i;
}

bool WriterSteps::insertBefore(const QString& before, const QString& name, WriterStep step)
{
    const int i = anchor(before);
    if (i < 0)
        return false;
    m_steps.insert(i, {name, std::move(step)});
    return true;
}

bool WriterSteps::insertAfter(const QString& after, const QString& name, WriterStep step)
{
    const int i = anchor(after);
    if (i < 0)
        return false;
    m_steps.insert(i + 1, {name, std::move(step)});
    return true;
}

bool WriterSteps::replace(const QString& name, WriterStep step)
{
    const int i = anchor(name);
    if (i < 0)
        return false;
    m_steps[i].run = std::move(step);
    return true;
}

WriterStep WriterSteps::step(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? WriterStep() : m_steps.at(i).run;
}

QStringList WriterSteps::names() const
{
    QStringList out;
    for (const Step& s : m_steps)
        out << s.name;
    return out;
}

bool KindRegistrable(const DocumentKindSettings& kind)
{
    const QStringList missed = kind.rules.writerSteps ? kind.rules.writerSteps->missedAnchors() : QStringList();
    if (missed.isEmpty())
        return true;
    const QString text = QStringLiteral("The window %1 (kind %2) is not registered: its save names the step \"%3\", "
                                        "which its writer steps lack.")
                             .arg(kind.formName)
                             .arg(kind.docId)
                             .arg(missed.join(QStringLiteral("\", \"")));
    qCritical("%s", qPrintable(text));
    ShowMessage(text, MsgCritical, QStringLiteral("Program error"));
    return false;
}

QList<DocumentKindSettings> KindsToRegister(const QList<DocumentKindSettings>& kinds)
{
    QList<DocumentKindSettings> out;
    for (const DocumentKindSettings& kind : kinds)
        if (KindRegistrable(kind))
            out.append(kind);
    return out;
}

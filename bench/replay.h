#pragma once
// A routine's own SQL replayed raw: what the routine would cost if it were nothing but SQLite.
// Record() runs the routine once with SQLite's statement trace on and keeps the text of every
// statement it ran, its bound values written in (sqlite3_expanded_sql); prepare() prepares them
// once; run() steps each to its end, as the routine did, with nothing else around. Timing run()
// next to the routine on the same data gives the routine's overhead over SQLite alone.

#include <QByteArray>
#include <sqlite3.h>
#include <vector>

namespace benchreplay {

class Replay {
public:
    explicit Replay(sqlite3* db) : m_db(db) {}
    ~Replay() { clear(); }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    template <class Routine>
    void record(Routine routine)
    {
        clear();
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &Replay::trace, this);
        routine();
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }

    // False when a recorded statement cannot be prepared again.
    bool prepare()
    {
        for (const QByteArray& sql : m_sql) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
                return false;
            m_stmts.push_back(s);
        }
        return true;
    }

    // Steps every statement through its rows (reading each column once); false on an error.
    bool run()
    {
        bool ok = true;
        for (sqlite3_stmt* s : m_stmts) {
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                    sink += sqlite3_column_double(s, c);
            ok = ok && rc == SQLITE_DONE;
            sqlite3_reset(s);
        }
        return ok;
    }

    size_t size() const { return m_sql.size(); }
    const std::vector<QByteArray>& statements() const { return m_sql; }
    double sink = 0; // keeps the reads from being optimised away

private:
    static int trace(unsigned type, void* self, void* stmt, void* x)
    {
        // A trigger's statements come as "-- TRIGGER name" comments: they run with their statement.
        if (type == SQLITE_TRACE_STMT && !(static_cast<const char*>(x)[0] == '-' && static_cast<const char*>(x)[1] == '-')) {
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
            if (sql) {
                static_cast<Replay*>(self)->m_sql.emplace_back(sql);
                sqlite3_free(sql);
            }
        }
        return 0;
    }
    void clear()
    {
        for (sqlite3_stmt* s : m_stmts)
            sqlite3_finalize(s);
        m_stmts.clear();
        m_sql.clear();
    }

    sqlite3* m_db;
    std::vector<QByteArray> m_sql;
    std::vector<sqlite3_stmt*> m_stmts;
};

} // namespace benchreplay

#pragma once
// Holds the merge's check of a source file at its start, so that a test sees what goes on while it
// runs: the check's statement (PRAGMA integrity_check on one of the given connections) waits, on
// whatever thread runs it, until the test's thread lets it go. A check that is never let go goes
// on by itself after a minute, so that a build whose window's thread never gets a turn fails its
// test rather than hanging.

#include "platform/db/connection.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

class CheckHold {
public:
    explicit CheckHold(const QList<db::Connection>& connections)
    {
        for (const db::Connection& cn : connections) {
            m_handles << cn.handle();
            sqlite3_trace_v2(cn.handle(), SQLITE_TRACE_STMT, &CheckHold::traced, this);
        }
    }
    ~CheckHold()
    {
        for (sqlite3* h : m_handles)
            sqlite3_trace_v2(h, 0, nullptr, nullptr);
        letGo();
    }
    CheckHold(const CheckHold&) = delete;
    CheckHold& operator=(const CheckHold&) = delete;

    // On the test's thread: whether a check is waiting now, and how many have begun.
    bool held() const
    {
        std::lock_guard lock(m_mutex);
        return m_begun > m_released;
    }
    int begun() const
    {
        std::lock_guard lock(m_mutex);
        return m_begun;
    }
    // Lets the waiting check go on.
    void letGo()
    {
        std::lock_guard lock(m_mutex);
        m_released = m_begun;
        m_changed.notify_all();
    }

private:
    static int traced(unsigned, void* self, void* statement, void*)
    {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("integrity_check"))
            static_cast<CheckHold*>(self)->hold();
        return 0;
    }
    void hold()
    {
        std::unique_lock lock(m_mutex);
        const int mine = ++m_begun;
        m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_released >= mine; });
        m_released = std::max(m_released, mine);
    }

    QList<sqlite3*> m_handles;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_begun = 0, m_released = 0;
};

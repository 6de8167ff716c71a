#pragma once
// The test session with the main window up, users to add, a login through the login window, and a
// watch over the program's log and text boxes for passwords and their hashes.

#include "core/forms/frmLoginInv.h"
#include "core/globals.h"
#include "core/session.h"
#include "platform/db/password.h"
#include "platform/ui/ui_test_util.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// The session, and the program's log watched from before the main window comes until after it went.
class UsersSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = std::make_unique<testsupport::Session>();
        ASSERT_TRUE(m_session->ok()) << m_session->error().toStdString();
        log().clear();
        previousHandler() = qInstallMessageHandler(&UsersSession::catchLog);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler());
        for (const QString& line : log())
            for (const QString& secret : secrets)
                EXPECT_FALSE(line.contains(secret)) << "logged: " << line.toStdString();
        m_session.reset();
    }

    testsupport::Session& s() { return *m_session; }

    // A user of the company with his password stored as the program stores it.
    qint64 addUser(const QString& name, const QString& password, int newId = 1, const QString& code = {},
                   const QString& shortName = {})
    {
        const qint64 id = s().users.scalar(QStringLiteral("SELECT COALESCE(MAX(UserId), 0) + 1 FROM UserMst")).toLongLong();
        s().users.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserCode, UserName, UserSName, UserWinName, UserPass) "
                                      "VALUES (?, ?, ?, ?, ?, '', ?)"),
                       {id, newId, code, name, shortName, db::password::hash(password)});
        secrets << password;
        return id;
    }

    QString storedPassword(qint64 userId)
    {
        return s().users.scalar(QStringLiteral("SELECT UserPass FROM UserMst WHERE UserId = ?"), {userId}).toString();
    }

    // No text box under root shows a password or a hash.
    void expectNoSecretIn(const QWidget* root)
    {
        for (const QLineEdit* box : root->findChildren<QLineEdit*>())
            for (const QString& secret : secrets)
                EXPECT_FALSE(!secret.isEmpty() && box->text().contains(secret))
                    << box->objectName().toStdString() << " shows " << box->text().toStdString();
    }

    void expectNoSecretIn(const ModalAnswerer& boxes)
    {
        for (const SeenModal& m : boxes.seen())
            for (const QString& secret : secrets)
                EXPECT_FALSE(!secret.isEmpty() && (m.text.contains(secret) || m.title.contains(secret))) << m.text.toStdString();
    }

    QStringList secrets{QStringLiteral("pbkdf2")};

private:
    static QStringList& log()
    {
        static QStringList lines;
        return lines;
    }
    static QtMessageHandler& previousHandler()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void catchLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        log() << message;
        if (previousHandler())
            previousHandler()(type, context, message);
    }

    std::unique_ptr<testsupport::Session> m_session;
};

class UsersFixture : public testsupport::WithMainWindow<UsersSession> {
protected:
    // Logs in through the login window; the box that answers it is recorded by `boxes`.
    bool login(const QString& name, const QString& password, ModalAnswerer& boxes)
    {
        main->showLogin();
        flush();
        auto* f = qobject_cast<frmLoginInv*>(main->loadedForm(QStringLiteral("frmLoginInv")));
        if (!f)
            return false;
        typeInto(f->txtUserName, name);
        typeInto(f->txtPassword, password);
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->cmdOK);

        flush();
        return gLoggedIn;
    }
};

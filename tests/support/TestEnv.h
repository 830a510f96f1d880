#pragma once

#include <QPalette>
#include <QString>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and the working folder at fresh
// temporary folders, so that no test touches the user's real settings or crash journal, and asks for no tip
// of the day at start-up.
// Create one before QApplication.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString configHome() const { return path(QStringLiteral("config")); }
    QString dataHome() const { return path(QStringLiteral("data")); }
    QString stateHome() const { return path(QStringLiteral("state")); }
    QString workDir() const { return path(QStringLiteral("work")); }

    static void writeFile(const QString &path, const QByteArray &bytes);

    // Whether file permissions stop this process. A test run as root drops the capabilities that
    // override them, so read-only folders and unreadable files behave for it as for a user.
    static bool permissionsApply();
    static QByteArray readFile(const QString &path);

    // Takes a capability (CAP_CHOWN, ...) out of the effective set while it lives, so that a test run as
    // root meets what a user meets; active() tells whether it was held and is now dropped.
    class WithoutCapability
    {
    public:
        explicit WithoutCapability(int capability);
        ~WithoutCapability();
        WithoutCapability(const WithoutCapability &) = delete;
        WithoutCapability &operator=(const WithoutCapability &) = delete;
        bool active() const { return m_dropped; }

    private:
        int m_capability;
        bool m_dropped = false;
    };
    // From here on, a warning on the main thread fails the running test (in its init, body or cleanup),
    // unless the test expects it (QTest::ignoreMessage) or it is the offscreen platform's note about what
    // it cannot do ("This plugin does not support ..."). Call it once QtTest logs (after qInit).
    static void failOnUnexpectedWarnings();

    // A dark palette as a desktop's dark theme gives one: light text on dark bases and windows.
    static QPalette darkPalette();

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// main() for a test program: the temporary environment first, then the application object; every test
// function of the program fails on an unexpected warning.
#define QUILLORA_TEST_MAIN_WITH(AppClass, TestClass)                                                  \
    int main(int argc, char **argv)                                                                   \
    {                                                                                                 \
        TestEnv testEnv;                                                                              \
        AppClass app(argc, argv);                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                      \
        TestClass tc;                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                    \
        QTest::qInit(&tc, argc, argv);                                                                \
        TestEnv::failOnUnexpectedWarnings();                                                          \
        const int failures = QTest::qRun();                                                           \
        QTest::qCleanup();                                                                            \
        return failures;                                                                              \
    }

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QThread>
#include <QtTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Clears CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER from the effective set; the owner's
// permission bits then decide, even for root.
bool dropPermissionOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool g_permissionsApply = false;

// Sets or clears one capability of the effective set; false when it is not permitted at all.
bool setEffective(int capability, bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned word = unsigned(capability) / 32, bit = 1u << (unsigned(capability) % 32);
    if (!(data[word].permitted & bit))
        return false;
    if (on)
        data[word].effective |= bit;
    else
        data[word].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

QtMessageHandler g_testlibHandler = nullptr;

// QtTest's own handler answers QTest::ignoreMessage first and QTest::failOnWarning next, and forgets both
// after each test row; naming each unexpected message to it just before it arrives keeps that order and
// covers every row, init() and cleanup() included.
void failUnexpected(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && QTest::currentTestFunction() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()
        && !message.startsWith(QLatin1String("This plugin does not support")))
        QTest::failOnWarning(
            QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(message))));
    g_testlibHandler(type, context, message);
}

} // namespace

void TestEnv::failOnUnexpectedWarnings()
{
    QtMessageHandler previous = qInstallMessageHandler(failUnexpected);
    if (previous != failUnexpected)
        g_testlibHandler = previous;
}

bool TestEnv::permissionsApply()
{
    return g_permissionsApply;
}

TestEnv::WithoutCapability::WithoutCapability(int capability) : m_capability(capability)
{
    m_dropped = setEffective(capability, false);
}

TestEnv::WithoutCapability::~WithoutCapability()
{
    if (m_dropped)
        setEffective(m_capability, true);
}

TestEnv::TestEnv()
{
    g_permissionsApply = ::geteuid() != 0 || dropPermissionOverrides();
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    for (const char *sub : {"config", "data", "cache", "state", "work", "runtime"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", path(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", stateHome().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")).toLocal8Bit());
    // A first start shows the tip of the day modally; tests start without it unless they ask for it.
    QDir(configHome()).mkpath(QStringLiteral("Quillora"));
    writeFile(configHome() + QStringLiteral("/Quillora/Quillora.conf"), "[Startup]\nLoadTips=0\n");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(workDir());
}

TestEnv::~TestEnv()
{
    QDir::setCurrent(m_oldCwd);
    // Tests leave read-only folders behind; open them again so the whole tree can be removed.
    QDirIterator it(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestEnv::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray TestEnv::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QPalette TestEnv::darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

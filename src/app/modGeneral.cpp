#include "modGeneral.h"

#include "frmMDI.h"
#include "frmSplash.h"

#include <QFileInfo>

namespace modGeneral {

QString commandLineText(const QStringList &arguments)
{
    const QStringList names = arguments.mid(1);
    const QString joined = names.join(QLatin1Char(' '));
    // Several names that are not together one file's name (as a name with blanks typed unquoted is), and
    // hold no quotes of their own: each in quotes, so that each is opened.
    if (names.size() < 2 || joined.contains(QLatin1Char('"')) || QFileInfo(joined).isFile())
        return joined;
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QLatin1Char(' '));
}

void Main(std::unique_ptr<frmMDI> &mdi, const QString &commandLine)
{
    auto splash = std::make_unique<frmSplash>();
    splash->Startup(mdi, commandLine);
}

} // namespace modGeneral

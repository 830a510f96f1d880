/*
 * Joins the program arguments into one text and runs the start-up behind a splash that is
 * destroyed when Main returns.
 */
#include "modGeneral.h"

#include "frmMDI.h"
#include "frmSplash.h"

namespace modGeneral {

QString commandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

void Main(std::unique_ptr<frmMDI> &mdi, const QString &commandLine)
{
    auto splash = std::make_unique<frmSplash>();
    splash->Startup(mdi, commandLine);
}

} // namespace modGeneral

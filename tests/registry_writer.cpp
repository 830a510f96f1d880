// Writes values into the settings store from a separate process, for the test of two editors
// writing at once: registry_writer <prefix> <count>.
#include "modRegistry.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString prefix = args.at(1);
    const int count = args.at(2).toInt();
    for (int i = 0; i < count; ++i) {
        modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Test"),
                                    prefix + QString::number(i), QStringLiteral("value %1 of %2").arg(i).arg(prefix));
    }
    return 0;
}

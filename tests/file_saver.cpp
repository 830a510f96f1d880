// Saves one file from a separate process, for the test that kills a save halfway:
// file_saver <path> <size>, writing <size> bytes of 'n'.
#include "FileIO.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    FileIO::writeAtomic(args.at(1), QByteArray(args.at(2).toLongLong(), 'n'));
    return 0;
}
